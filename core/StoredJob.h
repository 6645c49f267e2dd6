#pragma once

#include <QString>
#include <array>
#include <string_view>

namespace core {

// One job setting as the window stores it: its name in the settings store and the text a
// missing entry reads as. The store, the defaults of a job and the restore all take them
// from here.
struct StoredSetting {
    std::string_view name;
    std::string_view defaultText;

    QString key() const { return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())); }
    QString fallback() const
    {
        return QString::fromLatin1(defaultText.data(), static_cast<qsizetype>(defaultText.size()));
    }
};

namespace stored {
inline constexpr StoredSetting fontName{"Combo1", "Arial"};
inline constexpr StoredSetting fontSize{"Combo2", "12"};
inline constexpr StoredSetting color{"Color", "0"}; // 0x00BBGGRR as a signed decimal number
inline constexpr StoredSetting fontSizeOption{"Font Size Option", "1"}; // 1 fixed, else conditions
inline constexpr StoredSetting outputFolder{"Text1", ""};                // missing: the desktop
inline constexpr StoredSetting saveToChosenFolder{"Option3", "True"};
inline constexpr StoredSetting saveBesideOriginal{"Option4", "False"};
// Body, header, footer, then font name, size and colour: "1" ticked, "0" not.
inline constexpr std::array<StoredSetting, 6> checks{{{"Check1", "1"},
                                                      {"Check2", "1"},
                                                      {"Check3", "1"},
                                                      {"Check4", "1"},
                                                      {"Check5", "1"},
                                                      {"Check6", "1"}}};
} // namespace stored

} // namespace core
