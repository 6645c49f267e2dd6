#pragma once

#include "core/Dialogs.h"

#include <QList>
#include <QQueue>
#include <QVariant>

namespace testsupport {

// Answers every dialog from queues that a test fills, and records what was shown.
// An empty queue answers like a cancel (OK for messages).
class ScriptedDialogs : public core::Dialogs {
public:
    enum class Kind { Message, Input, OpenFiles, Color, Folder };
    struct Shown {
        Kind kind;
        QString text; // message text, input prompt, dialog title or folder prompt
        QString caption;
        core::Buttons buttons = core::Buttons::Ok;
        core::Icon icon = core::Icon::None;
        QString proposed; // input: proposed answer; folder: initial folder; files: filter
    };

    void queueAnswer(core::Answer answer) { m_answers.enqueue(answer); }
    void queueInput(const QString& text) { m_inputs.enqueue(text); }
    void queueFiles(const QStringList& files) { m_files.enqueue(files); }
    void queueColor(quint32 color) { m_colors.enqueue(color); }
    void queueFolder(const QString& folder) { m_folders.enqueue(folder); }

    const QList<Shown>& shown() const { return m_shown; }
    QStringList messages() const;
    void clear();

    core::Answer message(const QString& text, const QString& caption, core::Buttons buttons,
                         core::Icon icon) override;
    QString input(const QString& prompt, const QString& caption, const QString& proposed) override;
    QStringList openFiles(const QString& title, const QString& filter) override;
    quint32 color(quint32 initial) override;
    QString folder(const QString& prompt, const QString& initial) override;

private:
    QQueue<core::Answer> m_answers;
    QQueue<QString> m_inputs;
    QQueue<QStringList> m_files;
    QQueue<quint32> m_colors;
    QQueue<QString> m_folders;
    QList<Shown> m_shown;
};

} // namespace testsupport
