#include "job/AutomationEngine.h"

#include "engine/WordChecks.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>
#include <exception>
#include <memory>

namespace job {

void runOnWorkerThread(const std::function<void()>& work)
{
    std::exception_ptr failure;
    const std::unique_ptr<QThread> worker(QThread::create([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
    }));
    QEventLoop waiting;
    // finished() is delivered through the event loop below, so it cannot be missed even
    // when the work ends before the loop starts.
    QObject::connect(worker.get(), &QThread::finished, &waiting, &QEventLoop::quit, Qt::QueuedConnection);
    worker->start();
    waiting.exec();
    // The loop also ends early when the application quits. The work must still finish
    // before what it refers to goes away, and a dialog it shows needs the events handled.
    while (!worker->wait(QDeadlineTimer(20))) {
        QCoreApplication::processEvents();
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}

AutomationEngine::AutomationEngine(word::Automation& automation, core::Dialogs& dialogs)
    : m_automation(automation), m_dialogs(dialogs)
{
}

bool AutomationEngine::checkRunningWord()
{
    return engine::CheckRunningWord(m_automation, m_dialogs);
}

// Ending an office can take seconds; the window keeps repainting meanwhile.
void AutomationEngine::runEnded()
{
    runOnWorkerThread([&] { m_automation.endRun(); });
}

DocumentOutcome AutomationEngine::changeDocument(const core::JobSettings& settings, const QString& source,
                                                const QString& target, RunTargets& targets)
{
    // Each failing step shows its report box the moment it happens.
    core::ErrorReportSink reports(m_dialogs);
    DocumentOutcome outcome;
    runOnWorkerThread([&] {
        outcome = job::changeDocument(m_automation, m_dialogs, reports, settings, source, target, targets);
    });
    return outcome;
}

} // namespace job
