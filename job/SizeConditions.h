#pragma once

#include <QString>

namespace core {
class Dialogs;
}

namespace job {

// The conditions list and the size-mode option it depends on, as the four conditions
// commands use them. The main window implements it. Positions count from 1.
class ConditionsPanel {
public:
    virtual ~ConditionsPanel() = default;
    virtual bool isConditionalModeSelected() const = 0;
    virtual QString conditionalModeCaption() const = 0;
    virtual int conditionCount() const = 0;
    virtual QString conditionText(int position) const = 0;
    virtual void appendCondition(const QString& text) = 0;
    // 0 when no entry is selected.
    virtual int selectedCondition() const = 0;
    virtual void removeCondition(int position) = 0;
    virtual void clearConditions() = 0;
};

// "If font is " + from + ", make it " + to: the whole of a rule, answers kept as typed.
QString conditionText(const QString& fromSize, const QString& toSize);

// Shown by every conditions command outside the conditional size mode.
QString modeCheckMessage(const QString& conditionalModeCaption);

// The four commands of the conditions list, each a guarded procedure that first checks
// the size mode.
void addCondition(core::Dialogs& dialogs, ConditionsPanel& panel);
void deleteSelectedCondition(core::Dialogs& dialogs, ConditionsPanel& panel);
void clearConditions(core::Dialogs& dialogs, ConditionsPanel& panel);
void loadSampleConditions(core::Dialogs& dialogs, ConditionsPanel& panel);

} // namespace job
