/*
 * Changes one document through engine::ChangeFont and turns the pass result into a
 * DocumentOutcome. A NoticeRecorder sits between the pass and the real dialogs, so the messages
 * shown during the pass become the outcome's notices. RunTargets works on both sides of the pass:
 * it supplies the save refusal for the target beforehand and records successful saves afterwards,
 * so a later source cannot replace that result. Preflight gathers, before a run starts, the
 * problems a run would meet.
 */
#include "job/DocumentJob.h"

#include "core/Dialogs.h"
#include "engine/ChangeFont.h"
#include "filelist/PathHelpers.h"
#include "job/BatchRun.h"
#include "job/OpenDocuments.h"
#include "job/RunTargets.h"

namespace job {

namespace {

// Passes every dialog on and keeps the text of each message shown.
class NoticeRecorder : public core::Dialogs {
public:
    // The wrapped dialogs must outlive the recorder; every call is answered by them, and only
    // message adds to notices.
    explicit NoticeRecorder(core::Dialogs& shown) : m_shown(shown) {}

    core::Answer message(const QString& text, const QString& caption, core::Buttons buttons, core::Icon icon) override
    {
        notices << text;
        return m_shown.message(text, caption, buttons, icon);
    }
    QString input(const QString& prompt, const QString& caption, const QString& proposed) override
    {
        return m_shown.input(prompt, caption, proposed);
    }
    QStringList openFiles(const QString& title, const QString& filter) override
    {
        return m_shown.openFiles(title, filter);
    }
    quint32 color(quint32 initial) override { return m_shown.color(initial); }
    QString folder(const QString& prompt, const QString& initial) override { return m_shown.folder(prompt, initial); }

    QStringList notices;

private:
    core::Dialogs& m_shown;
};

Fate fateOf(const engine::PassResult& pass)
{
    // Any failure at all makes the document Failed, even when a result was saved.
    if (!pass.failures.isEmpty()) {
        return Fate::Failed;
    }
    switch (pass.fate) {
    case engine::PassResult::Fate::Saved:
        return Fate::Changed;
    case engine::PassResult::Fate::Protected:
        return Fate::Protected;
    case engine::PassResult::Fate::NotSaved:
        break;
    }
    return Fate::Failed;
}

} // namespace

DocumentOutcome changeDocument(word::Automation& automation, core::Dialogs& dialogs, core::FailureSink& failures,
                               const core::JobSettings& settings, const QString& source, const QString& target,
                               RunTargets& targets)
{
    NoticeRecorder shown(dialogs);
    // The refusal RunTargets gives for this source and target goes into the pass, which is how a
    // target already written by another source of the run is kept.
    const engine::PassResult pass = engine::ChangeFont(automation, shown, failures, settings, source, target,
                                                       targets.saveRefusal(source, target));
    // Only a save is recorded, so a failed or protected document leaves the target free for a
    // later source.
    if (pass.fate == engine::PassResult::Fate::Saved) {
        targets.saved(source, target);
    }
    return {fateOf(pass), pass.failures, shown.notices, target};
}

Preflight preflight(const QStringList& sources, const core::JobSettings& settings)
{
    Preflight found;
    found.outputFolderMissing =
        settings.saveMode == core::SaveMode::ToChosenFolder && !filelist::IsDirectory(settings.outputFolder);
    found.openElsewhere = documentsOpenElsewhere(sources);
    // The self-overwrite check runs only when results go to an existing chosen folder. It compares
    // file identities, so an output folder that is the source's own folder, even under another
    // spelling, lists that source.
    if (settings.saveMode == core::SaveMode::ToChosenFolder && !found.outputFolderMissing) {
        for (const QString& source : sources) {
            if (fileIdentity(targetPath(settings, source)) == fileIdentity(source)) {
                found.overwrittenSources << source;
            }
        }
    }
    return found;
}

} // namespace job
