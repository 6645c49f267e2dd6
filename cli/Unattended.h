#pragma once

#include "core/Dialogs.h"
#include "core/Guard.h"

#include <QString>
#include <QStringList>

namespace cli {

// The dialogs of a command line: nothing waits for a user. A Yes/No question gets the
// answer given up front, every other dialog answers as if cancelled; the text of each
// message is kept for the caller to print. One per document or folder scan.
class UnattendedDialogs : public core::Dialogs {
public:
    explicit UnattendedDialogs(core::Answer questionAnswer = core::Answer::No) : m_questionAnswer(questionAnswer) {}

    core::Answer message(const QString& text, const QString& caption, core::Buttons buttons, core::Icon icon) override;
    QString input(const QString&, const QString&, const QString&) override { return {}; }
    QStringList openFiles(const QString&, const QString&) override { return {}; }
    quint32 color(quint32 initial) override { return initial; }
    QString folder(const QString&, const QString&) override { return {}; }

    // The messages shown, in order.
    const QStringList& messages() const { return m_messages; }

private:
    core::Answer m_questionAnswer;
    QStringList m_messages;
};

// A message on one line: each run of line breaks (CR, LF, or both) becomes " | ", and any
// other control character is escaped (see escapedControls).
QString oneLine(const QString& text);

// `text` with each control character written as an escape (\n, \t, \r, \x1B), so that
// a file name holding one cannot split or garble a line of the report.
QString escapedControls(const QString& text);

// "step N in MODULE.PROCEDURE: description", on one line.
QString failureLine(const core::StepFailure& failure);

} // namespace cli
