#pragma once

#include "job/platform/FileKey.h"

#include <QHash>
#include <QString>
#include <mutex>

namespace job {

// The list may name one document more than once (a file and its folder, a link beside
// its target). A run changes each document once: with size rules applied in place, a
// second pass would change the changed text again. This remembers, by file identity,
// the entry that first named each document of a run. Safe to use from several threads.
class FirstListings {
public:
    // Empty when no earlier entry of this run named the document `source` names;
    // otherwise that entry as it was listed.
    QString earlierListing(const QString& source) const;
    // `source`, listed as `listing`, is changed by this run. Called again after its save,
    // so that a result saved over its source (a new file) still counts as that document.
    void met(const QString& source, const QString& listing);

private:
    mutable std::mutex m_mutex;
    QHash<platform::FileKey, QString> m_listingOf;
};

// The reason a later entry naming an already listed document is skipped.
QString listedBeforeReason(const QString& firstListing);

} // namespace job
