/*
 * Keeps one run from saving two different sources over the same result file. Targets and sources
 * are compared through fileIdentity, and one mutex guards the table of saved targets.
 */
#include "job/RunTargets.h"

#include <QFileInfo>

namespace job {

QString fileIdentity(const QString& path)
{
    const QFileInfo info(path);
    if (info.exists()) {
        return info.canonicalFilePath();
    }
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    // When the folder does not exist either, its canonical path is empty and the plain absolute
    // path is used.
    return folder.isEmpty() ? info.absoluteFilePath() : folder + QLatin1Char('/') + info.fileName();
}

QString RunTargets::saveRefusal(const QString& source, const QString& target) const
{
    const std::lock_guard lock(m_mutex);
    const auto earlier = m_sourceOfTarget.constFind(fileIdentity(target));
    // Sources are compared by identity as well, so one file listed under two spellings may rewrite
    // its own result.
    if (earlier == m_sourceOfTarget.cend() || fileIdentity(earlier.value()) == fileIdentity(source)) {
        return {};
    }
    return QStringLiteral("Not saved: %1 already holds the result of %2 from this run. Documents with the same "
                          "file name need different folders; choose another folder for this one.")
        .arg(target, earlier.value());
}

void RunTargets::saved(const QString& source, const QString& target)
{
    const std::lock_guard lock(m_mutex);
    m_sourceOfTarget.insert(fileIdentity(target), source);
}

} // namespace job
