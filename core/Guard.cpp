/*
 * Delivers guard failures: the error report sink shows each one in a box at once, the recorder
 * stores each and forwards it, and a guard reports the exception in flight with its location and
 * current step.
 */
#include "core/Guard.h"

#include "core/Dialogs.h"
#include "core/ErrorReport.h"

namespace core {

void ErrorReportSink::stepFailed(const StepFailure& failure)
{
    reportError(m_dialogs, failure.description, failure.location, failure.step);
}

void FailureRecorder::stepFailed(const StepFailure& failure)
{
    m_failures.append(failure);
    if (m_next != nullptr) {
        m_next->stepFailed(failure);
    }
}

// m_ownSink is declared before m_sink, so the owned sink exists when m_sink binds to it.
Guard::Guard(Dialogs& dialogs, QString location)
    : m_ownSink(std::make_unique<ErrorReportSink>(dialogs)), m_sink(*m_ownSink), m_location(std::move(location))
{
}

Guard::Guard(FailureSink& sink, QString location) : m_sink(sink), m_location(std::move(location)) {}

void Guard::reportCurrent()
{
    m_sink.stepFailed({m_location, m_step, describeCurrentException()});
}

QString describeCurrentException()
{
    try {
        throw;
    } catch (const Failure& failure) {
        return failure.description();
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

} // namespace core
