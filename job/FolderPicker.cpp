#include "job/FolderPicker.h"

#include "core/Dialogs.h"
#include "core/ErrorReport.h"
#include "core/Guard.h"
#include "core/Settings.h"
#include "filelist/ListCommands.h"
#include "filelist/PathHelpers.h"

#include <QDir>

namespace job {

QString BrowseForFolder(core::Dialogs& dialogs, const QString& prompt, const QString& initialFolder)
{
    QString folder = QDir::toNativeSeparators(dialogs.folder(prompt, initialFolder));
    const QChar sep = QDir::separator();
    if (folder.isEmpty()) {
        return folder;
    }
    if (filelist::isRootFolder(folder)) {
        return folder.endsWith(sep) ? folder : folder + sep;
    }
    while (folder.endsWith(sep)) {
        folder.chop(1);
    }
    return folder;
}

void chooseOutputFolder(core::Dialogs& dialogs, core::Settings& settings,
                        const std::function<void(const QString&)>& setOutputFolderText)
{
    core::Guard g(dialogs, core::location("Form1", "PushButton11_Click"));
    const QString key = QStringLiteral("LastFolderDot");
    QString lastOutputFolder;
    g.step(100, [&] { lastOutputFolder = settings.read(key, QString()); });
    QString folder;
    g.step(102,
           [&] { folder = BrowseForFolder(dialogs, QString::fromLatin1(filelist::kFolderPrompt), lastOutputFolder); });
    if (g.test(104, [&] { return folder.isEmpty(); })) {
        return;
    }
    g.step(106, [&] {
        lastOutputFolder = folder;
        settings.write(key, lastOutputFolder);
    });
    // A root already ends with its separator.
    if (g.test(108, [&] { return !folder.endsWith(QDir::separator()); })) {
        g.step(110, [&] { setOutputFolderText(folder + QDir::separator()); });
    } else {
        g.step(112, [&] { setOutputFolderText(folder); });
    }
}

} // namespace job
