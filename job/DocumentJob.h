#pragma once

#include "core/Guard.h"
#include "core/JobSettings.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace core {
class Dialogs;
}

namespace word {
class Automation;
}

namespace job {

class RunTargets;

// What became of one listed document.
enum class Fate {
    Changed,     // a result was saved under the target, and no step failed
    Failed,      // a step failed, or no result was saved
    Protected,   // protected with a password and left alone
    Skipped,     // never handed to a back end (not a regular file); set by a front end
    Interrupted, // under way when the run was asked to stop, and not saved; set by a front end
};

struct DocumentOutcome {
    Fate fate = Fate::Failed;
    QList<core::StepFailure> failures; // in the order they happened
    QStringList notices;               // the messages shown meanwhile (the protection notice)
    QString target;
};

// Changes one document: the font change pass on a back end `automation` hands out,
// saving under `target` unless another source of this run saved there already. Each
// failing step goes to `failures` the moment it happens (the window shows a report box
// then, a command line keeps a record); messages go to `dialogs` as they are shown.
DocumentOutcome changeDocument(word::Automation& automation, core::Dialogs& dialogs, core::FailureSink& failures,
                               const core::JobSettings& settings, const QString& source, const QString& target,
                               RunTargets& targets);

// What stands in the way of a run, found before it starts.
struct Preflight {
    bool outputFolderMissing = false; // results go to a folder that does not exist
    QStringList openElsewhere;        // listed documents another program has open
    QStringList overwrittenSources;   // sources whose result would go over themselves
                                      // although results go to a folder
};

// Checks the listed sources against the job before anything is written.
Preflight preflight(const QStringList& sources, const core::JobSettings& settings);

} // namespace job
