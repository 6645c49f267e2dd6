#include "cli/BatchRunner.h"

#include "cli/ReportLog.h"
#include "core/Guard.h"
#include "engine/ChangeFont.h"
#include "engine/backends/DocumentAutomation.h"
#include "job/BatchRun.h"
#include "job/RunTargets.h"

#include <QHash>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <numeric>
#include <queue>
#include <thread>
#include <vector>

namespace cli {

namespace {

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
    void join(int a, int b) { m_parent[find(a)] = find(b); }

private:
    std::vector<int> m_parent;
};

DocumentResult failedWith(const QString& message)
{
    return {Outcome::Failed, {message}};
}

// Completed documents, handed from the workers to the calling thread.
class Completions {
public:
    void push(int index, DocumentResult result)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_done.push({index, std::move(result)});
        }
        m_ready.notify_one();
    }

    std::pair<int, DocumentResult> pop()
    {
        std::unique_lock lock(m_mutex);
        m_ready.wait(lock, [&] { return !m_done.empty(); });
        auto next = std::move(m_done.front());
        m_done.pop();
        return next;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::queue<std::pair<int, DocumentResult>> m_done;
};

} // namespace

DocumentResult processDocument(word::Automation& automation, const core::JobSettings& settings,
                               const Document& document, job::RunTargets& targets)
{
    if (!document.skipReason.isEmpty()) {
        return {Outcome::Skipped, {document.skipReason}};
    }
    const QString target = job::targetPath(settings, document.source);
    ReportLog log;
    const engine::PassResult pass = engine::ChangeFont(automation, log, settings, document.source, target,
                                                       targets.saveRefusal(document.source, target));
    if (pass.fate == engine::PassResult::Fate::Saved) {
        targets.saved(document.source, target);
    }

    DocumentResult result;
    for (const core::StepFailure& failure : pass.failures) {
        result.messages << failureLine(failure);
    }
    if (pass.failures.isEmpty() && pass.fate == engine::PassResult::Fate::Protected) {
        // The window's notice reads as a dialog; a terminal gets the fact and the remedy.
        result.outcome = Outcome::Protected;
        result.messages << QStringLiteral("protected with a password, left unchanged; remove its protection to "
                                          "change it");
        return result;
    }
    for (const ReportLog::Report& report : log.reports()) {
        result.messages << oneLine(report.text);
    }
    if (!pass.failures.isEmpty()) {
        result.outcome = Outcome::Failed;
    } else if (pass.fate == engine::PassResult::Fate::NotSaved) {
        result.outcome = Outcome::Failed;
        result.messages << QStringLiteral("No result was written to %1").arg(target);
    }
    return result;
}

QList<QList<int>> sequentialGroups(const QList<Document>& documents, const core::JobSettings& settings)
{
    const int count = static_cast<int>(documents.size());
    DisjointSets sets(count);
    QHash<QString, int> firstUser;
    auto share = [&](int index, const QString& path) {
        const QString identity = job::fileIdentity(path);
        if (const auto it = firstUser.constFind(identity); it != firstUser.cend()) {
            sets.join(index, it.value());
        } else {
            firstUser.insert(identity, index);
        }
    };
    for (int i = 0; i < count; ++i) {
        if (documents[i].skipReason.isEmpty()) {
            share(i, documents[i].source);
            share(i, job::targetPath(settings, documents[i].source));
        }
    }
    QList<QList<int>> groups;
    QHash<int, qsizetype> groupOfRoot;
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

void runBatch(const QList<Document>& documents, const core::JobSettings& settings, int workers,
              const std::function<void(int index, const DocumentResult& result)>& finished,
              backends::EngineChoice engine)
{
    const QList<QList<int>> groups = sequentialGroups(documents, settings);
    std::atomic<qsizetype> nextGroup = 0;
    job::RunTargets targets;
    Completions completions;
    auto work = [&] {
        backends::DocumentAutomation automation(engine);
        for (qsizetype g = nextGroup++; g < groups.size(); g = nextGroup++) {
            for (const int index : groups[g]) {
                try {
                    completions.push(index, processDocument(automation, settings, documents[index], targets));
                } catch (...) {
                    completions.push(index, failedWith(core::describeCurrentException()));
                }
            }
        }
    };
    const qsizetype threadCount = std::clamp<qsizetype>(workers, 1, std::max<qsizetype>(groups.size(), 1));
    std::vector<std::jthread> threads;
    for (qsizetype t = 0; t < threadCount; ++t) {
        threads.emplace_back(work);
    }
    for (qsizetype done = 0; done < documents.size(); ++done) {
        const auto [index, result] = completions.pop();
        finished(index, result);
    }
}

} // namespace cli
