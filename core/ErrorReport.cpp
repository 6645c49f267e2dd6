/*
 * Builds the fixed location strings of guarded procedures and the text of the error report, and
 * shows that report as a warning box through Dialogs.
 */
#include "core/ErrorReport.h"

#include "core/Dialogs.h"

namespace core {

namespace {

const QString kLocationPrefix = QStringLiteral("in Tessaly2021/08/31.");

} // namespace

QString location(const QString& module, const QString& procedure)
{
    // The trailing space lets the report append "at line" directly after the procedure.
    return kLocationPrefix + module + QLatin1Char('.') + procedure + QLatin1Char(' ');
}

QString procedureName(const QString& location)
{
    QString name = location.trimmed();
    if (name.startsWith(kLocationPrefix.trimmed())) {
        // The prefix is removed, by its full length, only when the trimmed text starts with it;
        // any other text comes back just trimmed.
        name.remove(0, kLocationPrefix.size());
    }
    return name;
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
