/*
 * Runs the four commands of the size-conditions list: add, delete the selected entry, clear, and
 * load the samples. Each command builds a guard named after its button's click procedure and runs
 * the shared mode check as its first steps. The command ends there unless the conditional size
 * mode is selected. Otherwise the rest of its work on the panel goes through the guard as numbered
 * steps, with the entry text built by conditionText and the refusal by modeCheckMessage.
 */
#include "job/SizeConditions.h"

#include "core/AppTitle.h"
#include "core/Dialogs.h"
#include "core/ErrorReport.h"
#include "core/Guard.h"
#include "core/StepLayout.h"

namespace job {

namespace {

// The step numbers of the four condition commands: the mode check, then each command's own.
enum ModeCheckStep : int { TestMode = 100, ShowModeMessage = 102 };
// Each command has its own guard, so numbers repeat across commands (104 appears in all four). The
// assertion below checks each command's sequence, mode check included, on its own.
enum AddConditionStep : int { AskFromSize = 104, AskToSize = 106, TestAnswers = 108, AppendCondition = 110 };
enum DeleteConditionStep : int { FindSelected = 104, RemoveSelected = 106 };
enum ClearConditionsStep : int { ClearAll = 104 };
enum SampleConditionsStep : int { AppendFirstSample = 104, AppendSecondSample = 106 };
static_assert(core::stepsInWrittenOrder(
                  {{TestMode}, {ShowModeMessage}, {AskFromSize}, {AskToSize}, {TestAnswers}, {AppendCondition}}) &&
              core::stepsInWrittenOrder({{TestMode}, {ShowModeMessage}, {FindSelected}, {RemoveSelected}}) &&
              core::stepsInWrittenOrder({{TestMode}, {ShowModeMessage}, {ClearAll}}) &&
              core::stepsInWrittenOrder({{TestMode}, {ShowModeMessage}, {AppendFirstSample}, {AppendSecondSample}}));

core::Guard guardFor(core::Dialogs& dialogs, const char* procedure)
{
    // The guard is returned by value, and each command keeps it for all of its steps, the mode
    // check included.
    return core::Guard(dialogs, core::location(QStringLiteral("Form1"), QString::fromLatin1(procedure)));
}

// The mode check opens each command; outside the conditional mode it tells the user and
// the command ends. True when the command may go on.
bool conditionalModeChecked(core::Guard& g, core::Dialogs& dialogs, const ConditionsPanel& panel)
{
    // The predicate is true outside the conditional mode; the message step then runs and the
    // caller returns at once.
    if (g.test(TestMode, [&] { return !panel.isConditionalModeSelected(); })) {
        g.step(ShowModeMessage,
               [&] { dialogs.message(modeCheckMessage(panel.conditionalModeCaption()), core::applicationTitle()); });
        return false;
    }
    return true;
}

} // namespace

QString conditionText(const QString& fromSize, const QString& toSize)
{
    // The answers go in unchanged, so ("11", "16") gives "If font is 11, make it 16".
    return QStringLiteral("If font is ") + fromSize + QStringLiteral(", make it ") + toSize;
}

QString modeCheckMessage(const QString& conditionalModeCaption)
{
    // Each line break is CR LF, so the caption stands alone between two blank lines.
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
    g.step(AskFromSize, [&] {
        fromSize = dialogs.input(QStringLiteral("If font is this: "), core::applicationTitle(), QStringLiteral("11"));
    });
    g.step(AskToSize, [&] {
        toSize = dialogs.input(QStringLiteral("Then font should be changed to: "), core::applicationTitle(),
                               QStringLiteral("12"));
    });
    // An empty answer to either question ends the command with no entry added and no message
    // shown.
    if (g.test(TestAnswers, [&] { return fromSize.isEmpty() || toSize.isEmpty(); })) {
        return;
    }
    g.step(AppendCondition, [&] { panel.appendCondition(conditionText(fromSize, toSize)); });
}

void deleteSelectedCondition(core::Dialogs& dialogs, ConditionsPanel& panel)
{
    core::Guard g = guardFor(dialogs, "PushButton8_Click");
    if (!conditionalModeChecked(g, dialogs, panel)) {
        return;
    }
    // With entries but none selected nothing is removed, and nothing is said.
    int selected = 0;
    // With an empty list the selection is never asked for and stays 0, which the test below treats
    // as nothing to remove.
    g.step(FindSelected, [&] { selected = panel.conditionCount() > 0 ? panel.selectedCondition() : 0; });
    if (selected > 0) {
        g.step(RemoveSelected, [&] { panel.removeCondition(selected); });
    }
}

void clearConditions(core::Dialogs& dialogs, ConditionsPanel& panel)
{
    core::Guard g = guardFor(dialogs, "PushButton9_Click");
    if (!conditionalModeChecked(g, dialogs, panel)) {
        return;
    }
    g.step(ClearAll, [&] { panel.clearConditions(); });
}

void loadSampleConditions(core::Dialogs& dialogs, ConditionsPanel& panel)
{
    core::Guard g = guardFor(dialogs, "PushButton10_Click");
    if (!conditionalModeChecked(g, dialogs, panel)) {
        return;
    }
    // The samples are appended to whatever the list already holds, so clicking twice lists each
    // pair twice.
    g.step(AppendFirstSample,
           [&] { panel.appendCondition(conditionText(QStringLiteral("11"), QStringLiteral("12"))); });
    g.step(AppendSecondSample,
           [&] { panel.appendCondition(conditionText(QStringLiteral("12"), QStringLiteral("14"))); });
}

} // namespace job
