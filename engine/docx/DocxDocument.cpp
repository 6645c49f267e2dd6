#include "engine/docx/DocxDocument.h"

#include "engine/docx/BodyText.h"
#include "engine/docx/PosixFile.h"
#include "engine/docx/FileKind.h"
#include "engine/docx/Relationships.h"
#include "engine/docx/TreeWalk.h"
#include "engine/docx/ValueText.h"
#include "engine/word/WordApi.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <set>
#include <stdexcept>
#include <sys/stat.h>
#include <system_error>
#include <tuple>
#include <unistd.h>
#include <unordered_set>

namespace docx {

namespace {

std::string fileTypeText(mode_t mode)
{
    if (S_ISDIR(mode)) {
        return "a folder";
    }
    if (S_ISFIFO(mode)) {
        return "a named pipe";
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return "a device";
    }
    if (S_ISSOCK(mode)) {
        return "a socket";
    }
    return "a special file";
}

std::string baseName(const std::string& path)
{
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// O_NONBLOCK keeps the open itself from waiting for a writer when the path is a named
// pipe; anything but a regular file is refused before a byte is read.
Status readFile(const std::string& path, std::uint64_t maxBytes, std::vector<char>& bytes)
{
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.get() < 0) {
        return Status::failure(errnoText());
    }
    struct stat status {};
    if (::fstat(file.get(), &status) != 0) {
        return Status::failure(errnoText());
    }
    if (!S_ISREG(status.st_mode)) {
        return Status::failure("it is " + fileTypeText(status.st_mode) + ", not a regular file");
    }
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(file.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return Status::failure(errnoText());
        }
        if (got == 0) {
            return Status::success();
        }
        if (bytes.size() + static_cast<std::size_t>(got) > maxBytes) {
            return Status::failure("the file is larger than " + std::to_string(maxBytes) + " bytes");
        }
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
}

bool isWordMainContentType(std::string_view type)
{
    static constexpr std::string_view wordTypes[] = {
        "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml",
        "application/vnd.ms-word.document.macroEnabled.main+xml",
        "application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml",
        "application/vnd.ms-word.template.macroEnabledTemplate.main+xml",
    };
    for (std::string_view wordType : wordTypes) {
        if (type == wordType) {
            return true;
        }
    }
    return false;
}

// w:view as Word's View.Type; print layout also for "none" and when nothing is saved.
constexpr std::pair<std::string_view, int> viewTypes[] = {
    {"normal", word::wdNormalView}, {"outline", word::wdOutlineView}, {"masterPages", word::wdMasterView},
    {"web", word::wdWebView},       {"print", word::wdPrintView},
};

} // namespace

DocxDocument::DocxDocument(PackageLimits limits, std::size_t streamBodiesFrom)
    : m_limits(limits), m_streamBodiesFrom(streamBodiesFrom), m_package(limits)
{
}

Status DocxDocument::failure(const std::string& reason) const
{
    return Status::failure("\"" + m_fileName + "\" cannot be opened: " + reason + ".");
}

Status DocxDocument::open(const std::string& path)
{
    m_fileName = baseName(path);
    m_sourcePath = path;
    std::vector<char> bytes;
    if (Status read = readFile(path, m_limits.maxFileBytes, bytes); !read) {
        return failure(read.description());
    }
    return openBytes(m_fileName, std::move(bytes));
}

Status DocxDocument::openBytes(const std::string& fileName, std::vector<char> bytes)
{
    m_fileName = fileName;
    const FileKind kind = sniffFileKind(std::string_view(bytes.data(), bytes.size()));
    if (kind != FileKind::Zip) {
        return failure(notAPackageReason(kind));
    }
    if (Status opened = m_package.open(std::move(bytes)); !opened) {
        return failure(opened.description());
    }
    if (Status loaded = load(); !loaded) {
        return failure(loaded.description());
    }
    return Status::success();
}

Status DocxDocument::loadPart(const std::string& partName, LoadedPart*& loaded)
{
    loaded = nullptr;
    const std::optional<std::size_t> index = m_package.findEntry(partName);
    if (!index) {
        return Status::failure("part " + partName + " is missing");
    }
    if ((loaded = findLoaded(*index))) {
        return Status::success();
    }
    std::string contents;
    if (Status read = readPart(*index, contents); !read) {
        return read;
    }
    return parsePart(*index, std::move(contents), loaded);
}

DocxDocument::LoadedPart* DocxDocument::findLoaded(std::size_t index)
{
    const auto existing = m_parts.find(index);
    return existing == m_parts.end() ? nullptr : &existing->second;
}

Status DocxDocument::readPart(std::size_t index, std::string& contents)
{
    if (Status read = m_package.read(index, contents); !read) {
        return read;
    }
    if (static_cast<std::uint64_t>(std::count(contents.begin(), contents.end(), '<')) > m_limits.maxPartTags) {
        return Status::failure("part " + m_package.entryName(index) + " holds more than " +
                               std::to_string(m_limits.maxPartTags) + " XML tags");
    }
    return Status::success();
}

Status DocxDocument::parsePart(std::size_t index, std::string contents, LoadedPart*& loaded)
{
    auto xml = std::make_unique<XmlPart>(m_package.entryName(index), index);
    const bool mayDeclare = mayDeclareBelowRoot(contents);
    if (Status parsed = xml->parse(std::move(contents)); !parsed) {
        return parsed;
    }
    LoadedPart& part = m_parts[index];
    part.names = Names(xml->root(), mayDeclare);
    part.xml = std::move(xml);
    loaded = &part;
    return Status::success();
}

// A large main part is parsed without its body's content where the body allows it.
Status DocxDocument::loadMainPart(const std::string& partName)
{
    const std::size_t index = *m_package.findEntry(partName);
    std::string contents;
    if (Status read = readPart(index, contents); !read) {
        return read;
    }
    std::string skeleton;
    if (contents.size() >= m_streamBodiesFrom) {
        m_streamed = StreamedBody::split(contents, skeleton);
    }
    if (!m_streamed) {
        return parsePart(index, std::move(contents), m_main);
    }
    if (Status parsed = parsePart(index, std::move(skeleton), m_main); !parsed) {
        // The whole part's parse says what is wrong, and where.
        contents = m_streamed->takeText();
        m_streamed.reset();
        return parsePart(index, std::move(contents), m_main);
    }
    return Status::success();
}

// The body element, and the sections' header and footer references in it.
Status DocxDocument::readBody(const std::string& mainName)
{
    m_body = m_main->names.child(m_main->xml->root(), "body");
    if (m_streamed && !readStreamedBody()) {
        if (Status parsed = materializeBody(); !parsed) {
            return parsed;
        }
    }
    const Names& names = m_main->names;
    if (!names.is(m_main->xml->root(), Ns::W, "document") || !m_body) {
        return Status::failure("its main part " + mainName + " is not a word-processing document body");
    }
    if (!m_streamed) {
        collectSectionReferences(m_body, names);
    }
    return Status::success();
}

// Whether the body can stay text: the skeleton's body is the marker alone, the root
// binds WordprocessingML to a prefix (so new attributes never need a declaration on
// it), and no piece binds our namespaces anew. Every piece is parsed here so that a
// damaged body fails the open; the whole part's parse then says what is wrong, and where.
bool DocxDocument::readStreamedBody()
{
    if (!StreamedBody::isMarkerBody(m_body) || !m_main->names.rootBindsPrefix(Ns::W) ||
        m_main->xml->encoding() != pugi::encoding_utf8) {
        return false;
    }
    const Status read = m_streamed->forEachPiece(
        m_main->xml->name(), m_main->names, [&](pugi::xml_node fragment, const Names& names) {
            if (names.hasInnerBindings()) {
                return Status::failure("a piece binds our namespaces anew");
            }
            collectSectionReferences(fragment, names);
            return Status::success();
        });
    if (!read) {
        m_sectionReferences.clear();
    }
    return static_cast<bool>(read);
}

// The streamed body parsed whole after all.
Status DocxDocument::materializeBody()
{
    if (!m_streamed) {
        return Status::success();
    }
    const std::unique_ptr<StreamedBody> streamed = std::move(m_streamed);
    const std::size_t index = m_main->xml->entryIndex();
    if (Status parsed = parsePart(index, streamed->takeText(), m_main); !parsed) {
        return parsed;
    }
    m_body = m_main->names.child(m_main->xml->root(), "body");
    return Status::success();
}

// The main story as a tree (parsed whole if it was streamed), with every change asked
// for so far applied.
void DocxDocument::updateMainStoryTree()
{
    if (Status parsed = materializeBody(); !parsed) {
        throw word::Error(parsed.description());
    }
    const Story story{{m_main->xml.get(), &m_main->names, m_body}};
    applyPendingChanges(story);
    m_pendingMainChanges.clear();
}

std::size_t DocxDocument::applyPendingChanges(const Story& story)
{
    std::size_t changedTargets = 0;
    for (const PendingChange& pending : m_pendingMainChanges) {
        changedTargets += replaceFormatting(story, pending.findHalfPoints, pending.change);
    }
    return changedTargets;
}

// A part that may be absent; a present part that cannot be read still fails the open.
DocxDocument::LoadedPart* DocxDocument::loadOptionalPart(const std::string& partName, Status& status)
{
    if (!m_package.findEntry(partName)) {
        return nullptr;
    }
    LoadedPart* loaded = nullptr;
    status = loadPart(partName, loaded);
    return loaded;
}

Status DocxDocument::load()
{
    Status status;
    LoadedPart* contentTypes = loadOptionalPart("[Content_Types].xml", status);
    if (!status) {
        return status;
    }
    if (!contentTypes) {
        return Status::failure(m_package.findEntry("mimetype")
                                   ? "it is an OpenDocument file, not an Office Open XML package"
                                   : "it is a zip file but not an Office Open XML package (no [Content_Types].xml)");
    }
    LoadedPart* packageRelationships = loadOptionalPart("_rels/.rels", status);
    if (!status) {
        return status;
    }
    std::string mainName;
    if (packageRelationships) {
        for (const Relationship& relationship : readRelationships(*packageRelationships->xml)) {
            if (!relationship.external && relationship.hasType("officeDocument")) {
                mainName = resolveTarget("", relationship.target).value_or("");
                break;
            }
        }
    }
    if (mainName.empty() || !m_package.findEntry(mainName)) {
        return Status::failure("the package has no main document part");
    }
    const std::string contentType = contentTypeOf(*contentTypes->xml, mainName);
    // Some producers type the main part only through the "xml" default; its root decides.
    if (!contentType.empty() && contentType != "application/xml" && !isWordMainContentType(contentType)) {
        return Status::failure("it is not a word-processing document (its main part is " + contentType + ")");
    }
    if (Status loaded = loadMainPart(mainName); !loaded) {
        return loaded;
    }
    if (Status read = readBody(mainName); !read) {
        return read;
    }
    if (Status loaded = loadMainRelationships(m_main->xml->name()); !loaded) {
        return loaded;
    }
    m_styleSheet = StyleSheet(m_styles ? m_styles->xml.get() : nullptr);
    if (m_fontTable) {
        m_symbolFonts = SymbolFonts(m_fontTable->xml->root(), m_fontTable->names);
    }
    readSettings();
    return Status::success();
}

Status DocxDocument::loadMainRelationships(const std::string& mainName)
{
    Status status;
    LoadedPart* relationshipsPart = loadOptionalPart(relationshipsPartName(mainName), status);
    if (!status || !relationshipsPart) {
        return status;
    }
    std::map<std::string, std::string> targetsById;
    for (const Relationship& relationship : readRelationships(*relationshipsPart->xml)) {
        if (relationship.external) {
            continue;
        }
        const std::optional<std::string> target = resolveTarget(mainName, relationship.target);
        if (!target) {
            continue;
        }
        targetsById.emplace(relationship.id, *target);
        LoadedPart** slot = relationship.hasType("styles")      ? &m_styles
                            : relationship.hasType("settings")  ? &m_settings
                            : relationship.hasType("fontTable") ? &m_fontTable
                                                                : nullptr;
        if (slot && !*slot) {
            *slot = loadOptionalPart(*target, status);
            if (!status) {
                return status;
            }
        }
    }
    return loadHeadersAndFooters(targetsById);
}

// The sections below container: the body's own and those closing a paragraph.
void DocxDocument::collectSectionReferences(pugi::xml_node container, const Names& names)
{
    walkElements(container, [&](pugi::xml_node node) {
        const std::string_view local = names.local(node, Ns::W);
        if (local == "sectPr") {
            const pugi::xml_node parent = node.parent();
            if (parent == container || names.is(parent, Ns::W, "pPr")) {
                for (pugi::xml_node reference : node.children()) {
                    const std::string_view kind = names.local(reference, Ns::W);
                    if (kind == "headerReference" || kind == "footerReference") {
                        m_sectionReferences.push_back({kind == "footerReference",
                                                       names.attribute(reference, "type").value(),
                                                       names.attribute(reference, "id", Ns::R).value()});
                    }
                }
            }
            return false;
        }
        return local != "r" && local != "tbl" && local != "txbxContent" && local != "rPr" && local != "pPrChange";
    });
}

// Every header and footer part a section references, each once, in order of reference.
Status DocxDocument::loadHeadersAndFooters(const std::map<std::string, std::string>& targetsById)
{
    std::set<std::tuple<LoadedPart*, bool, std::string>> seen;
    for (const SectionReference& reference : m_sectionReferences) {
        const auto target = targetsById.find(reference.id);
        if (target == targetsById.end()) {
            continue;
        }
        Status status;
        LoadedPart* part = loadOptionalPart(target->second, status);
        if (!status) {
            return status;
        }
        const std::string type = reference.type.empty() ? "default" : reference.type;
        if (part && seen.insert({part, reference.footer, type}).second) {
            m_headersFooters.push_back({part, reference.footer, type});
        }
    }
    return Status::success();
}

void DocxDocument::readSettings()
{
    if (!m_settings) {
        return;
    }
    const Names& names = m_settings->names;
    m_protection = Protection(m_settings->xml->root(), names);
    if (pugi::xml_node view = names.child(m_settings->xml->root(), "view")) {
        m_viewType = lookUp(viewTypes, names.attribute(view, "val").value(), word::wdPrintView);
    }
}

Package::Replacements DocxDocument::changedParts()
{
    if (!m_streamed) {
        updateMainStoryTree();
    }
    Package::Replacements replaced;
    for (const auto& [index, part] : m_parts) {
        if (part.xml->changed()) {
            replaced.entries.insert(index);
        }
    }
    replaced.write = [this](std::size_t index, std::string& contents) {
        if (m_streamed && index == m_main->xml->entryIndex()) {
            return writeStreamedMainPart(contents);
        }
        m_parts.at(index).xml->serialize(contents);
        return true;
    };
    return replaced;
}

// The streamed body's pieces take the changes in the order they were asked for. False
// when no change found anything to change: the part stays as it was, as a tree's would.
bool DocxDocument::writeStreamedMainPart(std::string& out)
{
    std::size_t changedTargets = 0;
    const auto change = [&](pugi::xml_node fragment, const Names& names) {
        changedTargets += applyPendingChanges({{m_main->xml.get(), &names, fragment}});
    };
    if (Status written = m_streamed->write(*m_main->xml, m_main->names, change, out); !written) {
        // Every piece was parsed when the document opened.
        throw std::logic_error(written.description());
    }
    return changedTargets > 0;
}

Status DocxDocument::saveAs(const std::string& path)
{
    if (Status saved = m_package.saveAs(path, changedParts(), m_sourcePath); !saved) {
        return Status::failure("\"" + path + "\" cannot be saved: " + saved.description() + ".");
    }
    return Status::success();
}

Status DocxDocument::saveToMemory(std::vector<char>& bytes)
{
    return m_package.saveToMemory(changedParts(), bytes);
}

Story DocxDocument::mainStory()
{
    updateMainStoryTree();
    return {{m_main->xml.get(), &m_main->names, m_body}};
}

Story DocxDocument::headerFooterStory(const HeaderFooterFilter& filter) const
{
    Story story;
    std::set<const LoadedPart*> seen;
    for (const HeaderFooterPart& reference : m_headersFooters) {
        if (reference.footer != filter.footer || (!filter.type.empty() && reference.type != filter.type)) {
            continue;
        }
        if (seen.insert(reference.part).second) {
            story.push_back({reference.part->xml.get(), &reference.part->names, reference.part->xml->root()});
        }
    }
    return story;
}

Story DocxDocument::textBoxStory(const ShapeInfo& shape) const
{
    Story story;
    for (pugi::xml_node root : shape.textRoots) {
        story.push_back({m_main->xml.get(), &m_main->names, root});
    }
    return story;
}

int DocxDocument::effectiveHalfPoints(const FormatTarget& target)
{
    const Names& names = *target.names;
    const pugi::xml_node rPr = target.paragraphMark ? paragraphMarkProperties(target.owner, names, false)
                                                    : runProperties(target.owner, names, false);
    return m_styleSheet.effectiveHalfPoints(rPr, target.paragraph, target.table, names);
}

void DocxDocument::applyFontChange(const Story& story, const FontChange& change)
{
    replaceFormatting(story, std::nullopt, change);
}

void DocxDocument::replaceFormattingInMainStory(std::optional<int> findHalfPoints, const FontChange& change)
{
    if (change.empty()) {
        return;
    }
    if (m_streamed) {
        m_main->xml->markChanged();
    }
    // Changes to every run, one after another, add up to one: each property is set on
    // its own, and the later value of a property wins.
    if (!findHalfPoints && !m_pendingMainChanges.empty() && !m_pendingMainChanges.back().findHalfPoints) {
        FontChange& merged = m_pendingMainChanges.back().change;
        merged.name = change.name ? change.name : merged.name;
        merged.halfPoints = change.halfPoints ? change.halfPoints : merged.halfPoints;
        merged.color = change.color ? change.color : merged.color;
        return;
    }
    m_pendingMainChanges.push_back({findHalfPoints, change});
}

std::size_t DocxDocument::replaceFormatting(const Story& story, std::optional<int> findHalfPoints,
                                            const FontChange& change)
{
    if (change.empty()) {
        return 0;
    }
    std::vector<FormatTarget> targets = collectFormatTargets(story);
    if (findHalfPoints) {
        // Decide every match before changing anything.
        std::erase_if(targets,
                      [&](const FormatTarget& target) { return effectiveHalfPoints(target) != *findHalfPoints; });
    }
    for (const FormatTarget& target : targets) {
        // The slots decide only where a new name goes.
        const FontSlots slots = change.name ? fontSlotsOf(target) : FontSlots();
        const Names& names = *target.names;
        const pugi::xml_node rPr = target.paragraphMark ? paragraphMarkProperties(target.owner, names, true)
                                                        : runProperties(target.owner, names, true);
        docx::applyFontChange(rPr, change, names, slots);
        target.part->markChanged();
    }
    return targets.size();
}

// From the run's direct formatting and text: its rFonts name a symbol font in a Latin
// slot, its properties or letters make it complex script.
FontSlots DocxDocument::fontSlotsOf(const FormatTarget& target) const
{
    const Names& names = *target.names;
    const pugi::xml_node rPr = target.paragraphMark ? paragraphMarkProperties(target.owner, names, false)
                                                    : runProperties(target.owner, names, false);
    const pugi::xml_node fonts = names.child(rPr, "rFonts");
    FontSlots slots;
    slots.symbolFont = m_symbolFonts.contains(names.attribute(fonts, "ascii").value()) ||
                       m_symbolFonts.contains(names.attribute(fonts, "hAnsi").value());
    slots.complexScript = isComplexScriptRun(target.paragraphMark ? pugi::xml_node() : target.owner, rPr, names);
    return slots;
}

const FrameList& DocxDocument::frames()
{
    if (!m_frames && m_streamed && !m_streamed->contentMentions("framePr")) {
        m_frames.emplace(); // a paragraph in a frame says so in its w:framePr
    }
    if (!m_frames) {
        updateMainStoryTree();
        m_frames = findFrames(m_body, m_main->names);
    }
    return *m_frames;
}

// Drops the frames that started at these paragraphs. They lie together in document
// order, and the removal loop takes the first frame each time, so this stays cheap
// even for thousands of frames.
void DocxDocument::forgetFrames(const std::vector<pugi::xml_node>& paragraphs)
{
    if (!m_frames || paragraphs.empty()) {
        return;
    }
    std::unordered_set<pugi::xml_node_struct*> gone;
    for (pugi::xml_node paragraph : paragraphs) {
        gone.insert(paragraph.internal_object());
    }
    const auto isGone = [&](const FrameInfo& frame) {
        return gone.count(frame.paragraphs.front().internal_object()) != 0;
    };
    const auto first = std::find_if(m_frames->begin(), m_frames->end(), isGone);
    const auto last = std::find_if_not(first, m_frames->end(), isGone);
    m_frames->erase(first, last);
}

void DocxDocument::removeFrame(const FrameInfo& frame)
{
    removeFrameFormatting(frame, m_main->names);
    m_main->xml->markChanged();
    forgetFrames({frame.paragraphs.front()});
}

void DocxDocument::makeTableInline(pugi::xml_node table)
{
    forgetFrames(docx::makeTableInline(table, m_main->names));
    m_main->xml->markChanged();
}

const std::vector<ShapeInfo>& DocxDocument::shapes()
{
    if (!m_shapes && m_streamed && !m_streamed->contentMentions("txbxContent")) {
        m_shapes = shapesOfStreamedBody();
    }
    if (!m_shapes) {
        updateMainStoryTree();
        m_shapes = findShapes(m_body, m_main->names);
    }
    return *m_shapes;
}

// Shapes without text, counted piece by piece: the pass asks only their number and
// types, and a text box story of none is empty.
std::vector<ShapeInfo> DocxDocument::shapesOfStreamedBody() const
{
    std::vector<ShapeInfo> shapes;
    const Status read = m_streamed->forEachPiece(
        m_main->xml->name(), m_main->names, [&](pugi::xml_node fragment, const Names& names) {
            for (ShapeInfo& shape : findShapes(fragment, names)) {
                shape.node = {}; // its piece's tree goes with the piece
                shapes.push_back(std::move(shape));
            }
            return Status::success();
        });
    if (!read) {
        // Every piece was parsed when the document opened.
        throw std::logic_error(read.description());
    }
    return shapes;
}

// Lifted for this session only: settings.xml is left as it was, so the saved result is
// protected as the source was (a form stays a form to fill in).
void DocxDocument::unprotect()
{
    m_protectionLifted = true;
}

} // namespace docx
