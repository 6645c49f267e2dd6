/*
 * Runs a batch of documents on worker threads and keeps documents that share a file in one
 * sequential group. sequentialGroups joins documents by source identity, target identity and
 * hard-link key in a union-find, then numbers the groups by their first member. runBatch hands
 * whole groups to workers through a shared atomic counter. Each worker pushes its results into a
 * locked queue, and the calling thread drains that queue and calls finished for each result. Each
 * worker also pushes an empty completion as it ends, so the caller counts those to know when every
 * worker is done.
 */
#include "cli/BatchRunner.h"

#include "cli/Unattended.h"
#include "job/BatchRun.h"
#include "job/FirstListings.h"
#include "job/RunTargets.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <numeric>
#include <optional>
#include <queue>
#include <thread>
#include <vector>

namespace cli {

namespace {

// Union-find over positions 0..size-1, where each entry starts as its own root. find halves the
// path as it climbs. For example, with parents [0,0,1,2], find(3) points 3 at 1, then moves to 1,
// points 1 at 0, and returns 0.
class DisjointSets {
public:
    explicit DisjointSets(int size) : m_parent(static_cast<std::size_t>(size))
    {
        std::iota(m_parent.begin(), m_parent.end(), 0);
    }
    int find(int item)
    {
        while (m_parent[item] != item) {
            m_parent[item] = m_parent[m_parent[item]];
            item = m_parent[item];
        }
        return item;
    }
    // Puts a's root under b's root. Joining two items that already share a root leaves that root
    // pointing at itself.
    void join(int a, int b) { m_parent[find(a)] = find(b); }

private:
    std::vector<int> m_parent;
};

// Completed documents, handed from the workers to the calling thread; a worker that
// ends hands over nothing.
class Completions {
public:
    using Completion = std::optional<std::pair<int, DocumentResult>>;

    void push(Completion completion)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_done.push(std::move(completion));
        }
        // Notifies after the lock is released, so the woken thread does not block on it at once.
        m_ready.notify_one();
    }

    Completion pop()
    {
        std::unique_lock lock(m_mutex);
        // Blocks until something is queued; the predicate also covers spurious wakeups.
        m_ready.wait(lock, [&] { return !m_done.empty(); });
        Completion next = std::move(m_done.front());
        m_done.pop();
        return next;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::queue<Completion> m_done;
};

QString targetOf(const Document& document, const core::JobSettings& settings)
{
    // With no target listed, the target comes from job::targetPath. Grouping and the pass both
    // call this, so they agree on the file written.
    return document.target.isEmpty() ? job::targetPath(settings, document.source) : document.target;
}

DocumentResult skipped(const QString& reason)
{
    DocumentResult result;
    result.outcome.fate = job::Fate::Skipped;
    result.outcome.notices << reason;
    return result;
}

// A stop ends the offices, so a document an office held then fails for that alone: it
// was interrupted, and the office's loss is not its fault.
void noteInterruption(DocumentResult& result)
{
    result.outcome.fate = job::Fate::Interrupted;
    result.outcome.failures.clear();
    result.outcome.notices = {QStringLiteral("interrupted before its result was saved")};
}

DocumentResult changed(word::Automation& backEnds, const core::JobSettings& settings, const Document& document,
                       const RunOptions& options, job::FirstListings& listings, job::RunTargets& targets,
                       const std::atomic<bool>& stop)
{
    // Every entry naming one document shares its group, so the first in the list is met first.
    if (const QString first = listings.earlierListing(document.source); !first.isEmpty()) {
        return skipped(job::listedBeforeReason(first));
    }
    listings.met(document.source, document.shown);
    QElapsedTimer clock;
    clock.start();
    DocumentResult result;
    if (options.nameBackEnds) {
        result.backEnd = job::backEndName(document.source, options.engine);
    }
    // Nobody answers: the protection notice is kept, a question is answered No.
    UnattendedDialogs dialogs;
    core::FailureRecorder failures;
    try {
        const QString target = targetOf(document, settings);
        if (options.keepTree) {
            QDir().mkpath(QFileInfo(target).absolutePath());
        }
        result.outcome = job::changeDocument(backEnds, dialogs, failures, settings, document.source, target, targets);
    } catch (...) {
        // The edge of a worker thread. The pass reports its own failures; this is one
        // around it (a target that cannot be worked out, memory), which fails this
        // document alone.
        result.outcome.fate = job::Fate::Failed;
        result.outcome.failures << core::StepFailure{{}, 0, core::describeCurrentException()};
    }
    // Only a Failed outcome is relabelled during a stop. A document that succeeded keeps its fate
    // even when stop is set.
    if (stop && result.outcome.fate == job::Fate::Failed) {
        noteInterruption(result);
    }
    listings.met(document.source, document.shown);
    result.milliseconds = clock.elapsed();
    return result;
}

} // namespace

QList<QList<int>> sequentialGroups(const QList<Document>& documents, const core::JobSettings& settings)
{
    const int count = static_cast<int>(documents.size());
    DisjointSets sets(count);
    QHash<QString, int> firstUser;
    // The first document to use an identity owns it, and each later user is joined to that owner.
    // For example, if documents 0 and 2 both target one file, 0 registers it and 2 joins 0.
    auto share = [&](int index, const QString& identity) {
        if (const auto it = firstUser.constFind(identity); it != firstUser.cend()) {
            sets.join(index, it.value());
        } else {
            firstUser.insert(identity, index);
        }
    };
    for (int i = 0; i < count; ++i) {
        // A document with a skip reason shares no file and stays a group of its own.
        if (documents[i].skipReason.isEmpty()) {
            share(i, job::fileIdentity(documents[i].source));
            share(i, job::fileIdentity(targetOf(documents[i], settings)));
            // Hard links name one document by two real paths.
            if (const auto key = job::platform::fileKey(documents[i].source)) {
                share(i, QStringLiteral("%1:%2").arg(key->device).arg(key->file));
            }
        }
    }
    QList<QList<int>> groups;
    QHash<int, qsizetype> groupOfRoot;
    // Because i rises, groups are numbered by their lowest index and each group lists its indices
    // in rising order.
    for (int i = 0; i < count; ++i) {
        const int root = sets.find(i);
        if (!groupOfRoot.contains(root)) {
            groupOfRoot.insert(root, groups.size());
            groups.append(QList<int>());
        }
        groups[groupOfRoot.value(root)].append(i);
    }
    return groups;
}

void runBatch(const QList<Document>& documents, const core::JobSettings& settings, const RunOptions& options,
              const std::function<void(int index, const DocumentResult& result)>& finished,
              const std::atomic<bool>& stop)
{
    const QList<QList<int>> groups = sequentialGroups(documents, settings);
    std::atomic<qsizetype> nextGroup = 0;
    job::FirstListings listings;
    job::RunTargets targets;
    Completions completions;
    auto work = [&] {
        const std::unique_ptr<word::Automation> backEnds = job::makeBackEnds(options.engine);
        // nextGroup++ gives each worker a distinct group. One worker runs a group whole, so two
        // documents that share a file never run at once. stop is checked before each group and
        // before each document.
        for (qsizetype g = nextGroup++; g < groups.size() && !stop; g = nextGroup++) {
            for (const int index : groups[g]) {
                if (stop) {
                    break;
                }
                const Document& document = documents[index];
                completions.push(
                    std::pair(index, document.skipReason.isEmpty()
                                         ? changed(*backEnds, settings, document, options, listings, targets, stop)
                                         : skipped(document.skipReason)));
            }
        }
        // The end marker is pushed last, and nothing comes from this worker after it.
        backEnds->endRun();
        completions.push(std::nullopt);
    };
    // One thread per group at most, and at least one. For example, 8 workers and 3 groups give 3
    // threads. With no documents, one thread runs and pushes only its end marker.
    const qsizetype threadCount = std::clamp<qsizetype>(options.workers, 1, std::max<qsizetype>(groups.size(), 1));
    // Declared after completions, so the jthreads are joined on return before the queue they push
    // to is destroyed.
    std::vector<std::jthread> threads;
    for (qsizetype t = 0; t < threadCount; ++t) {
        threads.emplace_back(work);
    }
    // Ends after one end marker per thread, that is, once every result has been passed to
    // finished.
    for (qsizetype working = threadCount; working > 0;) {
        if (const Completions::Completion done = completions.pop()) {
            finished(done->first, done->second);
        } else {
            --working;
        }
    }
}

} // namespace cli
