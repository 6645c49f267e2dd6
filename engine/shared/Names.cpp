#include "engine/shared/Names.h"

#include "engine/shared/TreeWalk.h"

#include <algorithm>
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
    {Ns::M, "http://schemas.openxmlformats.org/officeDocument/2006/math", "m"},
    {Ns::M, "http://purl.oclc.org/ooxml/officeDocument/math", "m"},
    {Ns::W14, "http://schemas.microsoft.com/office/word/2010/wordml", "w14"},
};

const NamespaceUri* findNamespace(std::string_view uri)
{
    for (const NamespaceUri& candidate : namespaceUris) {
        if (candidate.uri == uri) {
            return &candidate;
        }
    }
    return nullptr;
}

// Whether a prefix is a name XML allows (an NCName; bytes of UTF-8 sequences pass).
// pugixml reads "xmlns:-" as an attribute, but a prefix bound that way would make
// the names the engine writes unreadable.
bool isPrefixName(std::string_view prefix)
{
    const auto isStart = [](unsigned char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c >= 0x80;
    };
    const auto isFollowing = [&](unsigned char c) {
        return isStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
    };
    return !prefix.empty() && isStart(static_cast<unsigned char>(prefix.front())) &&
           std::all_of(prefix.begin() + 1, prefix.end(),
                       [&](char c) { return isFollowing(static_cast<unsigned char>(c)); });
}

// The prefix an xmlns attribute declares ("" for the default namespace), or nothing.
bool declaredPrefix(std::string_view attributeName, std::string_view& prefix)
{
    if (attributeName == "xmlns") {
        prefix = {};
        return true;
    }
    if (attributeName.substr(0, 6) == "xmlns:" && isPrefixName(attributeName.substr(6))) {
        prefix = attributeName.substr(6);
        return true;
    }
    return false;
}

bool declaresNamespaces(pugi::xml_node node)
{
    std::string_view prefix;
    for (pugi::xml_attribute attribute : node.attributes()) {
        if (declaredPrefix(attribute.name(), prefix)) {
            return true;
        }
    }
    return false;
}

std::string_view prefixOf(const char* qualifiedName)
{
    const char* colon = std::strchr(qualifiedName, ':');
    return colon ? std::string_view(qualifiedName, colon - qualifiedName) : std::string_view();
}

// Names and prefixes are a few characters long: a plain loop beats a library call, and
// neither measures the name first. A name's terminating null ends any mismatch.
bool startsWith(const char* name, std::string_view prefix)
{
    for (const char c : prefix) {
        if (*name++ != c) {
            return false;
        }
    }
    return true;
}

bool sameName(const char* name, std::string_view expected)
{
    return startsWith(name, expected) && name[expected.size()] == '\0';
}

} // namespace

std::string_view localName(const char* qualifiedName)
{
    const char* colon = std::strchr(qualifiedName, ':');
    return colon ? std::string_view(colon + 1) : std::string_view(qualifiedName);
}

Names::Names() : Names(pugi::xml_node()) {}

Names::Names(pugi::xml_node root, bool mayDeclareBelowRoot) : m_root(root)
{
    addScope(root, -1);
    // Names no producer declares resolve as conventionally prefixed: pugixml does not
    // check that prefixes are bound.
    for (const NamespaceUri& known : namespaceUris) {
        if (m_declaredPrefixes.count(known.conventionalPrefix) == 0) {
            m_scopes[0].push_back({known.conventionalPrefix, known.ns, nullptr});
        }
    }
    if (mayDeclareBelowRoot) {
        addInnerScopes(root);
    }
}

Names::Names(const Names& outer, pugi::xml_node fragment, bool mayDeclare)
    : m_scopes{outer.m_scopes[0]}, m_root(outer.m_root), m_declaredPrefixes(outer.m_declaredPrefixes)
{
    if (mayDeclare) {
        addInnerScopes(fragment);
    }
}

std::string_view Names::rootPrefix(Ns ns) const
{
    for (const Binding& binding : m_scopes[0]) {
        if (binding.ns == ns && binding.uri && !binding.prefix.empty()) {
            return binding.prefix;
        }
    }
    return {};
}

void Names::addInnerScopes(pugi::xml_node top)
{
    if (!top) {
        return;
    }
    // Drawings commonly declare their own namespaces inside the body; only declarations
    // that touch ours make the part need scopes.
    bool innerDeclarations = false;
    walkElements(top, [&](pugi::xml_node node) {
        innerDeclarations = innerDeclarations || changesOurBindings(node);
        return !innerDeclarations;
    });
    if (!innerDeclarations) {
        return;
    }
    std::vector<int> open{0};
    walkElements(
        top,
        [&](pugi::xml_node node) {
            open.push_back(declaresNamespaces(node) ? addScope(node, open.back()) : open.back());
            m_scopeOf.emplace(node.internal_object(), open.back());
            return true;
        },
        [&](pugi::xml_node) { open.pop_back(); });
}

// A new scope only where the owner's declarations change what a prefix means to the
// engine: a part declaring unrelated namespaces on every element costs nothing. Bindings
// to other namespaces are not kept; a prefix without a binding is in none of ours.
int Names::addScope(pugi::xml_node owner, int parent)
{
    Scope bindings = parent >= 0 ? m_scopes[parent] : Scope();
    bool changed = parent < 0;
    std::string_view prefix;
    for (pugi::xml_attribute attribute : owner.attributes()) {
        if (!declaredPrefix(attribute.name(), prefix)) {
            continue;
        }
        m_declaredPrefixes.emplace(prefix);
        const NamespaceUri* known = findNamespace(attribute.value());
        const auto existing = std::find_if(bindings.begin(), bindings.end(),
                                           [&](const Binding& binding) { return binding.prefix == prefix; });
        if (existing != bindings.end()) {
            if (known && existing->uri == known->uri) {
                continue;
            }
            bindings.erase(existing);
            changed = true;
        }
        if (known) {
            bindings.push_back({std::string(prefix), known->ns, known->uri});
            changed = true;
        }
    }
    if (!changed) {
        return parent;
    }
    m_scopes.push_back(std::move(bindings));
    return static_cast<int>(m_scopes.size()) - 1;
}

// Whether node binds a prefix to one of our namespaces, or rebinds one the root binds so.
bool Names::changesOurBindings(pugi::xml_node node) const
{
    std::string_view prefix;
    for (pugi::xml_attribute attribute : node.attributes()) {
        if (declaredPrefix(attribute.name(), prefix) && (findNamespace(attribute.value()) || bindingOf(0, prefix))) {
            return true;
        }
    }
    return false;
}

int Names::scopeOf(pugi::xml_node node) const
{
    if (m_scopeOf.empty()) {
        return 0;
    }
    for (; node; node = node.parent()) {
        if (const auto found = m_scopeOf.find(node.internal_object()); found != m_scopeOf.end()) {
            return found->second;
        }
    }
    return 0;
}

const Names::Binding* Names::bindingOf(int scope, std::string_view prefix) const
{
    for (const Binding& binding : m_scopes[scope]) {
        if (binding.prefix == prefix) {
            return &binding;
        }
    }
    return nullptr;
}

// Tries each prefix bound to ns in the scope (usually one) against the name's start,
// rather than splitting the name first: this runs for nearly every element the engine
// looks at.
const char* Names::localStart(int scope, const char* qualifiedName, Ns ns, bool isAttribute) const
{
    for (const Binding& binding : m_scopes[scope]) {
        if (binding.ns != ns) {
            continue;
        }
        const std::size_t length = binding.prefix.size();
        if (length == 0) {
            // An unprefixed attribute belongs to no namespace, whatever the default is.
            if (!isAttribute && !std::strchr(qualifiedName, ':')) {
                return qualifiedName;
            }
        } else if (startsWith(qualifiedName, binding.prefix) && qualifiedName[length] == ':') {
            return qualifiedName + length + 1;
        }
    }
    return nullptr;
}

std::string_view Names::localIn(int scope, const char* qualifiedName, Ns ns, bool isAttribute) const
{
    const char* start = localStart(scope, qualifiedName, ns, isAttribute);
    return start ? std::string_view(start) : std::string_view();
}

std::string_view Names::local(pugi::xml_node node, Ns ns) const
{
    if (node.type() != pugi::node_element) {
        return {};
    }
    return localIn(scopeOf(node), node.name(), ns, false);
}

std::string_view Names::local(pugi::xml_node node, pugi::xml_attribute attribute, Ns ns) const
{
    return localIn(scopeOf(node), attribute.name(), ns, true);
}

bool Names::is(pugi::xml_node node, Ns ns, std::string_view localName) const
{
    if (localName.empty() || node.type() != pugi::node_element) {
        return false;
    }
    const char* start = localStart(scopeOf(node), node.name(), ns, false);
    return start && sameName(start, localName);
}

pugi::xml_node Names::child(pugi::xml_node parent, std::string_view localName) const
{
    for (pugi::xml_node node = parent.first_child(); node; node = node.next_sibling()) {
        if (is(node, Ns::W, localName)) {
            return node;
        }
    }
    return {};
}

pugi::xml_attribute Names::attribute(pugi::xml_node node, std::string_view localName, Ns ns) const
{
    if (!node.first_attribute()) {
        return {};
    }
    const int scope = scopeOf(node);
    for (pugi::xml_attribute attribute = node.first_attribute(); attribute; attribute = attribute.next_attribute()) {
        const char* start = localStart(scope, attribute.name(), ns, true);
        if (start && !localName.empty() && sameName(start, localName)) {
            return attribute;
        }
    }
    return {};
}

std::string Names::element(pugi::xml_node parent, std::string_view localName) const
{
    // The parent is WordprocessingML: its own prefix (or none) is bound to it.
    std::string name(prefixOf(parent.name()));
    if (!name.empty()) {
        name += ':';
    }
    return name.append(localName);
}

// The first prefix bound to WordprocessingML in the node's scope. Where it is only the
// default namespace, a prefix no element of the part declares is bound to it on the
// root: nothing can shadow it, so it serves every element of the part.
std::string Names::attributePrefix(pugi::xml_node node) const
{
    if (m_scopeOf.empty() && !m_rootAttributePrefix.empty()) {
        return m_rootAttributePrefix;
    }
    const int scope = scopeOf(node);
    const char* uri = namespaceUris[0].uri;
    for (const Binding& binding : m_scopes[scope]) {
        if (binding.ns == Ns::W && binding.uri) {
            if (!binding.prefix.empty()) {
                if (scope == 0) {
                    m_rootAttributePrefix = binding.prefix;
                }
                return binding.prefix;
            }
            uri = binding.uri;
        }
    }
    std::string prefix = "w";
    for (int n = 1; m_declaredPrefixes.count(prefix) != 0; ++n) {
        prefix = std::string("w").append(std::to_string(n));
    }
    m_declaredPrefixes.insert(prefix);
    pugi::xml_node root = m_root;
    root.append_attribute(("xmlns:" + prefix).c_str()) = uri;
    for (Scope& each : m_scopes) {
        each.push_back({prefix, Ns::W, uri});
    }
    return prefix;
}

std::string Names::elementBelowOther(pugi::xml_node parent, std::string_view localName) const
{
    return attributePrefix(parent) + ":" + std::string(localName);
}

void Names::setAttribute(pugi::xml_node node, std::string_view localName, const std::string& value) const
{
    if (pugi::xml_attribute existing = attribute(node, localName)) {
        existing.set_value(value.c_str());
    } else {
        appendAttribute(node, localName, value);
    }
}

void Names::appendAttribute(pugi::xml_node node, std::string_view localName, const std::string& value) const
{
    const std::string name = attributePrefix(node) + ":" + std::string(localName);
    node.append_attribute(name.c_str()).set_value(value.c_str());
}

} // namespace docx
