#pragma once

#include "job/BatchRun.h"

#include <functional>

namespace word {
class Automation;
}

namespace job {

// Runs work on a thread of its own and returns when it has finished. Meanwhile the
// calling thread's event loop keeps running, so a window repaints and takes input while
// it waits. A failure thrown by the work is thrown again here.
void runOnWorkerThread(const std::function<void()>& work);

// The run's engine over a word-processor back end: the running-word question on the
// calling thread, each document's font change on a worker thread (dialogs the pass
// shows must therefore be safe to call from another thread).
class AutomationEngine : public BatchEngine {
public:
    AutomationEngine(word::Automation& automation, core::Dialogs& dialogs);

    bool checkRunningWord() override;
    void runEnded() override;
    DocumentOutcome changeDocument(const core::JobSettings& settings, const QString& source, const QString& target,
                                   RunTargets& targets) override;

private:
    word::Automation& m_automation;
    core::Dialogs& m_dialogs;
};

} // namespace job
