/*
 * Answers dialogs without a user and keeps each message's text. It also makes report text
 * printable on one line: oneLine joins broken lines, escapedControls writes control characters as
 * escapes, and failureLine builds a step failure's line from both.
 */
#include "cli/Unattended.h"

#include "core/ErrorReport.h"

#include <QStringList>

namespace cli {

core::Answer UnattendedDialogs::message(const QString& text, const QString&, core::Buttons buttons, core::Icon)
{
    m_messages << text;
    return buttons == core::Buttons::YesNo ? m_questionAnswer : core::Answer::Ok;
}

// Escaping follows the join, so the " | " separators stay as they are while a tab or other control
// left inside a line becomes visible.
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
    return escapedControls(lines.join(QStringLiteral(" | ")));
}

QString escapedControls(const QString& text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'\n') {
            escaped += QStringLiteral("\\n");
        } else if (c == u'\r') {
            escaped += QStringLiteral("\\r");
        } else if (c == u'\t') {
            escaped += QStringLiteral("\\t");
        } else if (c.category() == QChar::Other_Control) {
            // Other_Control is the Cc category, which ends at U+009F, so two hex digits always
            // suffice: DEL gives \x7F.
            escaped += QStringLiteral("\\x") + QString::number(c.unicode(), 16).toUpper().rightJustified(2, u'0');
        } else {
            escaped += c;
        }
    }
    return escaped;
}

QString failureLine(const core::StepFailure& failure)
{
    return QStringLiteral("step %1 in %2: %3")
        .arg(QString::number(failure.step), core::procedureName(failure.location), oneLine(failure.description));
}

} // namespace cli
