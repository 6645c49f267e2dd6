#include "cli/Progress.h"

#include "cli/CommandLine.h"
#include "cli/Unattended.h"

namespace cli {

namespace {

constexpr int kBarWidth = 30;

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
    }
    return {};
}

QStringList problemLines(const DocumentResult& result)
{
    const job::DocumentOutcome& outcome = result.outcome;
    QStringList lines;
    for (const core::StepFailure& failure : outcome.failures) {
        lines << (failure.location.isEmpty() ? oneLine(failure.description) : failureLine(failure));
    }
    if (outcome.fate == job::Fate::Protected && outcome.failures.isEmpty()) {
        // The window's notice reads as a dialog; a terminal gets the fact and the remedy.
        lines << QStringLiteral("protected with a password, left unchanged; remove its protection to change it");
        return lines;
    }
    for (const QString& notice : outcome.notices) {
        lines << oneLine(notice);
    }
    if (outcome.fate == job::Fate::Failed && outcome.failures.isEmpty() && outcome.notices.isEmpty()) {
        lines << QStringLiteral("No result was written to %1").arg(outcome.target);
    }
    return lines;
}

Progress::Progress(const QList<Document>& documents, std::FILE* stream, bool terminal, Verbosity verbosity)
    : m_documents(documents), m_stream(stream), m_terminal(terminal && verbosity == Verbosity::Normal),
      m_verbosity(verbosity)
{
    m_clock.start();
    if (m_terminal) {
        drawBar();
    }
}

void Progress::finished(int index, const DocumentResult& result)
{
    ++m_finished;
    ++m_counts[static_cast<int>(result.outcome.fate)];
    const bool changed = result.outcome.fate == job::Fate::Changed;
    if (m_verbosity != Verbosity::Normal && changed) {
        return;
    }
    if (m_terminal) {
        clearBar();
    }
    const QString& path = m_documents[index].shown;
    for (const QString& line : problemLines(result)) {
        print(path + QStringLiteral(": ") + line);
    }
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
    const int filled = total == 0 ? kBarWidth : static_cast<int>(kBarWidth * m_finished / total);
    const double elapsed = seconds();
    QString rate = QStringLiteral("-- docs/s");
    QString left = QStringLiteral("--:-- left");
    if (m_finished > 0 && elapsed > 0) {
        const double perSecond = m_finished / elapsed;
        rate = QStringLiteral("%1 docs/s").arg(perSecond, 0, 'f', 1);
        left = clockText(static_cast<qint64>((total - m_finished) / perSecond + 0.5)) + QStringLiteral(" left");
    }
    const QString bar = QStringLiteral("[%1%2] %3/%4  %5  %6")
                            .arg(QString(filled, u'#'), QString(kBarWidth - filled, u'.'))
                            .arg(m_finished)
                            .arg(total)
                            .arg(rate, left);
    std::fputs(bar.toLocal8Bit().constData(), m_stream);
    std::fflush(m_stream);
}

void Progress::clearBar()
{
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
    const bool allChanged = count(job::Fate::Changed) == m_documents.size();
    if (m_verbosity != Verbosity::Normal && allChanged && interruptedBy == 0) {
        return;
    }
    const QString counts = QStringLiteral("%1 changed, %2 failed, %3 protected, %4 skipped")
                               .arg(count(job::Fate::Changed))
                               .arg(count(job::Fate::Failed))
                               .arg(count(job::Fate::Protected))
                               .arg(count(job::Fate::Skipped));
    if (interruptedBy != 0) {
        print(QStringLiteral("interrupted: %1 (%2 of %3 documents finished in %4 s)")
                  .arg(counts)
                  .arg(m_finished)
                  .arg(m_documents.size())
                  .arg(seconds(), 0, 'f', 2));
    } else {
        print(
            QStringLiteral("%1 (%2 documents in %3 s)").arg(counts).arg(m_documents.size()).arg(seconds(), 0, 'f', 2));
    }
    std::fflush(m_stream);
}

int Progress::exitStatus(int interruptedBy) const
{
    if (interruptedBy != 0) {
        return 128 + interruptedBy;
    }
    return count(job::Fate::Changed) == m_documents.size() ? kAllChanged : kSomeNotChanged;
}

} // namespace cli
