#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

namespace core {
class Dialogs;
class Settings;
} // namespace core

namespace filelist {
class FileList;
}

namespace app {

inline constexpr auto kSnapshotKey = "Snapshot";
inline constexpr auto kScrambleKey = "marigold";
inline constexpr auto kOpenSamplesQuestion =
    "Would you like this software to open the folder where these sample files are stored (so that you can view "
    "them before working with them)?";

// Adds the key's byte codes to the text's bytes, one key byte after the other, wrapping
// past 255 to 1 (so codes 1 to 255 stay in 1 to 255). Yields once per byte.
QByteArray Scramble(const QByteArray& text, const QByteArray& key, const std::function<void()>& yield = {});
// Undoes Scramble with the same key.
QByteArray Unscramble(const QByteArray& text, const QByteArray& key, const std::function<void()>& yield = {});

// The samples record as stored: the paths' UTF-8 bytes scrambled, each byte kept as the
// character of that code, so any path round-trips through the text-only store.
QString scrambledRecord(const QString& plain, const std::function<void()>& yield = {});
QString unscrambledRecord(const QString& stored, const std::function<void()>& yield = {});

// The samples folder in native form: the application folder + "/Samples" when that is a
// folder (the build tree, or a copy of the program with its samples beside it), else the
// installed one when that is a folder, else the first.
QString samplesFolder(const QString& applicationFolder);
// Where an installation keeps the samples, found from its bin folder: share/marrowby/Samples
// under the same prefix, wherever the prefix is.
QString installedSamplesFolder(const QString& applicationFolder);

// Lists the files now in the samples folder and stores their full paths, joined with
// "|" and scrambled, under "Snapshot" (an empty folder stores empty text).
void RecordSampleFiles(core::Settings& settings, const QString& applicationFolder,
                       const std::function<void()>& yield = {});

// What LoadSamples needs besides the list: the store, the dialogs, where the program
// is, how to show a folder in the file manager and how to yield.
struct SamplesContext {
    core::Settings& settings;
    core::Dialogs& dialogs;
    QString applicationFolder;
    std::function<void(const QString& folder)> openFolder;
    std::function<void()> yield;
};

// Appends each recorded sample that still exists and is not listed yet, then asks
// whether to open the samples folder. Unguarded: failures reach the caller.
void LoadSamples(filelist::FileList& list, const SamplesContext& context);

// Asks the desktop to show the folder in its file manager; the outcome is not examined.
void openFolderInFileManager(const QString& folder);

} // namespace app
