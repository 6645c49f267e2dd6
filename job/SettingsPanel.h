#pragma once

#include "core/JobSettings.h"

#include <QString>

namespace job {

// The controls that hold the job settings, as the restore, the size-mode rule and the
// colour command use them. The main window implements it. Setting a check box or an
// option to a new value counts as the user's click and runs its handler.
class SettingsPanel {
public:
    virtual ~SettingsPanel() = default;

    virtual void setFontNameText(const QString& text) = 0;
    virtual void setFontSizeText(const QString& text) = 0;

    virtual quint32 swatchColor() const = 0; // 0x00BBGGRR
    virtual void setSwatchColor(quint32 color) = 0;

    // box 1..6: "Change Body/Header/Footer Of Document", "Change Font Style/Size/Color".
    virtual void setCheckTicked(int box, bool ticked) = 0;

    // Selects Option1 (Fixed) or Option2 (Conditional).
    virtual void selectSizeMode(core::SizeMode mode) = 0;

    virtual void setOutputFolderText(const QString& text) = 0;

    // Option3 ("Save results to this folder:") and Option4 ("Save results in folder of
    // original file"). Setting false only clears that button; it selects no other.
    virtual void setSaveToChosenFolder(bool selected) = 0;
    virtual void setSaveBesideOriginal(bool selected) = 0;

    // The conditions list with its four buttons, and the fixed-size box.
    virtual void setConditionsEnabled(bool enabled) = 0;
    virtual void setFixedSizeEnabled(bool enabled) = 0;
};

} // namespace job
