#include "job/JobSettingsStore.h"

#include "core/Guard.h"
#include "core/JobSettings.h"
#include "core/Settings.h"
#include "job/DesktopFolder.h"
#include "job/SettingsPanel.h"
#include "job/StartUpSteps.h"

namespace job {

namespace {

core::Failure invalidPropertyValue()
{
    return core::Failure(QStringLiteral("Invalid property value"));
}

// A check box takes 0 or 1; anything else is refused as the control would refuse it.
bool tickedFromStored(const QString& text)
{
    const int value = core::toInteger(text);
    if (value != 0 && value != 1) {
        throw invalidPropertyValue();
    }
    return value == 1;
}

// The swatch takes a plain 0x00BBGGRR colour; negative or larger values are refused.
quint32 colorFromStored(const QString& text)
{
    const qint32 value = core::toLong(text);
    if (value < 0 || value > 0xFFFFFF) {
        throw invalidPropertyValue();
    }
    return static_cast<quint32>(value);
}

} // namespace

QString key::check(int box)
{
    return QStringLiteral("Check%1").arg(box);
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
    g.step(startup::RestoreFontName,
           [&] { panel.setFontNameText(settings.read(key::fontName, QStringLiteral("Arial"))); });
    g.step(startup::RestoreFontSize,
           [&] { panel.setFontSizeText(settings.read(key::fontSize, QStringLiteral("12"))); });
    g.step(startup::RestoreColor,
           [&] { panel.setSwatchColor(colorFromStored(settings.read(key::color, QStringLiteral("0")))); });
    for (int box = 1; box <= startup::kCheckBoxCount; ++box) {
        g.step(startup::FirstRestoredCheck + 2 * (box - 1), [&] {
            panel.setCheckTicked(box, tickedFromStored(settings.read(key::check(box), QStringLiteral("1"))));
        });
    }
    if (g.test(startup::TestStoredSizeOption,
               [&] { return core::toInteger(settings.read(key::fontSizeOption, QStringLiteral("1"))) == 1; })) {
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
           [&] { panel.setSaveToChosenFolder(core::toBoolean(settings.read(key::option3, QStringLiteral("True")))); });
    g.step(startup::RestoreSaveBesideOriginal,
           [&] { panel.setSaveBesideOriginal(core::toBoolean(settings.read(key::option4, QStringLiteral("False")))); });
}

bool hasStoredJob(const core::Settings& settings)
{
    for (const QString& stored : {key::fontName, key::fontSize, key::color, key::fontSizeOption}) {
        if (settings.contains(stored)) {
            return true;
        }
    }
    for (int box = 1; box <= 6; ++box) {
        if (settings.contains(key::check(box))) {
            return true;
        }
    }
    return false;
}

} // namespace job
