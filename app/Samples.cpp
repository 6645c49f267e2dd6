/*
 * Records the sample files as one scrambled settings value and loads them back into the file list.
 * RecordSampleFiles lists the samples folder, joins the full paths with '|' and stores them
 * scrambled under kSnapshotKey. LoadSamples reads that value, unscrambles it, adds each listed
 * file that still exists, then offers to open the samples folder. Scrambling adds a repeating key
 * byte to each byte and unscrambling subtracts it; both call yield once per byte.
 */
#include "app/Samples.h"

#include "core/AppTitle.h"
#include "core/Dialogs.h"
#include "core/Settings.h"
#include "filelist/FileList.h"
#include "filelist/PathHelpers.h"

#include <QDesktopServices>
#include <QDir>
#include <QUrl>

namespace app {

namespace {

constexpr int kHighestCode = 255;

// Walks text and key together, combining each byte with the key byte at its place.
template <typename Combine>
QByteArray combineWithKey(const QByteArray& text, const QByteArray& key, const std::function<void()>& yield,
                          Combine combine)
{
    // With an empty key the text comes back unchanged, which also keeps the modulo by key.size()
    // below from dividing by zero.
    if (key.isEmpty()) {
        return text;
    }
    QByteArray result;
    result.reserve(text.size());
    qsizetype position = 0;
    for (const char byte : text) {
        if (yield) {
            yield();
        }
        const int code = static_cast<unsigned char>(byte);
        const int keyCode = static_cast<unsigned char>(key[position]);
        position = (position + 1) % key.size();
        result.append(static_cast<char>(combine(code, keyCode)));
    }
    return result;
}

} // namespace

QByteArray Scramble(const QByteArray& text, const QByteArray& key, const std::function<void()>& yield)
{
    return combineWithKey(text, key, yield, [](int code, int keyCode) {
        const int sum = code + keyCode;
        // Sums above 255 wrap down by 255, not 256: 200 plus key 100 gives 300, which is stored as
        // 45.
        return sum > kHighestCode ? sum - kHighestCode : sum;
    });
}

QByteArray Unscramble(const QByteArray& text, const QByteArray& key, const std::function<void()>& yield)
{
    return combineWithKey(text, key, yield, [](int code, int keyCode) {
        const int difference = code - keyCode;
        // Reverses the wrap: 45 minus key 100 gives -55, which is below 1, so 255 is added back to
        // give 200.
        return difference < 1 ? difference + kHighestCode : difference;
    });
}

QString scrambledRecord(const QString& plain, const std::function<void()>& yield)
{
    // The scrambled bytes are kept as Latin-1 so that each byte becomes one character, and
    // toLatin1 in unscrambledRecord gives the same bytes back.
    return QString::fromLatin1(Scramble(plain.toUtf8(), kScrambleKey, yield));
}

QString unscrambledRecord(const QString& stored, const std::function<void()>& yield)
{
    return QString::fromUtf8(Unscramble(stored.toLatin1(), kScrambleKey, yield));
}

QString samplesFolder(const QString& applicationFolder)
{
    const QString beside =
        QDir::toNativeSeparators(applicationFolder) + filelist::separator() + QStringLiteral("Samples");
    // A Samples folder beside the program wins. Otherwise the installed folder is used if it
    // exists, and if neither exists the path beside the program is returned.
    if (filelist::IsDirectory(beside)) {
        return beside;
    }
    const QString installed = installedSamplesFolder(applicationFolder);
    return filelist::IsDirectory(installed) ? installed : beside;
}

QString installedSamplesFolder(const QString& applicationFolder)
{
    return QDir::toNativeSeparators(
        QDir::cleanPath(applicationFolder + QLatin1Char('/') + QStringLiteral(MARROWBY_INSTALLED_SAMPLES)));
}

void RecordSampleFiles(core::Settings& settings, const QString& applicationFolder, const std::function<void()>& yield)
{
    const QString folder = samplesFolder(applicationFolder) + filelist::separator();
    QStringList paths;
    for (const QString& name : filelist::ListFiles(folder, QStringLiteral("*.*"))) {
        paths << folder + name;
    }
    settings.write(QString::fromLatin1(kSnapshotKey), scrambledRecord(paths.join(QLatin1Char('|')), yield));
}

void LoadSamples(filelist::FileList& list, const SamplesContext& context)
{
    const QString plain =
        unscrambledRecord(context.settings.read(QString::fromLatin1(kSnapshotKey), QString()), context.yield);
    // Splitting an empty string would give one empty piece, so an empty record adds nothing.
    const QStringList pieces = plain.isEmpty() ? QStringList() : plain.split(QLatin1Char('|'));
    for (const QString& piece : pieces) {
        if (filelist::FileExists(piece) && !list.contains(piece)) {
            list.append(piece);
        }
    }
    const core::Answer answer = context.dialogs.message(QString::fromLatin1(kOpenSamplesQuestion),
                                                        core::applicationTitle(), core::Buttons::YesNo);
    // The question is asked whether or not any file was added; with no openFolder set, Yes does
    // nothing.
    if (answer == core::Answer::Yes && context.openFolder) {
        context.openFolder(samplesFolder(context.applicationFolder) + filelist::separator());
    }
}

void openFolderInFileManager(const QString& folder)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(QDir::fromNativeSeparators(folder)));
}

} // namespace app
