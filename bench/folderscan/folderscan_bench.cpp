// folderscan_bench [folder]            times the scan into a plain list and into the window's list
// folderscan_bench --generate FOLDER   makes the tree the benchmarks scan, then exits
// folderscan_bench --window PATTERN FOLDER
//                                      one scan into the window's list as the window runs it,
//                                      from the folder's choice to the last entry shown
//
// The tree: 100,000 empty files in 1,000 folders of 100, three levels deep, a third each
// .docx, .doc and .txt. Without a folder the first form generates it in a temporary folder.

#include "app/FileListView.h"
#include "core/Dialogs.h"
#include "filelist/FolderScan.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <functional>
#include <sys/resource.h>
#include <vector>

namespace {

class CountingList : public filelist::FileList {
public:
    int count() const override { return int(m_entries.size()); }
    QString entryText(int position) const override { return m_entries[position - 1]; }
    void setEntryText(int position, const QString& text) override { m_entries[position - 1] = text; }
    void append(const QString& text) override { m_entries.push_back(text); }
    int selectedEntry() const override { return 0; }
    void selectEntry(int) override {}
    void removeEntry(int position) override { m_entries.erase(m_entries.begin() + position - 1); }
    void clear() override { m_entries.clear(); }

private:
    std::vector<QString> m_entries;
};

// Reports go to stderr: a benchmark has nobody to press OK.
class PrintingDialogs : public core::Dialogs {
public:
    core::Answer message(const QString& text, const QString&, core::Buttons, core::Icon) override
    {
        std::fprintf(stderr, "%s\n", qPrintable(text));
        return core::Answer::Ok;
    }
    QString input(const QString&, const QString&, const QString&) override { return {}; }
    QStringList openFiles(const QString&, const QString&) override { return {}; }
    quint32 color(quint32 initial) override { return initial; }
    QString folder(const QString&, const QString&) override { return {}; }
};

void generateTree(const QString& root)
{
    const char* extensions[] = {".docx", ".doc", ".txt"};
    int made = 0;
    for (int a = 0; a < 10; ++a) {
        for (int b = 0; b < 10; ++b) {
            for (int c = 0; c < 10; ++c) {
                const QString folder = QString("%1/level%2/sub%3/leaf%4").arg(root).arg(a).arg(b).arg(c);
                QDir().mkpath(folder);
                for (int f = 0; f < 100; ++f, ++made) {
                    QFile file(
                        QString("%1/file%2%3").arg(folder).arg(made, 6, 10, QChar('0')).arg(extensions[made % 3]));
                    if (!file.open(QIODevice::WriteOnly)) {
                        qFatal("cannot create %s", qPrintable(file.fileName()));
                    }
                }
            }
        }
    }
}

struct Run {
    qint64 milliseconds = 0;
    qint64 longestGapMs = 0; // longest wait of a 5 ms timer: how long the window can stall
    int entries = 0;
};

Run scan(filelist::FileList& list, const QString& folder, const QString& pattern, core::Dialogs& dialogs,
         std::function<void()> yield, const std::function<void()>& untilShown = [] {})
{
    Run run;
    QElapsedTimer sinceTick;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout,
                     [&] { run.longestGapMs = std::max(run.longestGapMs, sinceTick.restart()); });
    ticker.start(5);
    filelist::ScanHooks hooks;
    hooks.yield = std::move(yield);
    QElapsedTimer total;
    total.start();
    sinceTick.start();
    filelist::AddFolderTree(list, folder, pattern, dialogs, hooks);
    untilShown();
    run.longestGapMs = std::max(run.longestGapMs, sinceTick.elapsed());
    run.milliseconds = total.elapsed();
    run.entries = list.count();
    return run;
}

void print(const QString& what, const Run& run)
{
    std::printf("%-44s %6lld ms  %6d entries  longest stall %lld ms\n", qPrintable(what),
                static_cast<long long>(run.milliseconds), run.entries, static_cast<long long>(run.longestGapMs));
}

// The resident memory now and at most so far, in kB.
std::pair<long, long> residentKb()
{
    long now = 0;
    long peak = 0;
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("VmRSS:")) {
                now = line.mid(6).trimmed().split(' ').first().toLong();
            } else if (line.startsWith("VmHWM:")) {
                peak = line.mid(6).trimmed().split(' ').first().toLong();
            }
        }
    }
    return {now, peak};
}

// The window's list as the folder command fills it: shown, yielding as the window does,
// and done once the last entry is scrolled to and painted.
int windowRun(const QString& pattern, const QString& folder, core::Dialogs& dialogs)
{
    app::FileListView view;
    view.resize(600, 400);
    view.show();
    QCoreApplication::processEvents();
    const auto [before, unused] = residentKb();
    const Run run = scan(view, folder, pattern, dialogs, filelist::eventLoopYield(), [&] {
        if (view.count() > 0) {
            view.scrollToItem(view.topLevelItem(view.count() - 1));
        }
        view.repaint();
        QCoreApplication::processEvents();
    });
    const auto [after, peak] = residentKb();
    std::printf("window %s: %lld ms, %d entries, longest stall %lld ms, list memory %.1f MB, peak %.1f MB\n",
                qPrintable(pattern), static_cast<long long>(run.milliseconds), run.entries,
                static_cast<long long>(run.longestGapMs), (after - before) / 1024.0, peak / 1024.0);
    return 0;
}

int comparisonRuns(const QString& folder, core::Dialogs& dialogs)
{
    const std::function<void()> everyFolder = [] { QCoreApplication::processEvents(); };
    for (const char* pattern : {"*.*", "*.doc"}) {
        CountingList plain;
        print(QString("plain list, %1, no yield").arg(pattern), scan(plain, folder, pattern, dialogs, [] {}));
        for (const auto& [name, yield] :
             {std::pair{"per folder", everyFolder}, std::pair{"throttled", filelist::eventLoopYield()}}) {
            app::FileListView view;
            view.resize(600, 400);
            view.show();
            print(QString("list control, %1, yield %2").arg(pattern, name),
                  scan(view, folder, pattern, dialogs, yield));
        }
    }
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc == 3 && std::strcmp(argv[1], "--generate") == 0) {
        QCoreApplication application(argc, argv);
        generateTree(QString::fromLocal8Bit(argv[2]));
        return 0;
    }
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication application(argc, argv);
    PrintingDialogs dialogs;
    if (argc == 4 && std::strcmp(argv[1], "--window") == 0) {
        return windowRun(QString::fromLocal8Bit(argv[2]), QDir::toNativeSeparators(QString::fromLocal8Bit(argv[3])),
                         dialogs);
    }

    QTemporaryDir temporary;
    QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (folder.isEmpty()) {
        QElapsedTimer made;
        made.start();
        generateTree(temporary.path());
        folder = temporary.path();
        std::printf("generated 100000 files in %s in %lld ms\n", qPrintable(folder),
                    static_cast<long long>(made.elapsed()));
    }
    return comparisonRuns(QDir::toNativeSeparators(folder), dialogs);
}
