/*
 * Turns each finished document's result into report lines on one stream, and keeps the counts that
 * the summary and the exit status come from. A Progress is made before the run and gets finished
 * once per document as results arrive. After the run it gets finish and then exitStatus, both with
 * the same signal number. On a terminal at Normal verbosity, a bar line without a newline sits at
 * the bottom: each report erases it with clearBar, prints its lines, and redraws it with drawBar.
 */
#include "cli/Progress.h"

#include "cli/CommandLine.h"
#include "cli/Unattended.h"
#include "filelist/PathHelpers.h"

#include <algorithm>

namespace cli {

namespace {

// Bounds of the bar between its brackets: it never grows past 30, and below 5 it is dropped.
constexpr int kLongestBar = 30;
constexpr int kShortestBar = 5;
// Assumed when the terminal does not say how wide it is.
constexpr int kDefaultColumns = 80;

// "1 document", "2 documents".
QString documentCount(qsizetype count)
{
    return count == 1 ? QStringLiteral("1 document") : QStringLiteral("%1 documents").arg(count);
}

// Minutes and seconds below an hour, hours as well from then on: 125 gives "2:05", 3725 gives
// "1:02:05".
QString clockText(qint64 seconds)
{
    return seconds >= 3600 ? QStringLiteral("%1:%2:%3")
                                 .arg(seconds / 3600)
                                 .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                                 .arg(seconds % 60, 2, 10, QLatin1Char('0'))
                           : QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

QString outcomeName(job::Fate fate)
{
    switch (fate) {
    case job::Fate::Changed:
        return QStringLiteral("changed");
    case job::Fate::Failed:
        return QStringLiteral("failed");
    case job::Fate::Protected:
        return QStringLiteral("protected");
    case job::Fate::Skipped:
        return QStringLiteral("skipped");
    case job::Fate::Interrupted:
        return QStringLiteral("interrupted");
    }
    return {};
}

QStringList problemLines(const DocumentResult& result, const QString& source)
{
    const job::DocumentOutcome& outcome = result.outcome;
    // A line break in the document's name is part of the name, not of the message.
    QStringList names = {source, filelist::FileNameOf(source)};
    // Only names that escaping would change need replacing; an empty name would match everywhere.
    names.removeIf([](const QString& name) { return name.isEmpty() || escapedControls(name) == name; });
    // Names in a message are swapped for their escaped form before oneLine runs, so a line break
    // inside a file name stays the text \n and cannot split the message.
    auto protectNames = [&](QString text) {
        for (const QString& name : std::as_const(names)) {
            text.replace(name, escapedControls(name));
        }
        return text;
    };
    QStringList lines;
    // A failure that reached the report twice (a step and the step around it) is one line.
    auto add = [&](const QString& line) {
        if (!lines.contains(line)) {
            lines << line;
        }
    };
    for (const core::StepFailure& failure : outcome.failures) {
        core::StepFailure shown = failure;
        shown.description = protectNames(failure.description);
        add(shown.location.isEmpty() ? oneLine(shown.description) : failureLine(shown));
    }
    // A protected document with no failure of its own gets only this fixed line; its notices are
    // left out by the early return.
    if (outcome.fate == job::Fate::Protected && outcome.failures.isEmpty()) {
        // The window's notice reads as a dialog; a terminal gets the fact and the remedy.
        lines << QStringLiteral("protected with a password, left unchanged; remove its protection to change it");
        return lines;
    }
    for (const QString& notice : outcome.notices) {
        add(oneLine(protectNames(notice)));
    }
    // When nothing explains a failure, the target path is named at least.
    if (outcome.fate == job::Fate::Failed && outcome.failures.isEmpty() && outcome.notices.isEmpty()) {
        lines << QStringLiteral("No result was written to %1").arg(outcome.target);
    }
    return lines;
}

QString progressLine(qsizetype finished, qsizetype total, const QString& rate, const QString& left, int columns)
{
    const QString count = QStringLiteral("%1/%2").arg(finished).arg(total);
    // The line stays short of the last column: a terminal wraps a full line to a new one.
    const int room = std::max(columns, 1) - 1;
    QString tail = QStringLiteral(" %1  %2  %3").arg(count, rate, left);
    // For 40 documents, 12 finished, "3.5 docs/s", "0:08 left" and 80 columns: room is 79, the
    // tail 29, and the bar is clamped to 30 with 9 filled. At 20 columns the tail shrinks to "
    // 12/40" and the bar is 11 wide with 3 filled; at 10 columns only "12/40" is left.
    if (room - 2 - tail.size() < kShortestBar) {
        tail = QStringLiteral(" ") + count;
    }
    const int width = std::clamp(static_cast<int>(room - 2 - tail.size()), 0, kLongestBar);
    if (width < kShortestBar) {
        return count.left(room);
    }
    // No documents show as a full bar instead of dividing by zero.
    const int filled = total == 0 ? width : static_cast<int>(width * finished / total);
    return QStringLiteral("[%1%2]").arg(QString(filled, u'#'), QString(width - filled, u'.')) + tail;
}

// Only Normal verbosity on a terminal draws the bar; every other case prints plain lines.
Progress::Progress(const QList<Document>& documents, std::FILE* stream, bool terminal, Verbosity verbosity,
                   std::function<int()> columns)
    : m_documents(documents), m_stream(stream), m_terminal(terminal && verbosity == Verbosity::Normal),
      m_verbosity(verbosity), m_columns(std::move(columns))
{
    m_clock.start();
    if (m_terminal) {
        drawBar();
    }
}

void Progress::finished(int index, const DocumentResult& result)
{
    // A document the stop caught under way is not finished: a second run changes it.
    if (result.outcome.fate != job::Fate::Interrupted) {
        ++m_finished;
    }
    // Every fate, interrupted included, is counted under its enumerator's value.
    ++m_counts[static_cast<int>(result.outcome.fate)];
    const bool changed = result.outcome.fate == job::Fate::Changed;
    // Quiet and ProblemsOnly say nothing about a changed document.
    if (m_verbosity != Verbosity::Normal && changed) {
        return;
    }
    if (m_terminal) {
        clearBar();
    }
    const QString path = escapedControls(m_documents[index].shown);
    for (const QString& line : problemLines(result, m_documents[index].source)) {
        print(path + QStringLiteral(": ") + line);
    }
    // The numbered plain line appears only where no bar is drawn, and not under ProblemsOnly.
    if (!m_terminal && m_verbosity != Verbosity::ProblemsOnly) {
        print(QStringLiteral("[%1/%2] %3 %4")
                  .arg(index + 1)
                  .arg(m_documents.size())
                  .arg(outcomeName(result.outcome.fate), path));
    }
    if (m_terminal) {
        drawBar();
    }
}

void Progress::drawBar()
{
    const qsizetype total = m_documents.size();
    const double elapsed = seconds();
    QString rate = QStringLiteral("-- docs/s");
    QString left = QStringLiteral("--:-- left");
    // Rate counts finished documents only: 12 in 4 s gives 3.0 docs/s, and with 40 in all, 28 / 3
    // + 0.5 truncates to 9, shown as "0:09 left".
    if (m_finished > 0 && elapsed > 0) {
        const double perSecond = m_finished / elapsed;
        rate = QStringLiteral("%1 docs/s").arg(perSecond, 0, 'f', 1);
        left = clockText(static_cast<qint64>((total - m_finished) / perSecond + 0.5)) + QStringLiteral(" left");
    }
    // The width is asked for at every redraw, so resizing is followed; 0 or less falls back to 80.
    const int columns = m_columns ? m_columns() : 0;
    const QString bar = progressLine(m_finished, total, rate, left, columns > 0 ? columns : kDefaultColumns);
    std::fputs(bar.toLocal8Bit().constData(), m_stream);
    std::fflush(m_stream);
}

void Progress::clearBar()
{
    // Back to the line's start, then erase to its end, removing the bar, which ends in no newline.
    std::fputs("\r\033[K", m_stream);
}

void Progress::print(const QString& line)
{
    std::fputs((line + QLatin1Char('\n')).toLocal8Bit().constData(), m_stream);
}

void Progress::finish(int interruptedBy)
{
    if (m_terminal) {
        clearBar();
    }
    // Quiet and ProblemsOnly runs where every document changed and no signal came end without a
    // summary.
    const bool allChanged = count(job::Fate::Changed) == m_documents.size();
    if (m_verbosity != Verbosity::Normal && allChanged && interruptedBy == 0) {
        return;
    }
    QString counts = QStringLiteral("%1 changed, %2 failed, %3 protected, %4 skipped")
                         .arg(count(job::Fate::Changed))
                         .arg(count(job::Fate::Failed))
                         .arg(count(job::Fate::Protected))
                         .arg(count(job::Fate::Skipped));
    if (count(job::Fate::Interrupted) > 0) {
        counts += QStringLiteral(", %1 interrupted").arg(count(job::Fate::Interrupted));
    }
    if (interruptedBy != 0) {
        print(QStringLiteral("interrupted: %1 (%2 of %3 finished in %4 s)")
                  .arg(counts)
                  .arg(m_finished)
                  .arg(documentCount(m_documents.size()))
                  .arg(seconds(), 0, 'f', 2));
    } else {
        print(
            QStringLiteral("%1 (%2 in %3 s)").arg(counts, documentCount(m_documents.size())).arg(seconds(), 0, 'f', 2));
    }
    std::fflush(m_stream);
}

int Progress::exitStatus(int interruptedBy) const
{
    if (interruptedBy != 0) {
        return 128 + interruptedBy;
    }
    // Any document not changed, whether failed, protected, skipped or interrupted, makes the
    // status kSomeNotChanged.
    return count(job::Fate::Changed) == m_documents.size() ? kAllChanged : kSomeNotChanged;
}

} // namespace cli
