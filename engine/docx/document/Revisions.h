#pragma once

#include "engine/shared/Names.h"

#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <unordered_set>

namespace docx {

// Formatting changes kept as revisions (w:rPrChange holding the old run properties), as
// the word processor keeps them while the document tracks changes, so that a reviewer
// can reject them. Inactive (records nothing) unless made with an author.
class FormatRevisions {
public:
    FormatRevisions() = default;
    // firstId follows every revision id the document already uses; date is xsd:dateTime.
    FormatRevisions(std::string author, std::string date, long long firstId);

    bool active() const { return !m_author.empty(); }

    // Keeps the properties as they are now, before they change, unless an earlier
    // w:rPrChange already holds older ones (the first original is what rejecting restores).
    void recordOldProperties(pugi::xml_node runProperties, const Names& names);

    // Renumbering after several changes: the revisions made since startBatch take ids in
    // the order renumber meets them, which callers make document order.
    void startBatch();
    bool madeInBatch(pugi::xml_node change) const;
    void renumber(pugi::xml_node change, const Names& names);
    bool batchMadeAny() const { return !m_batch.empty(); }

private:
    std::string m_author;
    std::string m_date;
    long long m_nextId = 0;
    long long m_batchStart = 0;
    std::unordered_set<pugi::xml_node_struct*> m_batch;
};

// The largest w:id of the elements below root (-1 when none).
long long largestId(pugi::xml_node root, const Names& names);

// Now in UTC as xsd:dateTime to the second, as the word processor writes w:date.
std::string currentDateTime();

} // namespace docx
