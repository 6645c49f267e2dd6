/*
 * Writes the run's machine-readable output as one compact JSON object per line: a listed document
 * for --list, one object per finished document, and a closing summary. JsonLines::finished looks
 * the document up by its index in m_documents, and finish takes its counts from Progress. Both
 * report positions counted from 1. Every line goes through write, which marks the stream closed
 * after the first failed write or flush, calls outputClosed that one time, and drops every later
 * line.
 */
#include "cli/JsonLines.h"

#include "cli/Progress.h"
#include "cli/platform/Interruption.h"
#include "core/ErrorReport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace cli {

namespace {

QJsonArray failuresOf(const job::DocumentOutcome& outcome)
{
    QJsonArray failures;
    for (const core::StepFailure& failure : outcome.failures) {
        failures.append(QJsonObject{
            {QStringLiteral("step"), failure.step},
            {QStringLiteral("location"),
             failure.location.isEmpty() ? QString() : core::procedureName(failure.location)},
            {QStringLiteral("description"), failure.description},
        });
    }
    return failures;
}

} // namespace

QByteArray listedDocumentJson(int index, const Document& document)
{
    return QJsonDocument(QJsonObject{
                             {QStringLiteral("position"), index + 1},
                             {QStringLiteral("source"), document.shown},
                         })
        .toJson(QJsonDocument::Compact);
}

void JsonLines::finished(int index, const DocumentResult& result)
{
    // index must be a valid position in m_documents.
    const Document& document = m_documents[index];
    const job::DocumentOutcome& outcome = result.outcome;
    write(QJsonObject{
        {QStringLiteral("position"), index + 1},
        {QStringLiteral("source"), document.shown},
        {QStringLiteral("target"), outcome.target},
        {QStringLiteral("outcome"), outcomeName(outcome.fate)},
        {QStringLiteral("failures"), failuresOf(outcome)},
        {QStringLiteral("notices"), QJsonArray::fromStringList(outcome.notices)},
        {QStringLiteral("backEnd"), result.backEnd},
        {QStringLiteral("milliseconds"), result.milliseconds},
    });
}

void JsonLines::finish(const Progress& counts, int interruptedBy)
{
    write(QJsonObject{{QStringLiteral("summary"), QJsonObject{
                                                      {QStringLiteral("documents"), m_documents.size()},
                                                      {QStringLiteral("changed"), counts.count(job::Fate::Changed)},
                                                      {QStringLiteral("failed"), counts.count(job::Fate::Failed)},
                                                      {QStringLiteral("protected"), counts.count(job::Fate::Protected)},
                                                      {QStringLiteral("skipped"), counts.count(job::Fate::Skipped)},
                                                      {QStringLiteral("seconds"), counts.seconds()},
                                                      {QStringLiteral("interrupted"), interruptedBy != 0},
                                                  }}});
}

void JsonLines::write(const QJsonObject& object)
{
    if (m_closed) {
        return;
    }
    // The compact form keeps each object on one line, and the newline ends it.
    const QByteArray line = QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
    const std::size_t written = std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), m_stream);
    // Each line is flushed at once so that a reader sees documents as they finish; a short write
    // or a failed flush counts as closed output.
    if (written != static_cast<std::size_t>(line.size()) || std::fflush(m_stream) != 0) {
        // Nobody reads the lines any more (a pipe whose reader ended): the run stops.
        m_closed = true;
        outputClosed();
    }
}

} // namespace cli
