#pragma once

#include "engine/shared/Names.h"

#include <pugixml.hpp>
#include <string_view>
#include <utility>

namespace docx {

// ST_OnOff (and xsd:boolean, its subset): "true", "1" and "on" are on; "false", "0",
// "off", anything else and an absent attribute are off.
inline bool isOn(std::string_view value)
{
    return value == "true" || value == "1" || value == "on";
}

// A toggle property element such as <w:rtl/>: present without w:val it is on, absent it
// is off, otherwise its w:val decides.
inline bool isToggleOn(pugi::xml_node element, const Names& names)
{
    if (!element) {
        return false;
    }
    const pugi::xml_attribute value = names.attribute(element, "val");
    return !value || isOn(value.value());
}

// The value a table pairs with text, or fallback when the text is not in it.
template <class Value, std::size_t N>
Value lookUp(const std::pair<std::string_view, Value> (&table)[N], std::string_view text, Value fallback)
{
    for (const auto& [key, value] : table) {
        if (key == text) {
            return value;
        }
    }
    return fallback;
}

} // namespace docx
