/*
 * Each dialog call first appends a Shown record to m_shown, then dequeues the next scripted reply
 * from the queue of its own kind, falling back to a default when that queue is empty. messages()
 * reads and clear() resets this shared state, so answers queued before a call are consumed
 * strictly in order.
 */
#include "ScriptedDialogs.h"

namespace testsupport {

// Keeps only message texts, in the order shown, skipping inputs, file, color and folder dialogs.
QStringList ScriptedDialogs::messages() const
{
    QStringList texts;
    for (const Shown& shown : m_shown) {
        if (shown.kind == Kind::Message) {
            texts << shown.text;
        }
    }
    return texts;
}

void ScriptedDialogs::clear()
{
    m_answers.clear();
    m_inputs.clear();
    m_files.clear();
    m_colors.clear();
    m_folders.clear();
    m_shown.clear();
}

core::Answer ScriptedDialogs::message(const QString& text, const QString& caption, core::Buttons buttons,
                                      core::Icon icon)
{
    m_shown.append({Kind::Message, text, caption, buttons, icon, {}});
    if (!m_answers.isEmpty()) {
        return m_answers.dequeue();
    }
    // With no queued answer, only a plain Ok button set yields Ok; any other button set yields No.
    return buttons == core::Buttons::Ok ? core::Answer::Ok : core::Answer::No;
}

QString ScriptedDialogs::input(const QString& prompt, const QString& caption, const QString& proposed)
{
    m_shown.append({Kind::Input, prompt, caption, core::Buttons::Ok, core::Icon::None, proposed});
    return m_inputs.isEmpty() ? QString() : m_inputs.dequeue();
}

QStringList ScriptedDialogs::openFiles(const QString& title, const QString& filter)
{
    m_shown.append({Kind::OpenFiles, title, {}, core::Buttons::Ok, core::Icon::None, filter});
    return m_files.isEmpty() ? QStringList() : m_files.dequeue();
}

quint32 ScriptedDialogs::color(quint32 initial)
{
    // The initial color is stored as decimal text in proposed, and an empty queue returns it
    // unchanged.
    m_shown.append({Kind::Color, {}, {}, core::Buttons::Ok, core::Icon::None, QString::number(initial)});
    return m_colors.isEmpty() ? initial : m_colors.dequeue();
}

QString ScriptedDialogs::folder(const QString& prompt, const QString& initial)
{
    m_shown.append({Kind::Folder, prompt, {}, core::Buttons::Ok, core::Icon::None, initial});
    return m_folders.isEmpty() ? QString() : m_folders.dequeue();
}

} // namespace testsupport
