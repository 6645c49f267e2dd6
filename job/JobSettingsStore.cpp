/*
 * Writes job settings to core::Settings one value at a time, and restores them all at start-up
 * into a SettingsPanel as guarded start-up steps. Each stored text goes through a converter, and
 * orThrow turns a conversion fault into a failure that the step reports, so a bad value fails only
 * its own control and the later steps still run. hasStoredJob tells whether any job value has been
 * stored.
 */
#include "job/JobSettingsStore.h"

#include "core/Guard.h"
#include "core/JobSettings.h"
#include "core/Settings.h"
#include "job/DesktopFolder.h"
#include "job/SettingsPanel.h"
#include "job/StartUpSteps.h"
#include "job/StoredJobReader.h"

#include <algorithm>

namespace job {

namespace {

// A value as its control takes it, or the failure the control reports.
template <typename T> T orThrow(const tl::expected<T, StoredFault>& converted)
{
    // Throwing inside a guarded step reports the fault under that step's number; the control keeps
    // what it had.
    if (!converted) {
        throw storedFailure(converted.error());
    }
    return *converted;
}

const core::StoredSetting& checkSetting(int box)
{
    // Boxes are 1-based; at() rejects a box outside the table instead of reading past it.
    return core::stored::checks.at(static_cast<std::size_t>(box - 1));
}

} // namespace

QString key::check(int box)
{
    return checkSetting(box).key();
}

void storeCheck(core::Settings& settings, int box, bool ticked)
{
    settings.write(key::check(box), ticked ? QStringLiteral("1") : QStringLiteral("0"));
}

void storeFontName(core::Settings& settings, const QString& text)
{
    settings.write(key::fontName, text);
}

void storeFontSize(core::Settings& settings, const QString& text)
{
    settings.write(key::fontSize, text);
}

// For example, 0xFFFFFFFF is written as "-1".
void storeColor(core::Settings& settings, quint32 color)
{
    // Written as the signed 32-bit number it is read back as.
    settings.write(key::color, QString::number(static_cast<qint32>(color)));
}

void storeOutputFolder(core::Settings& settings, const QString& text)
{
    settings.write(key::outputFolder, text);
}

void storeSaveOptions(core::Settings& settings, bool option3Selected, bool option4Selected)
{
    settings.write(key::option3, core::fromBoolean(option3Selected));
    settings.write(key::option4, core::fromBoolean(option4Selected));
}

void restoreJobSettings(core::Guard& g, const core::Settings& settings, SettingsPanel& panel)
{
    namespace stored = core::stored;
    g.step(startup::RestoreFontName, [&] { panel.setFontNameText(storedText(settings, stored::fontName)); });
    g.step(startup::RestoreFontSize, [&] { panel.setFontSizeText(storedText(settings, stored::fontSize)); });
    g.step(startup::RestoreColor,
           [&] { panel.setSwatchColor(orThrow(colorFromStored(storedText(settings, stored::color)))); });
    // Each box has its own step two numbers apart: box 1 uses FirstRestoredCheck, and box 3 uses
    // FirstRestoredCheck + 4.
    for (int box = 1; box <= startup::kCheckBoxCount; ++box) {
        g.step(startup::FirstRestoredCheck + 2 * (box - 1),
               [&] { panel.setCheckTicked(box, orThrow(tickedFromStored(storedText(settings, checkSetting(box))))); });
    }
    // The stored size option decides the branch: true selects the fixed size, false selects
    // conditional sizes. A fault in the stored value fails the test step itself.
    if (g.test(startup::TestStoredSizeOption,
               [&] { return orThrow(fixedSizeFromStored(storedText(settings, stored::fontSizeOption))); })) {
        g.step(startup::SelectFixedSize, [&] { panel.selectSizeMode(core::SizeMode::Fixed); });
    } else {
        g.step(startup::SelectConditionalSize, [&] { panel.selectSizeMode(core::SizeMode::Conditional); });
    }
    // The desktop is asked for only when it is needed, so a stored folder restores even
    // where the desktop cannot be determined.
    g.step(startup::RestoreOutputFolder, [&] {
        panel.setOutputFolderText(settings.contains(key::outputFolder) ? settings.read(key::outputFolder, {})
                                                                       : desktopFolder());
    });
    g.step(startup::RestoreSaveToFolder,
           [&] { panel.setSaveToChosenFolder(core::toBoolean(storedText(settings, stored::saveToChosenFolder))); });
    g.step(startup::RestoreSaveBesideOriginal,
           [&] { panel.setSaveBesideOriginal(core::toBoolean(storedText(settings, stored::saveBesideOriginal))); });
}

// True when any of the four font values or any check box is stored. The output folder and the save
// options are not counted.
bool hasStoredJob(const core::Settings& settings)
{
    namespace stored = core::stored;
    for (const core::StoredSetting& setting :
         {stored::fontName, stored::fontSize, stored::color, stored::fontSizeOption}) {
        if (settings.contains(setting.key())) {
            return true;
        }
    }
    return std::any_of(stored::checks.begin(), stored::checks.end(),
                       [&](const core::StoredSetting& check) { return settings.contains(check.key()); });
}

} // namespace job
