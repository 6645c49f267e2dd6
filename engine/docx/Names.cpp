#include "engine/docx/Names.h"

#include <cstring>

namespace docx {

namespace {

struct NamespaceUri {
    Ns ns;
    const char* uri;
    const char* conventionalPrefix;
};

constexpr NamespaceUri namespaceUris[] = {
    {Ns::W, "http://schemas.openxmlformats.org/wordprocessingml/2006/main", "w"},
    {Ns::W, "http://purl.oclc.org/ooxml/wordprocessingml/main", "w"},
    {Ns::R, "http://schemas.openxmlformats.org/officeDocument/2006/relationships", "r"},
    {Ns::R, "http://purl.oclc.org/ooxml/officeDocument/relationships", "r"},
    {Ns::Mc, "http://schemas.openxmlformats.org/markup-compatibility/2006", "mc"},
};

const NamespaceUri* findNamespace(const char* uri)
{
    for (const NamespaceUri& candidate : namespaceUris) {
        if (std::strcmp(candidate.uri, uri) == 0) {
            return &candidate;
        }
    }
    return nullptr;
}

} // namespace

std::string_view localName(const char* qualifiedName)
{
    const char* colon = std::strchr(qualifiedName, ':');
    return colon ? std::string_view(colon + 1) : std::string_view(qualifiedName);
}

Names::Names(pugi::xml_node root)
{
    for (pugi::xml_attribute attribute : root.attributes()) {
        const std::string_view name = attribute.name();
        if (name != "xmlns" && name.substr(0, 6) != "xmlns:") {
            continue;
        }
        if (const NamespaceUri* known = findNamespace(attribute.value())) {
            m_prefixes[static_cast<int>(known->ns)].emplace_back(name.size() > 6 ? name.substr(6) : std::string_view());
        }
    }
    for (const NamespaceUri& known : namespaceUris) {
        auto& prefixes = m_prefixes[static_cast<int>(known.ns)];
        if (prefixes.empty()) {
            prefixes.emplace_back(known.conventionalPrefix);
        }
    }
    for (const std::string& prefix : m_prefixes[static_cast<int>(Ns::W)]) {
        if (!prefix.empty()) {
            m_elementPrefix = m_attributePrefix = prefix + ":";
            return;
        }
    }
    // Only the default namespace is WordprocessingML: elements go unprefixed, and
    // attributes need a prefix of their own, declared once one is written.
    m_elementPrefix.clear();
    m_prefixes[static_cast<int>(Ns::W)].emplace_back("w");
    m_undeclaredRoot = root;
}

std::string_view Names::local(const char* qualifiedName, Ns ns) const
{
    const char* colon = std::strchr(qualifiedName, ':');
    const std::string_view prefix = colon ? std::string_view(qualifiedName, colon - qualifiedName) : std::string_view();
    for (const std::string& candidate : m_prefixes[static_cast<int>(ns)]) {
        if (candidate == prefix) {
            return colon ? std::string_view(colon + 1) : std::string_view(qualifiedName);
        }
    }
    return {};
}

pugi::xml_node Names::child(pugi::xml_node parent, std::string_view localName) const
{
    for (pugi::xml_node node = parent.first_child(); node; node = node.next_sibling()) {
        if (node.type() == pugi::node_element && local(node, Ns::W) == localName) {
            return node;
        }
    }
    return {};
}

pugi::xml_attribute Names::attribute(pugi::xml_node node, std::string_view localName, Ns ns) const
{
    for (pugi::xml_attribute attribute = node.first_attribute(); attribute; attribute = attribute.next_attribute()) {
        const char* name = attribute.name();
        // An unprefixed attribute belongs to no namespace, so it is never a match.
        if (std::strchr(name, ':') && local(name, ns) == localName) {
            return attribute;
        }
    }
    return {};
}

std::string Names::element(std::string_view localName) const
{
    return m_elementPrefix + std::string(localName);
}

std::string Names::attributeName(std::string_view localName) const
{
    if (m_undeclaredRoot) {
        if (!m_undeclaredRoot.attribute("xmlns:w")) {
            m_undeclaredRoot.append_attribute("xmlns:w") = m_undeclaredRoot.attribute("xmlns").value();
        }
        m_undeclaredRoot = {};
    }
    return m_attributePrefix + std::string(localName);
}

void Names::setAttribute(pugi::xml_node node, std::string_view localName, const std::string& value) const
{
    pugi::xml_attribute existing = attribute(node, localName);
    if (!existing) {
        existing = node.append_attribute(attributeName(localName).c_str());
    }
    existing.set_value(value.c_str());
}

} // namespace docx
