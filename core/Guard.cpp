#include "core/Guard.h"

#include "core/ErrorReport.h"

namespace core {

Guard::Guard(Dialogs& dialogs, QString location) : m_dialogs(dialogs), m_location(std::move(location)) {}

void Guard::reportCurrent()
{
    reportError(m_dialogs, describeCurrentException(), m_location, m_step);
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
