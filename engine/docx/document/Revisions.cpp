/*
 * Records formatting changes as tracked revisions and numbers them. recordOldProperties snapshots
 * a w:rPr into a new w:rPrChange that carries the next id, the author and the date, and remembers
 * that change in the current batch. startBatch resets the batch and its starting id, and renumber
 * then hands out ids from that start in the order the caller visits the changes. largestId and
 * currentDateTime supply the first id and the date for the constructor.
 */
#include "engine/docx/document/Revisions.h"

#include "engine/shared/TreeWalk.h"

#include <charconv>
#include <ctime>

namespace docx {

namespace {

// A paragraph mark's own revision marks are not formatting.
bool isRevisionMark(pugi::xml_node child, const Names& names)
{
    const std::string_view local = names.local(child, Ns::W);
    return local == "ins" || local == "del" || local == "moveFrom" || local == "moveTo" || local == "rPrChange";
}

} // namespace

FormatRevisions::FormatRevisions(std::string author, std::string date, long long firstId)
    : m_author(std::move(author)), m_date(std::move(date)), m_nextId(firstId), m_batchStart(firstId)
{
}

void FormatRevisions::recordOldProperties(pugi::xml_node rPr, const Names& names)
{
    // An inactive recorder changes nothing. An existing w:rPrChange already holds older
    // properties, so a second change to the same run keeps the first original.
    if (!active() || names.child(rPr, "rPrChange")) {
        return;
    }
    pugi::xml_node change = rPr.append_child(names.element(rPr, "rPrChange").c_str());
    names.appendAttribute(change, "id", std::to_string(m_nextId++));
    names.appendAttribute(change, "author", m_author);
    names.appendAttribute(change, "date", m_date);
    pugi::xml_node old = change.append_child(names.element(change, "rPr").c_str());
    // Copies every child that precedes the new change, so the snapshot holds the properties as
    // they stand. Only revision-mark elements are skipped; text and comment nodes are copied too.
    for (pugi::xml_node child = rPr.first_child(); child != change; child = child.next_sibling()) {
        if (child.type() != pugi::node_element || !isRevisionMark(child, names)) {
            old.append_copy(child);
        }
    }
    // The change is keyed by its internal node pointer, which is how madeInBatch recognises it
    // later.
    m_batch.insert(change.internal_object());
}

void FormatRevisions::startBatch()
{
    m_batch.clear();
    // Example: with m_nextId at 12, three changes take ids 12, 13 and 14. renumber then hands 12,
    // 13 and 14 out again in the caller's order.
    m_batchStart = m_nextId;
}

bool FormatRevisions::madeInBatch(pugi::xml_node change) const
{
    return m_batch.count(change.internal_object()) != 0;
}

void FormatRevisions::renumber(pugi::xml_node change, const Names& names)
{
    names.setAttribute(change, "id", std::to_string(m_batchStart++));
}

long long largestId(pugi::xml_node root, const Names& names)
{
    // Starting at -1 means that a caller adding one gets 0 for a part with no ids.
    long long largest = -1;
    walkElements(root, [&](pugi::xml_node node) {
        if (const pugi::xml_attribute id = names.attribute(node, "id")) {
            const std::string_view text = id.value();
            long long value = 0;
            const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
            // An id that does not parse wholly as digits, such as "12a" or an empty value, is
            // ignored, and so is one that overflows long long.
            if (error == std::errc() && end == text.data() + text.size() && value > largest) {
                largest = value;
            }
        }
        return true;
    });
    return largest;
}

std::string currentDateTime()
{
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    // gmtime_r is the POSIX thread-safe form, so the result is UTC.
    gmtime_r(&now, &utc);
    char text[32];
    // The 20-character result, for example 2024-01-02T03:04:05Z, fits the 32-byte buffer.
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

} // namespace docx
