#pragma once

#include "core/StoredJob.h"

#include <QString>

namespace core {
class Guard;
class Settings;
} // namespace core

namespace job {

class SettingsPanel;

// The store keys of the job settings, spelled as the store has always held them.
namespace key {
inline const QString fontName = core::stored::fontName.key();
inline const QString fontSize = core::stored::fontSize.key();
inline const QString color = core::stored::color.key();
inline const QString fontSizeOption = core::stored::fontSizeOption.key();
inline const QString outputFolder = core::stored::outputFolder.key();
inline const QString option3 = core::stored::saveToChosenFolder.key();
inline const QString option4 = core::stored::saveBesideOriginal.key();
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
