#pragma once

#include <pugixml.hpp>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace docx {

// The namespaces the engine reads, transitional and Strict alike (M: Office Math; W14:
// the word processor's 2010 extensions).
enum class Ns { W, R, Mc, M, W14 };

// Resolves names by namespace, wherever a part declares its prefixes: WordprocessingML
// may be "w:", "ns0:" or the default namespace, and may be bound on an inner element
// only, or "w" bound to something else. Names outside these namespaces (DrawingML, VML)
// are compared by local name.
class Names {
public:
    // Elements below the root are looked at for declarations only when the part's text
    // may hold some there (see mayDeclareBelowRoot).
    Names();
    explicit Names(pugi::xml_node root, bool mayDeclareBelowRoot = true);
    // For a fragment cut from the body of the part `outer` reads: the root's bindings,
    // and the fragment's own declarations.
    Names(const Names& outer, pugi::xml_node fragment, bool mayDeclare = true);

    // Whether an element below the root changes what a prefix means to the engine.
    bool hasInnerBindings() const { return !m_scopeOf.empty(); }
    // Whether the root binds a prefix (not only the default namespace) to ns.
    bool rootBindsPrefix(Ns ns) const { return !rootPrefix(ns).empty(); }
    // The first prefix the root binds to ns, or empty.
    std::string_view rootPrefix(Ns ns) const;

    // The local name of an element in ns, or empty when it is not in ns.
    std::string_view local(pugi::xml_node node, Ns ns) const;
    // The same for an attribute of node: an unprefixed one is in no namespace.
    std::string_view local(pugi::xml_node node, pugi::xml_attribute attribute, Ns ns) const;
    bool is(pugi::xml_node node, Ns ns, std::string_view localName) const;

    pugi::xml_node child(pugi::xml_node parent, std::string_view localName) const;
    pugi::xml_attribute attribute(pugi::xml_node node, std::string_view localName, Ns ns = Ns::W) const;

    // The qualified name for a new WordprocessingML element below parent.
    std::string element(pugi::xml_node parent, std::string_view localName) const;
    // The same below an element of another namespace (an equation's run): with a prefix
    // bound to WordprocessingML, declared on the root if there is none.
    std::string elementBelowOther(pugi::xml_node parent, std::string_view localName) const;

    // Sets a WordprocessingML attribute, keeping it where it is when present. Where no
    // prefix is bound to WordprocessingML, one is declared first.
    void setAttribute(pugi::xml_node node, std::string_view localName, const std::string& value) const;
    // Adds one the node is known not to have yet (an element made just now).
    void appendAttribute(pugi::xml_node node, std::string_view localName, const std::string& value) const;

private:
    struct Binding {
        std::string prefix; // "" stands for the default namespace
        Ns ns;
        const char* uri; // null for a conventional prefix used without a declaration
    };
    // The bindings to our namespaces in force below an element that changes them.
    using Scope = std::vector<Binding>;

    int addScope(pugi::xml_node owner, int parent);
    void addInnerScopes(pugi::xml_node top);
    bool changesOurBindings(pugi::xml_node node) const;
    int scopeOf(pugi::xml_node node) const;
    const Binding* bindingOf(int scope, std::string_view prefix) const;
    // The local name when qualifiedName is in ns within scope, else empty.
    std::string_view localIn(int scope, const char* qualifiedName, Ns ns, bool isAttribute) const;
    // Where the local part starts, or null.
    const char* localStart(int scope, const char* qualifiedName, Ns ns, bool isAttribute) const;
    std::string attributePrefix(pugi::xml_node node) const;

    // Scope 0 is the root's. Elements map to their scope only when some element below
    // the root declares namespaces; elements made later find it through their parents.
    mutable std::vector<Scope> m_scopes;
    pugi::xml_node m_root;
    std::unordered_map<pugi::xml_node_struct*, int> m_scopeOf;
    mutable std::set<std::string, std::less<>> m_declaredPrefixes;
    // The prefix new attributes take where no element below the root rebinds prefixes.
    mutable std::string m_rootAttributePrefix;
};

// The local part of any qualified name.
std::string_view localName(const char* qualifiedName);

} // namespace docx
