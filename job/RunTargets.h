#pragma once

#include <QHash>
#include <QString>
#include <mutex>

namespace job {

// One name per file, so that links and different spellings of a path meet. A path that
// does not exist yet is named by its folder's real path and its file name.
QString fileIdentity(const QString& path);

// The results one run has saved so far. Two sources with the same file name sent to one
// folder share a target; the later must not replace the earlier's result. The same
// source listed twice may write its target again. Safe to use from several threads.
class RunTargets {
public:
    // Empty when `source` may save to `target`; otherwise why not, for the save step's report.
    QString saveRefusal(const QString& source, const QString& target) const;
    // `source` saved its result to `target`.
    void saved(const QString& source, const QString& target);

private:
    mutable std::mutex m_mutex;
    QHash<QString, QString> m_sourceOfTarget; // by identity: target -> the source as listed
};

} // namespace job
