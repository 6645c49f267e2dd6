#pragma once

#include "core/Dialogs.h"
#include "core/Guard.h"

#include <QList>
#include <QString>

namespace cli {

// The dialogs of a command line: nothing waits for a user. Every message and every
// failing step of a guarded procedure is kept for the caller to print; a Yes/No question
// gets the answer given up front, every other dialog answers as if cancelled. One log
// per document, so each worker has its own.
class ReportLog : public core::Dialogs, public core::FailureSink {
public:
    struct Report {
        QString text;
    };

    explicit ReportLog(core::Answer questionAnswer = core::Answer::No) : m_questionAnswer(questionAnswer) {}

    core::Answer message(const QString& text, const QString& caption, core::Buttons buttons, core::Icon icon) override;
    QString input(const QString&, const QString&, const QString&) override { return {}; }
    QStringList openFiles(const QString&, const QString&) override { return {}; }
    quint32 color(quint32 initial) override { return initial; }
    QString folder(const QString&, const QString&) override { return {}; }
    core::FailureSink* failureSink() override { return this; }
    void stepFailed(const core::StepFailure& failure) override { m_failures.append(failure); }

    // The messages shown, in order; failing steps are not among them.
    const QList<Report>& reports() const { return m_reports; }
    const QList<core::StepFailure>& failures() const { return m_failures; }

private:
    core::Answer m_questionAnswer;
    QList<Report> m_reports;
    QList<core::StepFailure> m_failures;
};

// A message on one line: each run of line breaks (CR, LF, or both) becomes " | ".
QString oneLine(const QString& text);

// "step N in MODULE.PROCEDURE: description", on one line.
QString failureLine(const core::StepFailure& failure);

} // namespace cli
