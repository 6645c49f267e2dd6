#pragma once

#include "core/Dialogs.h"

#include <QList>
#include <QString>

namespace cli {

// The dialogs of a command line: nothing waits for a user. Every message is kept for the
// caller to print; a Yes/No question gets the answer given up front, every other dialog
// answers as if cancelled. One log per document, so each worker has its own.
class ReportLog : public core::Dialogs {
public:
    struct Report {
        QString text;
        bool isErrorReport = false; // the warning box of a failing step
        bool isQuestion = false;
    };

    explicit ReportLog(core::Answer questionAnswer = core::Answer::No) : m_questionAnswer(questionAnswer) {}

    core::Answer message(const QString& text, const QString& caption, core::Buttons buttons, core::Icon icon) override;
    QString input(const QString&, const QString&, const QString&) override { return {}; }
    QStringList openFiles(const QString&, const QString&) override { return {}; }
    quint32 color(quint32 initial) override { return initial; }
    QString folder(const QString&, const QString&) override { return {}; }

    const QList<Report>& reports() const { return m_reports; }
    bool hasErrorReport() const;
    // A plain message with an OK button: in the font change pass that is only the
    // protection message.
    bool hasNotice() const;

private:
    core::Answer m_questionAnswer;
    QList<Report> m_reports;
};

// A message on one line: each run of line breaks (CR, LF, or both) becomes " | ".
QString oneLine(const QString& text);

} // namespace cli
