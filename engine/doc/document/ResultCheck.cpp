/*
 * Checks a save before it is kept: checkWordBinary compares the reparsed WordDocument and table
 * structures with the source, and checkContainer reopens the patched compound file and compares
 * every stream. Each returns on the first difference, so the order of the tests decides which
 * reason is reported.
 */
#include "engine/doc/document/ResultCheck.h"

namespace doc {

namespace {

// Compared field by field, including each piece's file offset and compression, so a result that
// moved or recompressed text fails even when its characters read the same.
bool samePieces(const PieceTable& a, const PieceTable& b)
{
    const auto& x = a.pieces();
    const auto& y = b.pieces();
    return x.size() == y.size() && std::equal(x.begin(), x.end(), y.begin(), [](const Piece& p, const Piece& q) {
               return p.cpBegin == q.cpBegin && p.cpEnd == q.cpEnd && p.fc == q.fc && p.compressed == q.compressed &&
                      p.prm == q.prm;
           });
}

// Only each paragraph's bounds and style index are compared, in order; a different count fails
// first.
bool sameParagraphs(const std::vector<Paragraph>& a, const std::vector<Paragraph>& b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](const Paragraph& p, const Paragraph& q) {
               return p.fcBegin == q.fcBegin && p.fcEnd == q.fcEnd && p.istd == q.istd;
           });
}

} // namespace

docx::Status checkWordBinary(const WordBinary& source, const std::u16string& sourceText, const WordBinary& result)
{
    // The result's text is read across its whole CP range, from 0 to its last CP, and must equal
    // the stored text of every source story.
    if (!samePieces(source.pieces, result.pieces) ||
        result.pieces.text(result.wordDocument, {0, result.pieces.lastCp()}) != sourceText) {
        return docx::Status::failure("its text would not stay the same");
    }
    if (!sameParagraphs(source.paragraphs, result.paragraphs)) {
        return docx::Status::failure("its paragraphs would not stay the same");
    }
    // A negative CbMac is clamped to zero, and the product is taken in 64 bits so a large page
    // number cannot wrap; page 3, for example, ends at 4 * pageSize, which must not exceed the
    // meaningful byte count.
    const auto meaningful = static_cast<std::uint64_t>(std::max(0, result.fib.longValue(FibLong::CbMac)));
    for (const std::uint32_t number : result.runs.pageNumbers()) {
        if ((std::uint64_t(number) + 1) * pageSize > meaningful) {
            return docx::Status::failure("a character property page would lie beyond the document's end");
        }
    }
    // Every character of the source still lies in the runs' reach where it did.
    const auto& before = source.runs.runs();
    const auto& after = result.runs.runs();
    // Only the outer ends are compared: the first result run may not start later and the last may
    // not end earlier; gaps between runs are not examined.
    if (!before.empty() &&
        (after.empty() || after.front().fcBegin > before.front().fcBegin || after.back().fcEnd < before.back().fcEnd)) {
        return docx::Status::failure("its character properties would not cover its text");
    }
    // More faces than the source pass; fewer fail.
    if (result.fonts.size() < source.fonts.size()) {
        return docx::Status::failure("its font table would lose faces");
    }
    return docx::Status::success();
}

docx::Status checkContainer(const cfb::CompoundFile& source, const cfb::Bytes& result, const WordBinary& written)
{
    auto reread = cfb::CompoundFile::open(result);
    if (!reread) {
        return docx::Status::failure("the patched file could not be read back: " + reread.description());
    }
    if (reread->entryPaths() != source.entryPaths()) {
        return docx::Status::failure("the patched file's entries would change");
    }
    for (const std::string& path : source.entryPaths()) {
        // An entry that is not a stream has no bytes to compare.
        if (!source.hasStream(path)) {
            continue;
        }
        auto now = reread->readStream(path);
        if (!now) {
            return docx::Status::failure("the patched file's stream " + path + " could not be read back");
        }
        const cfb::Bytes* expected = nullptr;
        // Holds the source copy of any other stream so that expected stays valid through the
        // comparison below.
        cfb::Bytes before;
        if (path == "WordDocument") {
            expected = &written.wordDocument;
        } else if (path == written.tableName) {
            expected = &written.table;
        } else {
            auto read = source.readStream(path);
            if (!read) {
                return docx::Status::failure(read.description());
            }
            before = std::move(*read);
            expected = &before;
        }
        if (*now != *expected) {
            return docx::Status::failure("the patched file's stream " + path + " would not be as meant");
        }
    }
    return docx::Status::success();
}

} // namespace doc
