#pragma once

#include <QString>

namespace core {
class Guard;
class Settings;
} // namespace core

namespace job {

class SettingsPanel;

// The store keys of the job settings, spelled as the store has always held them.
namespace key {
inline const QString fontName = QStringLiteral("Combo1");
inline const QString fontSize = QStringLiteral("Combo2");
inline const QString color = QStringLiteral("Color");
inline const QString fontSizeOption = QStringLiteral("Font Size Option");
inline const QString outputFolder = QStringLiteral("Text1");
inline const QString option3 = QStringLiteral("Option3");
inline const QString option4 = QStringLiteral("Option4");
QString check(int box); // "Check1".."Check6"
} // namespace key

// What each handler writes the moment its control changes; nothing is written at exit.
void storeCheck(core::Settings& settings, int box, bool ticked);
void storeFontName(core::Settings& settings, const QString& text);
void storeFontSize(core::Settings& settings, const QString& text);
void storeColor(core::Settings& settings, quint32 color);
void storeOutputFolder(core::Settings& settings, const QString& text);
void storeSaveOptions(core::Settings& settings, bool option3Selected, bool option4Selected);

// True when the window has stored any part of a job (what changes, the font, the size,
// the colour or the size mode).
bool hasStoredJob(const core::Settings& settings);

// Puts the stored settings back into the controls: start-up's steps 170 to 198, numbered
// on start-up's own guard. A value that does not convert is reported at its step and the
// control keeps its state; a size option that does not convert selects the fixed size.
void restoreJobSettings(core::Guard& guard, const core::Settings& settings, SettingsPanel& panel);

} // namespace job
