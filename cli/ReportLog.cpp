/*
 * Keeps each dialog message of one document for later printing, answering at once, and flattens a
 * message of several lines to one.
 */
#include "cli/ReportLog.h"

#include <QStringList>
#include <algorithm>

namespace cli {

core::Answer ReportLog::message(const QString& text, const QString&, core::Buttons buttons, core::Icon icon)
{
    // Only a Yes/No question gets the answer chosen up front; any other set of buttons answers Ok.
    const bool question = buttons == core::Buttons::YesNo;
    m_reports.append({text, icon == core::Icon::Warning, question});
    return question ? m_questionAnswer : core::Answer::Ok;
}

bool ReportLog::hasErrorReport() const
{
    return std::any_of(m_reports.begin(), m_reports.end(), [](const Report& r) { return r.isErrorReport; });
}

bool ReportLog::hasNotice() const
{
    return std::any_of(m_reports.begin(), m_reports.end(),
                       [](const Report& r) { return !r.isErrorReport && !r.isQuestion; });
}

// Runs of breaks collapse and empty lines drop: "a\r\n\r\nb" gives "a | b", and a leading break
// leaves nothing before the text.
QString oneLine(const QString& text)
{
    QStringList lines;
    QString line;
    for (const QChar c : text) {
        if (c != u'\r' && c != u'\n') {
            line += c;
        } else if (!line.isEmpty()) {
            lines << line;
            line.clear();
        }
    }
    if (!line.isEmpty()) {
        lines << line;
    }
    // Empty lines go too: an empty description would otherwise start with " | ".
    return lines.join(QStringLiteral(" | "));
}

} // namespace cli
