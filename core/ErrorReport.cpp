#include "core/ErrorReport.h"

#include "core/Dialogs.h"

namespace core {

QString location(const QString& module, const QString& procedure)
{
    return QStringLiteral("in Tessaly2021/08/31.%1.%2 ").arg(module, procedure);
}

QString errorReportText(const QString& description, const QString& location, int step)
{
    return description + QStringLiteral("\r\n") + location + QStringLiteral("at line ") + QString::number(step) +
           QStringLiteral("\r\r") + QStringLiteral("Please email screenshot of this message to ") +
           QString::fromLatin1(kSupportEmail);
}

void reportError(Dialogs& dialogs, const QString& description, const QString& location, int step)
{
    dialogs.message(errorReportText(description, location, step), QStringLiteral("Application Error"), Buttons::Ok,
                    Icon::Warning);
}

} // namespace core
