#include "cli/Progress.h"

#include "cli/CommandLine.h"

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

QString outcomeName(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Changed:
        return QStringLiteral("changed");
    case Outcome::Failed:
        return QStringLiteral("failed");
    case Outcome::Protected:
        return QStringLiteral("protected");
    case Outcome::Skipped:
        return QStringLiteral("skipped");
    }
    return {};
}

Progress::Progress(const QList<Document>& documents, std::FILE* stream, bool terminal)
    : m_documents(documents), m_stream(stream), m_terminal(terminal), m_results(documents.size())
{
    m_clock.start();
    if (m_terminal) {
        drawBar();
    }
}

void Progress::finished(int index, const DocumentResult& result)
{
    m_results[index] = result;
    ++m_finished;
    ++m_counts[static_cast<int>(result.outcome)];
    if (m_terminal) {
        clearBar();
    }
    printInOrder();
    if (m_terminal) {
        drawBar();
    }
}

void Progress::printInOrder()
{
    const qsizetype total = m_documents.size();
    for (; m_printed < total && m_results[m_printed]; ++m_printed) {
        const QString& path = m_documents[m_printed].source;
        const DocumentResult& result = *m_results[m_printed];
        for (const QString& message : result.messages) {
            print(path + QStringLiteral(": ") + message);
        }
        if (!m_terminal) {
            print(QStringLiteral("[%1/%2] %3 %4").arg(m_printed + 1).arg(total).arg(outcomeName(result.outcome), path));
        }
        m_results[m_printed].reset(); // printed; the memory can go
    }
}

void Progress::drawBar()
{
    const qsizetype total = m_documents.size();
    const int filled = total == 0 ? kBarWidth : static_cast<int>(kBarWidth * m_finished / total);
    const double seconds = m_clock.elapsed() / 1000.0;
    QString rate = QStringLiteral("-- docs/s");
    QString left = QStringLiteral("--:-- left");
    if (m_finished > 0 && seconds > 0) {
        const double perSecond = m_finished / seconds;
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

void Progress::finish()
{
    if (m_terminal) {
        clearBar();
    }
    print(QStringLiteral("%1 changed, %2 failed, %3 protected, %4 skipped (%5 documents in %6 s)")
              .arg(m_counts[static_cast<int>(Outcome::Changed)])
              .arg(m_counts[static_cast<int>(Outcome::Failed)])
              .arg(m_counts[static_cast<int>(Outcome::Protected)])
              .arg(m_counts[static_cast<int>(Outcome::Skipped)])
              .arg(m_documents.size())
              .arg(m_clock.elapsed() / 1000.0, 0, 'f', 2));
    std::fflush(m_stream);
}

int Progress::exitStatus() const
{
    return m_counts[static_cast<int>(Outcome::Changed)] == m_documents.size() ? kAllChanged : kSomeNotChanged;
}

} // namespace cli
