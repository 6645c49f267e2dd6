#include "job/SizeConditions.h"

#include "core/AppTitle.h"
#include "core/Dialogs.h"
#include "core/ErrorReport.h"
#include "core/Guard.h"

namespace job {

namespace {

core::Guard guardFor(core::Dialogs& dialogs, const char* procedure)
{
    return core::Guard(dialogs, core::location(QStringLiteral("Form1"), QString::fromLatin1(procedure)));
}

// Step 100 tests the mode; outside the conditional mode step 102 tells the user and the
// command ends. True when the command may go on.
bool conditionalModeChecked(core::Guard& g, core::Dialogs& dialogs, const ConditionsPanel& panel)
{
    if (g.test(100, [&] { return !panel.isConditionalModeSelected(); })) {
        g.step(102,
               [&] { dialogs.message(modeCheckMessage(panel.conditionalModeCaption()), core::applicationTitle()); });
        return false;
    }
    return true;
}

} // namespace

QString conditionText(const QString& fromSize, const QString& toSize)
{
    return QStringLiteral("If font is ") + fromSize + QStringLiteral(", make it ") + toSize;
}

QString modeCheckMessage(const QString& conditionalModeCaption)
{
    return QStringLiteral("You must select the \r\n\r\n") + conditionalModeCaption +
           QStringLiteral("\r\n\r\nfeature. Please look closely for this feature.");
}

void addCondition(core::Dialogs& dialogs, ConditionsPanel& panel)
{
    core::Guard g = guardFor(dialogs, "PushButton4_Click");
    if (!conditionalModeChecked(g, dialogs, panel)) {
        return;
    }
    QString fromSize;
    QString toSize;
    // The second question is asked even when the first was cancelled.
    g.step(104, [&] {
        fromSize = dialogs.input(QStringLiteral("If font is this: "), core::applicationTitle(), QStringLiteral("11"));
    });
    g.step(106, [&] {
        toSize = dialogs.input(QStringLiteral("Then font should be changed to: "), core::applicationTitle(),
                               QStringLiteral("12"));
    });
    if (g.test(108, [&] { return fromSize.isEmpty() || toSize.isEmpty(); })) {
        return;
    }
    g.step(110, [&] { panel.appendCondition(conditionText(fromSize, toSize)); });
}

void deleteSelectedCondition(core::Dialogs& dialogs, ConditionsPanel& panel)
{
    core::Guard g = guardFor(dialogs, "PushButton8_Click");
    if (!conditionalModeChecked(g, dialogs, panel)) {
        return;
    }
    // With entries but none selected nothing is removed, and nothing is said.
    int selected = 0;
    g.step(104, [&] { selected = panel.conditionCount() > 0 ? panel.selectedCondition() : 0; });
    if (selected > 0) {
        g.step(106, [&] { panel.removeCondition(selected); });
    }
}

void clearConditions(core::Dialogs& dialogs, ConditionsPanel& panel)
{
    core::Guard g = guardFor(dialogs, "PushButton9_Click");
    if (!conditionalModeChecked(g, dialogs, panel)) {
        return;
    }
    g.step(104, [&] { panel.clearConditions(); });
}

void loadSampleConditions(core::Dialogs& dialogs, ConditionsPanel& panel)
{
    core::Guard g = guardFor(dialogs, "PushButton10_Click");
    if (!conditionalModeChecked(g, dialogs, panel)) {
        return;
    }
    g.step(104, [&] { panel.appendCondition(conditionText(QStringLiteral("11"), QStringLiteral("12"))); });
    g.step(106, [&] { panel.appendCondition(conditionText(QStringLiteral("12"), QStringLiteral("14"))); });
}

} // namespace job
