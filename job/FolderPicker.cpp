/*
 * Holds the folder dialog and the output-folder command. BrowseForFolder normalises the folder the
 * dialog returns. chooseOutputFolder runs as guarded steps: it reads the last folder from the
 * settings, browses from it, stops on cancel, stores the choice, then shows it in the output box
 * with a final separator.
 */
#include "job/FolderPicker.h"

#include "core/Dialogs.h"
#include "core/ErrorReport.h"
#include "core/Guard.h"
#include "core/Settings.h"
#include "core/StepLayout.h"
#include "filelist/ListCommands.h"
#include "filelist/PathHelpers.h"

#include <QDir>

namespace job {

QString BrowseForFolder(core::Dialogs& dialogs, const QString& prompt, const QString& initialFolder)
{
    QString folder = QDir::toNativeSeparators(dialogs.folder(prompt, initialFolder));
    const QChar sep = QDir::separator();
    // Cancel is returned as empty text before any trimming.
    if (folder.isEmpty()) {
        return folder;
    }
    // A root keeps exactly one final separator: "/" stays "/".
    if (filelist::isRootFolder(folder)) {
        return folder.endsWith(sep) ? folder : folder + sep;
    }
    // Any other folder loses every trailing separator: "/home/me//" becomes "/home/me".
    while (folder.endsWith(sep)) {
        folder.chop(1);
    }
    return folder;
}

namespace {

// The step numbers of Form1.PushButton11_Click.
enum OutputFolderStep : int {
    ReadLastFolder = 100,
    BrowseStep = 102,
    TestCancelled = 104,
    StoreLastFolder = 106,
    TestSeparator = 108,
    ShowWithSeparator = 110,
    ShowAsChosen = 112,
};
static_assert(core::stepsInWrittenOrder({{ReadLastFolder},
                                         {BrowseStep},
                                         {TestCancelled},
                                         {StoreLastFolder},
                                         {TestSeparator},
                                         {ShowWithSeparator},
                                         {ShowAsChosen}}));

} // namespace

void chooseOutputFolder(core::Dialogs& dialogs, core::Settings& settings,
                        const std::function<void(const QString&)>& setOutputFolderText)
{
    core::Guard g(dialogs, core::location("Form1", "PushButton11_Click"));
    const QString key = QStringLiteral("LastFolderDot");
    QString lastOutputFolder;
    g.step(ReadLastFolder, [&] { lastOutputFolder = settings.read(key, QString()); });
    QString folder;
    g.step(BrowseStep,
           [&] { folder = BrowseForFolder(dialogs, QString::fromLatin1(filelist::kFolderPrompt), lastOutputFolder); });
    if (g.test(TestCancelled, [&] { return folder.isEmpty(); })) {
        return;
    }
    // The folder is stored as browsed, without a final separator unless it is a root; only the
    // text shown in the box gets the separator.
    g.step(StoreLastFolder, [&] {
        lastOutputFolder = folder;
        settings.write(key, lastOutputFolder);
    });
    // A root already ends with its separator.
    if (g.test(TestSeparator, [&] { return !folder.endsWith(QDir::separator()); })) {
        g.step(ShowWithSeparator, [&] { setOutputFolderText(folder + QDir::separator()); });
    } else {
        g.step(ShowAsChosen, [&] { setOutputFolderText(folder); });
    }
}

} // namespace job
