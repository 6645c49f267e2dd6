#pragma once

#include "engine/shared/Names.h"

#include <pugixml.hpp>

namespace docx {

// Editing protection from settings.xml (w:documentProtection). Write-reservation
// (w:writeProtection) is not editing protection and is never touched.
class Protection {
public:
    Protection() = default;
    Protection(pugi::xml_node settingsRoot, const Names& names);

    // Word's ProtectionType: -1 none, 0 tracked changes, 1 comments, 2 forms, 3 read only.
    int type() const;
    bool hasPassword() const;

private:
    pugi::xml_node m_element;
    const Names* m_names = nullptr;
};

} // namespace docx
