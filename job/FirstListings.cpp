/*
 * Keys each document by its platform file key and keeps the listing that first named it, under a
 * mutex so that several threads can share one instance.
 */
#include "job/FirstListings.h"

namespace job {

QString FirstListings::earlierListing(const QString& source) const
{
    const std::optional<platform::FileKey> key = platform::fileKey(source);
    // A path with no file key is never recorded and never reported as listed before.
    if (!key) {
        return {};
    }
    const std::lock_guard lock(m_mutex);
    return m_listingOf.value(*key);
}

void FirstListings::met(const QString& source, const QString& listing)
{
    if (const std::optional<platform::FileKey> key = platform::fileKey(source)) {
        const std::lock_guard lock(m_mutex);
        m_listingOf.insert(*key, listing);
    }
}

QString listedBeforeReason(const QString& firstListing)
{
    return QStringLiteral("skipped: the same document as %1, listed before it; a run changes each document once")
        .arg(firstListing);
}

} // namespace job
