#pragma once

#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace docx {

// The namespaces the engine reads, transitional and Strict alike.
enum class Ns { W, R, Mc };

// Which prefixes a part binds to each namespace, taken from its root element (where
// every producer declares them): WordprocessingML may be "w:", "ns0:" or the default
// namespace. Names outside these namespaces (DrawingML, VML) are compared by local name.
class Names {
public:
    Names() = default;
    explicit Names(pugi::xml_node root);

    // The local name of an element or attribute in ns, or empty when it is not in ns.
    std::string_view local(const char* qualifiedName, Ns ns) const;
    std::string_view local(pugi::xml_node node, Ns ns) const { return local(node.name(), ns); }
    // The same for an attribute: an unprefixed one is in no namespace.
    std::string_view local(pugi::xml_attribute attribute, Ns ns) const;
    bool is(pugi::xml_node node, Ns ns, std::string_view localName) const
    {
        return matches(node.name(), ns, localName, false);
    }

    pugi::xml_node child(pugi::xml_node parent, std::string_view localName) const;
    pugi::xml_attribute attribute(pugi::xml_node node, std::string_view localName, Ns ns = Ns::W) const;

    // Qualified names for new elements and attributes in WordprocessingML.
    std::string element(std::string_view localName) const;
    std::string attributeName(std::string_view localName) const;

    // Sets a WordprocessingML attribute, keeping it where it is when present.
    void setAttribute(pugi::xml_node node, std::string_view localName, const std::string& value) const;

private:
    // Compares the qualified name with each bound prefix and the local name in place,
    // without splitting it: these look-ups run for every node and attribute the engine
    // touches. An unprefixed attribute belongs to no namespace.
    bool matches(const char* qualifiedName, Ns ns, std::string_view localName, bool isAttribute) const;

    std::vector<std::string> m_prefixes[3]; // "" stands for the default namespace
    std::string m_elementPrefix = "w:";
    std::string m_attributePrefix = "w:";
    mutable pugi::xml_node m_undeclaredRoot; // where "w:" still has to be declared
};

// The local part of any qualified name.
std::string_view localName(const char* qualifiedName);

} // namespace docx
