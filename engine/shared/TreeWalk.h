#pragma once

#include <pugixml.hpp>

namespace docx {

// Visits the elements below root in document order without recursion, so that nesting
// depth costs nothing but time. enter(element) answers whether to visit its subtree;
// leave(element) follows the subtree of every element that was entered.
template <class Enter, class Leave> void walkElements(pugi::xml_node root, Enter&& enter, Leave&& leave)
{
    pugi::xml_node node = root.first_child();
    while (node) {
        const bool entered = node.type() == pugi::node_element && enter(node);
        if (entered && node.first_child()) {
            node = node.first_child();
            continue;
        }
        if (entered) {
            leave(node);
        }
        while (!node.next_sibling()) {
            node = node.parent();
            if (!node || node == root) {
                return;
            }
            leave(node);
        }
        node = node.next_sibling();
    }
}

template <class Enter> void walkElements(pugi::xml_node root, Enter&& enter)
{
    walkElements(root, enter, [](pugi::xml_node) {});
}

} // namespace docx
