/*
 * Reads editing protection from the w:documentProtection element of the settings part. type()
 * answers Word's ProtectionType only when w:enforcement is on, and hasPassword() tells whether a
 * hash is stored.
 */
#include "engine/docx/document/Protection.h"

#include "engine/shared/ValueText.h"
#include "engine/word/WordApi.h"

#include <string_view>

namespace docx {

namespace {

// w:edit as Word's ProtectionType; "none" restricts formatting at most, not editing.
constexpr std::pair<std::string_view, int> protectionTypes[] = {
    {"trackedChanges", word::wdAllowOnlyRevisions},
    {"comments", word::wdAllowOnlyComments},
    {"forms", word::wdAllowOnlyFormFields},
    {"readOnly", word::wdAllowOnlyReading},
};

} // namespace

// Keeps a pointer to names, so names must outlive this object.
Protection::Protection(pugi::xml_node settingsRoot, const Names& names)
    : m_element(names.child(settingsRoot, "documentProtection")), m_names(&names)
{
}

int Protection::type() const
{
    // Without enforcement, any w:edit value, even readOnly, counts as no protection.
    if (!m_element || !isOn(m_names->attribute(m_element, "enforcement").value())) {
        return word::wdNoProtection;
    }
    // An edit value that is not in the table, such as none, falls back to wdNoProtection.
    return lookUp(protectionTypes, m_names->attribute(m_element, "edit").value(), word::wdNoProtection);
}

bool Protection::hasPassword() const
{
    // Either attribute counts. Only the first character is tested, so an empty value counts as no
    // password.
    return m_element && (*m_names->attribute(m_element, "hash").value() != '\0' ||
                         *m_names->attribute(m_element, "hashValue").value() != '\0');
}

} // namespace docx
