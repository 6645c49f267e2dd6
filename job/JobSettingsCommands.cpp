/*
 * Handles the job-setting commands: the size-mode choice, the fixed-size box after editing, and
 * the colour button. The colour button runs guarded steps in order: read the swatch, open the
 * dialog on it, store the answer, paint it.
 */
#include "job/JobSettingsCommands.h"

#include "core/Dialogs.h"
#include "core/ErrorReport.h"
#include "core/Guard.h"
#include "core/Settings.h"
#include "core/StepLayout.h"
#include "job/JobSettingsStore.h"
#include "job/SettingsPanel.h"

#include <QLocale>
#include <cmath>

namespace job {

void applySizeMode(SettingsPanel& panel, core::Settings& settings, core::SizeMode mode)
{
    const bool conditional = mode == core::SizeMode::Conditional;
    panel.setConditionsEnabled(conditional);
    panel.setFixedSizeEnabled(!conditional);
    // The stored value is "2" for conditional sizes and "1" for a fixed size.
    settings.write(key::fontSizeOption, conditional ? QStringLiteral("2") : QStringLiteral("1"));
}

QString fontSizeAfterEditing(const QString& text)
{
    bool isNumber = false;
    const double value = QLocale().toDouble(text.trimmed(), &isNumber);
    // The original untrimmed text is kept when it parses. Text that does not parse, or that parses
    // to an infinite value or NaN, becomes "12"; for example, "abc" gives "12".
    return isNumber && std::isfinite(value) ? text : QStringLiteral("12");
}

void changeColor(core::Dialogs& dialogs, core::Settings& settings, SettingsPanel& panel)
{
    // The step numbers of Form1.PushButton2_Click.
    enum Step : int { ReadSwatch = 100, AskColor = 102, StoreChosen = 104, ShowChosen = 106 };
    static_assert(core::stepsInWrittenOrder({{ReadSwatch}, {AskColor}, {StoreChosen}, {ShowChosen}}));
    core::Guard g(dialogs, core::location(QStringLiteral("Form1"), QStringLiteral("PushButton2_Click")));
    quint32 dialogColor = 0;
    g.step(ReadSwatch, [&] { dialogColor = panel.swatchColor(); });
    // The dialog's answer replaces the swatch colour, and that value is stored and painted by the
    // next two steps.
    g.step(AskColor, [&] { dialogColor = dialogs.color(dialogColor); });
    g.step(StoreChosen, [&] { storeColor(settings, dialogColor); });
    g.step(ShowChosen, [&] { panel.setSwatchColor(dialogColor); });
}

} // namespace job
