/*
 * Works out which prefixes a part binds to the WordprocessingML, relationships and
 * markup-compatibility namespaces, reading the root's xmlns declarations. Qualified names are then
 * matched against those prefixes. The constructor fills m_prefixes for each Ns and falls back to a
 * namespace's conventional prefix when the root declares none. Look-ups try each bound prefix in
 * order; "" means the default namespace, which applies to elements but not to attributes. New
 * element names use the first non-empty W prefix, or none. In a default-namespace part,
 * attributeName declares xmlns:w on the root the first time an attribute is written.
 */
#include "engine/docx/Names.h"

#include <cstring>

namespace docx {

namespace {

struct NamespaceUri {
    Ns ns;
    const char* uri;
    const char* conventionalPrefix;
};

// W and R each appear under two URIs that map to the same Ns, so either form of a part binds the
// same prefixes.
constexpr NamespaceUri namespaceUris[] = {
    {Ns::W, "http://schemas.openxmlformats.org/wordprocessingml/2006/main", "w"},
    {Ns::W, "http://purl.oclc.org/ooxml/wordprocessingml/main", "w"},
    {Ns::R, "http://schemas.openxmlformats.org/officeDocument/2006/relationships", "r"},
    {Ns::R, "http://purl.oclc.org/ooxml/officeDocument/relationships", "r"},
    {Ns::Mc, "http://schemas.openxmlformats.org/markup-compatibility/2006", "mc"},
};

// Linear search by exact string compare. An unknown URI gives null, and its declaration is
// ignored.
const NamespaceUri* findNamespace(const char* uri)
{
    for (const NamespaceUri& candidate : namespaceUris) {
        if (std::strcmp(candidate.uri, uri) == 0) {
            return &candidate;
        }
    }
    return nullptr;
}

// Where the local name starts when name is prefix ":" local, else null. Never reads past
// the terminator: a shorter name differs at its '\0'.
const char* afterPrefix(const char* name, std::string_view prefix)
{
    for (const char c : prefix) {
        if (*name++ != c) {
            return nullptr;
        }
    }
    return *name == ':' ? name + 1 : nullptr;
}

// True only when name equals text in full. A longer name fails because its next char is not '\0',
// and a shorter one fails at its terminator.
bool isExactly(const char* name, std::string_view text)
{
    for (const char c : text) {
        if (*name++ != c) {
            return false;
        }
    }
    return *name == '\0';
}

} // namespace

// Cuts everything up to the first colon; a name without a colon is returned whole.
std::string_view localName(const char* qualifiedName)
{
    const char* colon = std::strchr(qualifiedName, ':');
    return colon ? std::string_view(colon + 1) : std::string_view(qualifiedName);
}

Names::Names(pugi::xml_node root)
{
    for (pugi::xml_attribute attribute : root.attributes()) {
        const std::string_view name = attribute.name();
        // Only xmlns and xmlns:* attributes declare namespaces. Plain xmlns stores "" for the
        // default namespace, and xmlns:ns0 stores "ns0".
        if (name != "xmlns" && name.substr(0, 6) != "xmlns:") {
            continue;
        }
        if (const NamespaceUri* known = findNamespace(attribute.value())) {
            // Prefixes are stored in the root's attribute order, and that order decides which
            // prefix new elements get.
            m_prefixes[static_cast<int>(known->ns)].emplace_back(name.size() > 6 ? name.substr(6) : std::string_view());
        }
    }
    // A namespace the root never declares still gets its conventional prefix, so a part without an
    // mc declaration still recognises "mc:" names.
    for (const NamespaceUri& known : namespaceUris) {
        auto& prefixes = m_prefixes[static_cast<int>(known.ns)];
        if (prefixes.empty()) {
            prefixes.emplace_back(known.conventionalPrefix);
        }
    }
    // The first non-empty W prefix names new elements and attributes. With both ns0 and w bound,
    // whichever is declared first wins.
    for (const std::string& prefix : m_prefixes[static_cast<int>(Ns::W)]) {
        if (!prefix.empty()) {
            m_elementPrefix = m_attributePrefix = prefix + ":";
            return;
        }
    }
    // Only the default namespace is WordprocessingML: elements go unprefixed, and
    // attributes need a prefix of their own, declared once one is written.
    m_elementPrefix.clear();
    // Binding "w" lets reads match the w: attributes that attributeName will write;
    // m_attributePrefix keeps its default "w:".
    m_prefixes[static_cast<int>(Ns::W)].emplace_back("w");
    // Remembered so that the first attributeName call can declare xmlns:w on this root.
    m_undeclaredRoot = root;
}

// Tries the prefixes in bound order; for the default namespace, only a name with no colon counts.
// The result is a view into qualifiedName and lives only as long as that string.
std::string_view Names::local(const char* qualifiedName, Ns ns) const
{
    for (const std::string& prefix : m_prefixes[static_cast<int>(ns)]) {
        if (prefix.empty()) {
            if (!std::strchr(qualifiedName, ':')) {
                return qualifiedName;
            }
        } else if (const char* local = afterPrefix(qualifiedName, prefix)) {
            return local;
        }
    }
    return {};
}

std::string_view Names::local(pugi::xml_attribute attribute, Ns ns) const
{
    for (const std::string& prefix : m_prefixes[static_cast<int>(ns)]) {
        // An empty prefix is skipped, even when ns is the default namespace.
        if (const char* local = prefix.empty() ? nullptr : afterPrefix(attribute.name(), prefix)) {
            return local;
        }
    }
    return {};
}

bool Names::matches(const char* qualifiedName, Ns ns, std::string_view localName, bool isAttribute) const
{
    for (const std::string& prefix : m_prefixes[static_cast<int>(ns)]) {
        if (prefix.empty()) {
            // An unprefixed attribute such as "val" never matches through the default namespace.
            if (!isAttribute && isExactly(qualifiedName, localName)) {
                return true;
            }
        } else if (const char* local = afterPrefix(qualifiedName, prefix); local && isExactly(local, localName)) {
            return true;
        }
    }
    return false;
}

// Returns the first element child in W with this local name, or a null node. Text, comments and
// elements in other namespaces are skipped.
pugi::xml_node Names::child(pugi::xml_node parent, std::string_view localName) const
{
    for (pugi::xml_node node = parent.first_child(); node; node = node.next_sibling()) {
        if (node.type() == pugi::node_element && matches(node.name(), Ns::W, localName, false)) {
            return node;
        }
    }
    return {};
}

// Returns the first attribute in ns with this local name, or a null attribute.
pugi::xml_attribute Names::attribute(pugi::xml_node node, std::string_view localName, Ns ns) const
{
    for (pugi::xml_attribute attribute = node.first_attribute(); attribute; attribute = attribute.next_attribute()) {
        if (matches(attribute.name(), ns, localName, true)) {
            return attribute;
        }
    }
    return {};
}

// With prefix "w:", "p" gives "w:p"; in a default-namespace part it gives "p".
std::string Names::element(std::string_view localName) const
{
    std::string name;
    name.reserve(m_elementPrefix.size() + localName.size());
    return name.append(m_elementPrefix).append(localName);
}

std::string Names::attributeName(std::string_view localName) const
{
    if (m_undeclaredRoot) {
        // An existing xmlns:w is kept. Otherwise xmlns:w is bound to the default namespace's URI,
        // so "w:" attributes and unprefixed elements name the same namespace.
        if (!m_undeclaredRoot.attribute("xmlns:w")) {
            m_undeclaredRoot.append_attribute("xmlns:w") = m_undeclaredRoot.attribute("xmlns").value();
        }
        // Cleared after the first call so later calls skip the root check; m_undeclaredRoot is
        // mutable so this const method can do so.
        m_undeclaredRoot = {};
    }
    std::string name;
    name.reserve(m_attributePrefix.size() + localName.size());
    return name.append(m_attributePrefix).append(localName);
}

void Names::setAttribute(pugi::xml_node node, std::string_view localName, const std::string& value) const
{
    // The look-up accepts any W prefix, so an existing ns0:val is overwritten in place rather than
    // duplicated as w:val. Only a missing attribute is appended, at the end of the node's
    // attribute list.
    pugi::xml_attribute existing = attribute(node, localName);
    if (!existing) {
        existing = node.append_attribute(attributeName(localName).c_str());
    }
    existing.set_value(value.c_str());
}

} // namespace docx
