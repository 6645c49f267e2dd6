#pragma once

#include "core/JobSettings.h"

#include <QString>

namespace core {
class Dialogs;
class Settings;
} // namespace core

namespace job {

class SettingsPanel;

// Option1 or Option2 clicked: enables the controls of the chosen size mode, disables
// those of the other, and writes the mode under "Font Size Option".
void applySizeMode(SettingsPanel& panel, core::Settings& settings, core::SizeMode mode);

// The fixed-size box's text once the focus leaves it: "12" unless the text is a number
// as the user's locale writes numbers.
QString fontSizeAfterEditing(const QString& text);

// "Change Color": the colour dialog opened on the swatch's colour; the result is stored
// and painted. Cancelling gives back the swatch's own colour, which is stored again.
void changeColor(core::Dialogs& dialogs, core::Settings& settings, SettingsPanel& panel);

} // namespace job
