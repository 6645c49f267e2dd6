/*
 * Opens a Word 97-2003 binary document held in a compound file, changes the face, size and colour
 * of character runs in chosen stories, and saves the result. openBytes parses the container and
 * the WordDocument and table streams into a WordBinary, and refuses signed or rights-managed files
 * and files with frames, damaged or overlong property lists, or piece properties.
 * replaceFormatting resolves a change once and edits, in memory, the properties of the runs its
 * story spans cover. result writes copies of the two streams with repacked character pages, a new
 * bin table and any added fonts, reads them back, checks them against the text read at open and
 * places them in the container; saveAs writes those bytes to the path.
 */
#include "engine/doc/document/DocDocument.h"

#include "engine/doc/binary/Protection.h"
#include "engine/doc/binary/Sprm.h"
#include "engine/doc/document/ResultCheck.h"
#include "engine/docx/automation/FontCatalog.h"
#include "engine/docx/platform/FileRead.h"
#include "engine/shared/FileReplace.h"
#include "engine/shared/FontSlots.h"
#include "engine/shared/Utf8Path.h"
#include "engine/word/WordApi.h"

#include <algorithm>
#include <charconv>
#include <filesystem>

namespace doc {

namespace {

// Passed to readRegularFile as the largest size read, 2^30 bytes.
constexpr std::uint64_t largestDocument = std::uint64_t(1) << 30;
constexpr std::size_t longestFaceName = 100; // an FFN is at most 255 bytes
// Stored character-set bytes that isEastAsianFace counts as East Asian without asking the
// installed font.
constexpr std::uint8_t eastAsianCharacterSets[] = {128, 129, 130, 134, 136};

// Every failure to open becomes a word::Error naming the file; refusePieceProperties calls it with
// no name, and openBytes reports that case again under the file's name.
[[noreturn]] void cannotOpen(const std::string& name, const std::string& reason)
{
    throw word::Error("\"" + name + "\" cannot be opened: " + reason + ".");
}

[[noreturn]] void unsupported(const std::string& reason)
{
    throw word::Unsupported(reason);
}

// True for any of the listed opcodes: the face slots, CHps (the size effectiveHalfPoints reads),
// the size increment, colour and character style; a piece property list holding one makes the
// document refused.
bool setsCharacterFace(std::uint16_t opcode)
{
    return opcode == sprm::CRgFtc0 || opcode == sprm::CRgFtc1 || opcode == sprm::CRgFtc2 || opcode == sprm::CFtcBi ||
           opcode == sprm::CHps || opcode == sprm::CHpsBi || opcode == sprm::CHpsInc || opcode == sprm::CCv ||
           opcode == sprm::CIco || opcode == sprm::CIstd;
}

// A piece's own properties are applied after the runs' and could undo a change.
void refusePieceProperties(const WordBinary& binary)
{
    for (const Piece& piece : binary.pieces.pieces()) {
        // A prm of 0 means the piece has no properties of its own. With the low bit set, the rest
        // indexes the property lists, so prm 7 picks list 3; a clear low bit is refused outright.
        if (piece.prm == 0) {
            continue;
        }
        if (!(piece.prm & 1)) {
            unsupported("some of its text carries piece properties (a fast save) this engine does not change");
        }
        const std::size_t index = piece.prm >> 1;
        const auto& lists = binary.pieces.propertyLists();
        const auto sprms = index < lists.size() ? parseSprms(lists[index]) : std::nullopt;
        // An index past the lists or an unparsable list throws through cannotOpen, which openBytes
        // catches and rewords.
        if (!sprms) {
            cannotOpen("", "its piece table is damaged");
        }
        if (std::ranges::any_of(*sprms, [](const SprmAt& s) { return setsCharacterFace(s.opcode); })) {
            unsupported("some of its text carries piece properties (a fast save) that set its font");
        }
    }
}

void refuseWhatCannotChange(const WordBinary& binary)
{
    for (const Paragraph& paragraph : binary.paragraphs) {
        // A paragraph is refused whether it is positioned itself or through its style.
        if (paragraph.positioned || binary.styles.positionsParagraphs(paragraph.istd)) {
            unsupported("it has frames (positioned paragraphs), which this engine does not remove");
        }
    }
    for (const CharacterRun& run : binary.runs.runs()) {
        if (!parseSprms(run.properties)) {
            unsupported("a character property list is damaged");
        }
        // A change can add up to mostAddedBytes to a list and a list must stay within 255 bytes,
        // so any run that could overflow is refused at open rather than at save.
        if (run.properties.size() + mostAddedBytes > 255) {
            unsupported("a character property list would outgrow its 255 bytes");
        }
    }
    refusePieceProperties(binary);
}

bool isSignatureEntry(const std::string& path)
{
    // Matches both signature storages and every entry below them, and the stream named with a
    // leading 0x05 byte followed by DigitalSignature.
    return path == "_signatures" || path == "_xmlsignatures" ||
           path == "\x05"
                   "DigitalSignature" ||
           path.starts_with("_signatures/") || path.starts_with("_xmlsignatures/");
}

std::uint8_t characterSetOfInstalled(const std::string& face)
{
    // The installed font's character set comes as hexadecimal text, so "86" gives 134; text that
    // does not parse leaves 0, and the result keeps only the low byte.
    const std::string text = docx::installedFontFacts(face).characterSet;
    unsigned value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value, 16);
    return static_cast<std::uint8_t>(value);
}

} // namespace

std::unique_ptr<DocDocument> DocDocument::open(const std::string& path)
{
    // Only the file-name part of the path appears in messages.
    const std::string name = docx::utf8FromPath(docx::pathFromUtf8(path).filename());
    auto bytes = docx::platform::readRegularFile(path, largestDocument);
    if (!bytes) {
        throw word::Error(bytes.description());
    }
    // The source path is kept so saveAs can hand it to replaceFile.
    return openBytes(name, cfb::Bytes(bytes->begin(), bytes->end()), path);
}

std::unique_ptr<DocDocument> DocDocument::openBytes(const std::string& fileName, cfb::Bytes bytes,
                                                    const std::string& sourcePath)
{
    auto container = cfb::CompoundFile::open(std::move(bytes));
    if (!container) {
        cannotOpen(fileName, container.description());
    }
    // Signed and rights-managed files are refused before any stream is read.
    for (const std::string& path : container->entryPaths()) {
        if (isSignatureEntry(path)) {
            cannotOpen(fileName, "it carries a digital signature, which a change would break");
        }
        if (path == "\x06"
                    "DataSpaces") {
            cannotOpen(fileName, "it is rights-managed: its content is encrypted");
        }
    }
    auto wordDocument = container->readStream("WordDocument");
    if (!wordDocument) {
        cannotOpen(fileName, wordDocument.description());
    }
    auto fib = Fib::read(*wordDocument);
    if (!fib) {
        cannotOpen(fileName, fib.description());
    }
    // The FIB says which table stream holds the document's tables; a missing one gets its own
    // message instead of the container's.
    const std::string tableName = fib->tableStreamName();
    auto table = container->readStream(tableName);
    if (!table) {
        cannotOpen(fileName, "its table stream is missing");
    }
    auto binary = WordBinary::read(std::move(*wordDocument), std::move(*table), tableName);
    if (!binary) {
        cannotOpen(fileName, binary.description());
    }
    // Unsupported keeps its own message; any other word::Error from the checks, such as the
    // nameless one from refusePieceProperties, is reported under this file's name.
    try {
        refuseWhatCannotChange(*binary);
    } catch (const word::Unsupported&) {
        throw;
    } catch (const word::Error&) {
        cannotOpen(fileName, "its piece table is damaged");
    }
    return std::unique_ptr<DocDocument>(
        new DocDocument(fileName, sourcePath, std::move(*container), std::move(*binary)));
}

DocDocument::DocDocument(std::string fileName, std::string sourcePath, cfb::CompoundFile container, WordBinary binary)
    : m_fileName(std::move(fileName)), m_sourcePath(std::move(sourcePath)), m_container(std::move(container)),
      m_binary(std::move(binary))
{
    // The text of every character position as opened, before any change; result checks the written
    // document against it.
    m_sourceText = m_binary.pieces.text(m_binary.wordDocument, {0, m_binary.pieces.lastCp()});
}

int DocDocument::viewType() const
{
    return word::wdPrintView;
}

int DocDocument::protectionType() const
{
    return protectionTypeOf(m_binary.fib, m_binary.table);
}

// openBytes refuses positioned paragraphs, so an opened document has no frames and each of the
// three frame calls throws.
bool DocDocument::frameLiesInTable(std::size_t)
{
    throw word::Error("The document has no frames.");
}

void DocDocument::makeFrameTableInline(std::size_t)
{
    throw word::Error("The document has no frames.");
}

void DocDocument::removeFrame(std::size_t)
{
    throw word::Error("The document has no frames.");
}

std::vector<int> DocDocument::shapeTypes()
{
    // One text-box shape type for each text-box span.
    return std::vector<int>(textBoxSpans(m_binary.fib, m_binary.table).size(), word::msoTextBox);
}

std::vector<Span> DocDocument::storySpans(const docx::StoryChoice& story) const
{
    switch (story.kind) {
    case word::StoryKind::Main:
        return {subDocumentSpan(m_binary.fib, SubDocument::Main)};
    case word::StoryKind::Header:
    case word::StoryKind::Footer: {
        const docx::HeaderFooterFilter filter = story.headerFooter();
        // Positions 0-5: even header, odd header, even footer, odd footer, first header, first footer.
        return headerFooterSpans(m_binary.fib, m_binary.table, [&](std::size_t position) {
            // Footers are positions 2, 3 and 5; positions 1 and 3 count as "default" and 4 and 5
            // as "first", so a first-footer filter keeps only position 5, while an empty type
            // keeps every header or every footer.
            const bool footer = position == 2 || position == 3 || position == 5;
            const char* type = position < 2   ? (position == 0 ? "even" : "default")
                               : position < 4 ? (position == 2 ? "even" : "default")
                                              : "first";
            return footer == filter.footer && (filter.type.empty() || filter.type == type);
        });
    }
    case word::StoryKind::TextBox: {
        const std::vector<Span> boxes = textBoxSpans(m_binary.fib, m_binary.table);
        // A shape index past the text boxes yields no spans, so nothing changes.
        return story.shapeIndex < boxes.size() ? std::vector<Span>{boxes[story.shapeIndex]} : std::vector<Span>{};
    }
    }
    return {};
}

bool DocDocument::isEastAsianFace(std::uint16_t face) const
{
    // A face counts as East Asian if its stored character set is in the list or the installed font
    // of its name reports an East Asian set.
    return std::ranges::find(eastAsianCharacterSets, m_binary.fonts.characterSet(face)) !=
               std::end(eastAsianCharacterSets) ||
           docx::isEastAsianCharacterSet(docx::installedFontFacts(m_binary.fonts.name(face)).characterSet);
}

RunChange DocDocument::resolve(const docx::FontChange& change)
{
    RunChange resolved;
    if (change.name) {
        // An existing face of that name is reused; otherwise, once the name's length passes, it is
        // added to the font table with the installed font's character set.
        std::optional<std::uint16_t> face = m_binary.fonts.indexOf(*change.name);
        if (!face) {
            if (change.name->size() > longestFaceName) {
                throw word::Error("The font name \"" + *change.name + "\" is too long for a Word 97-2003 document.");
            }
            face = m_binary.fonts.add(*change.name, characterSetOfInstalled(*change.name));
        }
        resolved.face = face;
        resolved.eastAsianFace = isEastAsianFace(*face);
    }
    if (change.halfPoints) {
        resolved.halfPoints = static_cast<std::uint16_t>(*change.halfPoints);
    }
    if (change.color) {
        // A colour that colorRefOf cannot turn into an RGB value yields nothing and is refused.
        resolved.colorRef = colorRefOf(*change.color);
        if (!resolved.colorRef) {
            throw word::Error("The colour " + *change.color + " is not an RGB colour.");
        }
    }
    return resolved;
}

void DocDocument::replaceFormatting(const docx::StoryChoice& story, std::optional<int> findHalfPoints,
                                    const docx::FontChange& change)
{
    // An empty change returns before resolve, so no font is added.
    if (change.empty()) {
        return;
    }
    // Resolved once for all spans; a new font is added to the table even if no run then matches.
    const RunChange resolved = resolve(change);
    for (const Span cps : storySpans(story)) {
        changeSpan(cps, findHalfPoints, resolved);
    }
}

void DocDocument::changeSpan(Span cps, std::optional<int> findHalfPoints, const RunChange& change)
{
    for (const Piece& piece : m_binary.pieces.pieces()) {
        // Each piece's share of the span becomes byte offsets: a piece at CP 100 stored at FC 2000
        // with 2 bytes a character maps CPs 110 to 120 to FCs 2020 to 2040.
        const std::uint32_t from = std::max(cps.begin, piece.cpBegin);
        const std::uint32_t to = std::min(cps.end, piece.cpEnd);
        if (from < to) {
            const std::uint32_t width = piece.bytesPerCharacter();
            changeBytes(piece, {piece.fc + (from - piece.cpBegin) * width, piece.fc + (to - piece.cpBegin) * width},
                        findHalfPoints, change);
        }
    }
}

const Paragraph* DocDocument::paragraphAt(std::uint32_t fc) const
{
    const auto& paragraphs = m_binary.paragraphs;
    // The first paragraph ending after fc; it holds fc only if it also starts at or before it,
    // otherwise fc lies between paragraphs and the result is null.
    const auto found =
        std::ranges::upper_bound(paragraphs, fc, std::less<>(), [](const Paragraph& p) { return p.fcEnd; });
    return found != paragraphs.end() && found->fcBegin <= fc ? &*found : nullptr;
}

// Each paragraph's stretch on its own, so that a run's paragraph style is one.
void DocDocument::changeBytes(const Piece& piece, Span fcs, std::optional<int> findHalfPoints, const RunChange& change)
{
    for (std::uint32_t at = fcs.begin; at < fcs.end;) {
        const Paragraph* paragraph = paragraphAt(at);
        // With no paragraph found, the rest of the range is taken in one step under style 0.
        const std::uint32_t end = paragraph ? std::min(fcs.end, paragraph->fcEnd) : fcs.end;
        const std::uint16_t style = paragraph ? paragraph->istd : 0;
        for (const std::size_t index : m_binary.runs.cover({at, end})) {
            CharacterRun& run = m_binary.runs.runs()[index];
            // When a size is given, only runs whose effective size equals it change.
            if (findHalfPoints && effectiveHalfPoints(run, style) != *findHalfPoints) {
                continue;
            }
            run.properties = changedProperties(run.properties, change, textOf(run, piece, style));
        }
        // end always lies past at, since a found paragraph ends after at and fcs.end does too, so
        // the loop always advances.
        at = end;
    }
}

int DocDocument::effectiveHalfPoints(const CharacterRun& run, std::uint16_t paragraphStyle) const
{
    // Size lookup order: the run's own CHps, then its character style, the default one if it names
    // none, then the paragraph style, then 20 half-points, that is 10 points.
    if (const auto direct = lastWord(run.properties, sprm::CHps)) {
        return *direct;
    }
    const std::uint16_t characterStyle =
        lastWord(run.properties, sprm::CIstd).value_or(StyleSheet::defaultCharacterStyle);
    if (const auto styled = m_binary.styles.characterWord(characterStyle, sprm::CHps)) {
        return *styled;
    }
    return m_binary.styles.characterWord(paragraphStyle, sprm::CHps).value_or(20);
}

RunText DocDocument::textOf(const CharacterRun& run, const Piece& piece, std::uint16_t paragraphStyle) const
{
    const StyleSheet& styles = m_binary.styles;
    const std::uint16_t characterStyle =
        lastWord(run.properties, sprm::CIstd).value_or(StyleSheet::defaultCharacterStyle);
    // The same order for any opcode, run then character style then paragraph style; an empty
    // result lets the caller's default apply.
    const auto property = [&](std::uint16_t opcode) {
        if (const auto direct = lastWord(run.properties, opcode)) {
            return direct;
        }
        if (const auto styled = styles.characterWord(characterStyle, opcode)) {
            return styled;
        }
        return styles.characterWord(paragraphStyle, opcode);
    };
    std::u16string text;
    const Bytes& bytes = m_binary.wordDocument;
    // Steps by the piece's character width over the run's bytes and stops before a partial
    // character; compressed pieces hold one Windows-1252 byte a character, the others UTF-16LE
    // units.
    for (std::uint32_t fc = run.fcBegin; fc + piece.bytesPerCharacter() <= run.fcEnd; fc += piece.bytesPerCharacter()) {
        text.push_back(piece.compressed ? fromWindows1252(bytes[fc]) : char16_t(u16(&bytes[fc])));
    }
    const docx::RunScripts scripts = docx::scriptsOfText(utf8Of(text));
    RunText result;
    // The ASCII face slot, or the style sheet's default ASCII face, decides whether the run counts
    // as using a symbol face.
    result.symbolFace = m_binary.fonts.isSymbolFace(property(sprm::CRgFtc0).value_or(styles.defaultAsciiFace()));
    // Complex script if the text has such characters or the run's bidi or complex-script property
    // resolves to 1.
    result.complexScript = scripts.complexScript || property(sprm::CFBiDi).value_or(0) == 1 ||
                           property(sprm::CFComplexScripts).value_or(0) == 1;
    result.eastAsian = scripts.eastAsian;
    return result;
}

docx::Result<WordBinary> DocDocument::written()
{
    // Works on copies, so m_binary keeps the edited runs unchanged whether or not writing
    // succeeds.
    Bytes wordDocument = m_binary.wordDocument;
    Bytes table = m_binary.table;
    Fib fib = m_binary.fib;
    CharacterRuns runs = m_binary.runs;
    const CharacterRuns::Packed packed = runs.pack();
    if (packed.pages.empty()) {
        return docx::Result<WordBinary>::failure("the document has no character properties");
    }
    // Existing page numbers are reused in order; numbers beyond the packed page count are dropped.
    std::vector<std::uint32_t> numbers = runs.pageNumbers();
    numbers.resize(std::min(numbers.size(), packed.pages.size()));
    for (std::size_t i = 0; i < packed.pages.size(); ++i) {
        // Each further page goes at the end: the stream is padded to a page boundary, the page
        // number is that offset over pageSize, and one page is added; with a page size of 512,
        // 10000 bytes pad to 10240, page 20, then grow to 10752.
        if (i == numbers.size()) {
            wordDocument.resize((wordDocument.size() + pageSize - 1) / pageSize * pageSize);
            numbers.push_back(static_cast<std::uint32_t>(wordDocument.size() / pageSize));
            wordDocument.resize(wordDocument.size() + pageSize);
        }
        std::ranges::copy(packed.pages[i], wordDocument.begin() + std::ptrdiff_t(numbers[i] * pageSize));
    }
    const Bytes bins = binTable(packed.firstFcs, numbers);
    std::uint32_t binsAt = fib.fc(FcLcb::PlcfBteChpx);
    // The new bin table overwrites the old one when it fits the old length, otherwise it goes at
    // the end of the table stream; the FIB records its place and size either way.
    if (bins.size() > fib.lcb(FcLcb::PlcfBteChpx)) {
        binsAt = static_cast<std::uint32_t>(table.size());
        table.insert(table.end(), bins.begin(), bins.end());
    } else {
        std::ranges::copy(bins, table.begin() + binsAt);
    }
    fib.setFcLcb(wordDocument, FcLcb::PlcfBteChpx, binsAt, static_cast<std::uint32_t>(bins.size()));
    // The font table is rewritten only when fonts changed, and then always at the end of the table
    // stream.
    if (m_binary.fonts.changed()) {
        const Bytes fonts = m_binary.fonts.bytes();
        fib.setFcLcb(wordDocument, FcLcb::SttbfFfn, static_cast<std::uint32_t>(table.size()),
                     static_cast<std::uint32_t>(fonts.size()));
        table.insert(table.end(), fonts.begin(), fonts.end());
    }
    // CbMac is raised to the stream's new length, never lowered.
    if (wordDocument.size() > static_cast<std::uint32_t>(fib.longValue(FibLong::CbMac))) {
        fib.setLong(wordDocument, FibLong::CbMac, static_cast<std::int32_t>(wordDocument.size()));
    }
    // The first-page and page-count fields are updated only when the FIB's count was nonzero.
    if (fib.longValue(FibLong::CpnBteChp) != 0) {
        fib.setLong(wordDocument, FibLong::PnChpFirst, static_cast<std::int32_t>(numbers.front()));
        fib.setLong(wordDocument, FibLong::CpnBteChp, static_cast<std::int32_t>(numbers.size()));
    }
    // Reading the new streams back parses them as an open would and gives result the binary to
    // check.
    return WordBinary::read(std::move(wordDocument), std::move(table), m_binary.tableName);
}

docx::Result<cfb::Bytes> DocDocument::result()
{
    using Failed = docx::Result<cfb::Bytes>;
    // Each stage's failure comes back as a message: writing and reading back, the check against
    // the opened binary and text, building the container, then the container check.
    auto changed = written();
    if (!changed) {
        return Failed::failure("the result could not be read back: " + changed.description());
    }
    if (const docx::Status checked = checkWordBinary(m_binary, m_sourceText, *changed); !checked) {
        return Failed::failure(checked);
    }
    // Only the two rewritten streams are passed, by name, to the container.
    auto file =
        m_container.withStreams({{"WordDocument", changed->wordDocument}, {changed->tableName, changed->table}});
    if (!file) {
        return Failed::failure(file);
    }
    if (const docx::Status checked = checkContainer(m_container, *file, *changed); !checked) {
        return Failed::failure(checked);
    }
    return file;
}

docx::Status DocDocument::saveAs(const std::string& path)
{
    // The file name is used only in the failure message.
    const std::string name = docx::utf8FromPath(docx::pathFromUtf8(path).filename());
    auto bytes = result();
    if (!bytes) {
        return docx::Status::failure("\"" + name + "\" cannot be saved: " + bytes.description() + ".");
    }
    // The source path goes to replaceFile along with the target path and the bytes.
    return docx::replaceFile(docx::pathFromUtf8(path),
                             std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()),
                             docx::pathFromUtf8(m_sourcePath));
}

} // namespace doc
