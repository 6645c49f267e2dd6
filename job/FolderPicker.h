#pragma once

#include <QString>
#include <functional>

namespace core {
class Dialogs;
class Settings;
} // namespace core

namespace job {

// The folder dialog, opened on the initial folder. The chosen folder comes back in the
// platform's form: a root with its separator, any other folder without one. Empty text
// when the user cancels.
QString BrowseForFolder(core::Dialogs& dialogs, const QString& prompt, const QString& initialFolder);

// The output-folder command ("..."): the user picks the folder results go to; it is
// remembered under "LastFolderDot" as picked and handed, ending with a separator, to
// setOutputFolderText (the output folder box). Cancelling changes nothing. Reports
// failures as PushButton11_Click.
void chooseOutputFolder(core::Dialogs& dialogs, core::Settings& settings,
                        const std::function<void(const QString&)>& setOutputFolderText);

} // namespace job
