#include "engine/docx/document/DocxDocument.h"

#include "engine/docx/package/FileKind.h"
#include "engine/docx/package/Relationships.h"
#include "engine/docx/platform/FileRead.h"
#include "engine/docx/xml/BodyMarkup.h"
#include "engine/shared/TreeWalk.h"
#include "engine/shared/ValueText.h"
#include "engine/word/WordApi.h"

#include <algorithm>
#include <limits>
#include <set>
#include <stdexcept>
#include <system_error>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

namespace docx {

namespace {

std::string baseName(const std::string& path)
{
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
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

// A w:compat/w:compatSetting of settings.xml, by its w:name.
bool compatSettingIsOn(pugi::xml_node settingsRoot, const Names& names, std::string_view settingName)
{
    for (pugi::xml_node setting : names.child(settingsRoot, "compat").children()) {
        if (names.is(setting, Ns::W, "compatSetting") && names.attribute(setting, "name").value() == settingName) {
            return isOn(names.attribute(setting, "val").value());
        }
    }
    return false;
}

// The word processor reads the first mc:Choice it understands; ours is the first.
bool isFirstChoice(pugi::xml_node choice, const Names& names)
{
    for (pugi::xml_node sibling = choice.previous_sibling(); sibling; sibling = sibling.previous_sibling()) {
        if (names.is(sibling, Ns::Mc, "Choice")) {
            return false;
        }
    }
    return true;
}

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
    Result<std::vector<char>> bytes = platform::readRegularFile(path, m_limits.maxFileBytes);
    if (!bytes) {
        return failure(bytes.description());
    }
    return openBytes(m_fileName, std::move(*bytes));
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

Result<DocxDocument::LoadedPart*> DocxDocument::loadPart(const std::string& partName)
{
    const std::optional<std::size_t> index = m_package.findEntry(partName);
    if (!index) {
        return Result<LoadedPart*>::failure("part " + partName + " is missing");
    }
    if (LoadedPart* loaded = findLoaded(*index)) {
        return loaded;
    }
    Result<std::string> contents = readPart(*index);
    if (!contents) {
        return Result<LoadedPart*>::failure(contents);
    }
    return parsePart(*index, std::move(*contents));
}

DocxDocument::LoadedPart* DocxDocument::findLoaded(std::size_t index)
{
    const auto existing = m_parts.find(index);
    return existing == m_parts.end() ? nullptr : &existing->second;
}

Result<std::string> DocxDocument::readPart(std::size_t index)
{
    Result<std::string> contents = m_package.read(index);
    if (contents &&
        static_cast<std::uint64_t>(std::count(contents->begin(), contents->end(), '<')) > m_limits.maxPartTags) {
        return Result<std::string>::failure("part " + m_package.entryName(index) + " holds more than " +
                                            std::to_string(m_limits.maxPartTags) + " XML tags");
    }
    return contents;
}

Result<DocxDocument::LoadedPart*> DocxDocument::parsePart(std::size_t index, std::string contents)
{
    auto xml = std::make_unique<XmlPart>(m_package.entryName(index), index);
    const bool mayDeclare = mayDeclareBelowRoot(contents);
    if (Status parsed = xml->parse(std::move(contents)); !parsed) {
        return Result<LoadedPart*>::failure(parsed);
    }
    LoadedPart& part = m_parts[index];
    part.names = Names(xml->root(), mayDeclare);
    part.xml = std::move(xml);
    return &part;
}

Status DocxDocument::parseMainPart(std::size_t index, std::string contents)
{
    Result<LoadedPart*> parsed = parsePart(index, std::move(contents));
    if (!parsed) {
        return Status::failure(parsed);
    }
    m_main = *parsed;
    return Status::success();
}

// A large main part is parsed without its body's content where the body allows it.
Status DocxDocument::loadMainPart(const std::string& partName)
{
    const std::size_t index = *m_package.findEntry(partName);
    Result<std::string> contents = readPart(index);
    if (!contents) {
        return Status::failure(contents);
    }
    std::string skeleton;
    if (contents->size() >= m_streamBodiesFrom) {
        m_piecewise = PiecewiseBody::split(*contents, skeleton);
    }
    if (!m_piecewise) {
        return parseMainPart(index, std::move(*contents));
    }
    if (Status parsed = parseMainPart(index, std::move(skeleton)); !parsed) {
        // The whole part's parse says what is wrong, and where.
        std::string whole = m_piecewise->takeText();
        m_piecewise.reset();
        return parseMainPart(index, std::move(whole));
    }
    return Status::success();
}

// The body element, and the sections' header and footer references in it.
Status DocxDocument::readBody(const std::string& mainName)
{
    m_body = m_main->names.child(m_main->xml->root(), "body");
    if (m_piecewise && !readPiecewiseBody()) {
        if (Status parsed = materializeBody(); !parsed) {
            return parsed;
        }
    }
    const Names& names = m_main->names;
    if (!names.is(m_main->xml->root(), Ns::W, "document") || !m_body) {
        return Status::failure("its main part " + mainName + " is not a word-processing document body");
    }
    if (!m_piecewise) {
        collectSectionReferences(m_body, names);
    }
    return Status::success();
}

// Whether the body can stay text: the skeleton's body is the marker alone, the root
// binds WordprocessingML to a prefix (so new attributes never need a declaration on
// it), and no piece binds our namespaces anew. Every piece is parsed here so that a
// damaged body fails the open; the whole part's parse then says what is wrong, and where.
bool DocxDocument::readPiecewiseBody()
{
    if (!PiecewiseBody::isMarkerBody(m_body) || !m_main->names.rootBindsPrefix(Ns::W) ||
        m_main->xml->encoding() != pugi::encoding_utf8) {
        return false;
    }
    const Status read =
        m_piecewise->forEachPiece(m_main->xml->name(), m_main->names, [&](pugi::xml_node fragment, const Names& names) {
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

// The piecewise body parsed whole after all.
Status DocxDocument::materializeBody()
{
    if (!m_piecewise) {
        return Status::success();
    }
    const std::unique_ptr<PiecewiseBody> piecewise = std::move(m_piecewise);
    const std::size_t index = m_main->xml->entryIndex();
    if (Status parsed = parseMainPart(index, piecewise->takeText()); !parsed) {
        return parsed;
    }
    m_body = m_main->names.child(m_main->xml->root(), "body");
    return Status::success();
}

// The main story as a tree (parsed whole if it was read piece by piece), with every change asked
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
    m_revisions.startBatch();
    for (const PendingChange& pending : m_pendingMainChanges) {
        changedTargets += replaceFormatting(story, pending.findHalfPoints, pending.change);
    }
    if (m_pendingMainChanges.size() > 1 && m_revisions.batchMadeAny()) {
        renumberRevisions(story);
    }
    return changedTargets;
}

// Revision ids in document order, whether the body is one tree or taken piece by piece.
void DocxDocument::renumberRevisions(const Story& story)
{
    for (const FormatTarget& target : collectFormatTargets(story)) {
        const Names& names = *target.names;
        const pugi::xml_node rPr = target.paragraphMark ? paragraphMarkProperties(target.owner, names, false)
                                                        : runProperties(target.owner, names, false);
        const pugi::xml_node change = names.child(rPr, "rPrChange");
        if (change && m_revisions.madeInBatch(change)) {
            m_revisions.renumber(change, names);
        }
    }
}

// The ids of revisions made now follow every id the loaded parts use.
void DocxDocument::startRevisions()
{
    if (!m_tracksRevisions || m_revisions.active()) {
        return;
    }
    m_revisions = FormatRevisions("Marrowby", m_revisionDate.empty() ? currentDateTime() : m_revisionDate,
                                  largestIdInDocument() + 1);
}

long long DocxDocument::largestIdInDocument() const
{
    long long largest = -1;
    for (const auto& [index, part] : m_parts) {
        largest = std::max(largest, largestId(part.xml->root(), part.names));
    }
    if (m_piecewise) {
        const Status read = m_piecewise->forEachPiece(m_main->xml->name(), m_main->names,
                                                      [&](pugi::xml_node fragment, const Names& names) {
                                                          largest = std::max(largest, largestId(fragment, names));
                                                          return Status::success();
                                                      });
        if (!read) {
            // Every piece was parsed when the document opened.
            throw std::logic_error(read.description());
        }
    }
    return largest;
}

// A part that may be absent (null); a present part that cannot be read still fails the open.
Result<DocxDocument::LoadedPart*> DocxDocument::loadOptionalPart(const std::string& partName)
{
    if (!m_package.findEntry(partName)) {
        return nullptr;
    }
    return loadPart(partName);
}

Status DocxDocument::load()
{
    const Result<LoadedPart*> contentTypesPart = loadOptionalPart("[Content_Types].xml");
    if (!contentTypesPart) {
        return Status::failure(contentTypesPart);
    }
    LoadedPart* contentTypes = *contentTypesPart;
    m_contentTypes = contentTypes;
    if (!contentTypes) {
        return Status::failure(m_package.findEntry("mimetype")
                                   ? "it is an OpenDocument file, not an Office Open XML package"
                                   : "it is a zip file but not an Office Open XML package (no [Content_Types].xml)");
    }
    const Result<LoadedPart*> packageRelationshipsPart = loadOptionalPart("_rels/.rels");
    if (!packageRelationshipsPart) {
        return Status::failure(packageRelationshipsPart);
    }
    LoadedPart* packageRelationships = *packageRelationshipsPart;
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
        m_fontTableFaces = FontTable(m_fontTable->xml.get(), &m_fontTable->names);
    }
    m_styleSheet.setSymbolFonts(&m_symbolFonts);
    readSettings();
    return Status::success();
}

Status DocxDocument::loadMainRelationships(const std::string& mainName)
{
    const Result<LoadedPart*> relationships = loadOptionalPart(relationshipsPartName(mainName));
    if (!relationships || !*relationships) {
        return relationships ? Status::success() : Status::failure(relationships);
    }
    LoadedPart* relationshipsPart = *relationships;
    m_mainRelationships = relationshipsPart;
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
            const Result<LoadedPart*> loaded = loadOptionalPart(*target);
            if (!loaded) {
                return Status::failure(loaded);
            }
            *slot = *loaded;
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
        const Result<LoadedPart*> loaded = loadOptionalPart(target->second);
        if (!loaded) {
            return Status::failure(loaded);
        }
        LoadedPart* part = *loaded;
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
    m_tracksRevisions = isToggleOn(names.child(m_settings->xml->root(), "trackRevisions"), names);
    m_styleSheet.setDefaultParagraphSizeOverridesTableStyle(
        compatSettingIsOn(m_settings->xml->root(), names, "overrideTableStyleFontSizeAndJustification"));
}

Package::Replacements DocxDocument::changedParts()
{
    if (!m_piecewise) {
        updateMainStoryTree();
    }
    Package::Replacements replaced;
    for (const auto& [index, part] : m_parts) {
        if (part.xml->changed()) {
            replaced.entries.insert(index);
        }
    }
    if (m_newFontTable && m_newFontTable->xml->changed()) {
        std::string contents;
        m_newFontTable->xml->serialize(contents);
        replaced.added.emplace_back(m_newFontTable->xml->name(), std::move(contents));
    }
    replaced.write = [this](std::size_t index, std::string& contents) {
        if (m_piecewise && index == m_main->xml->entryIndex()) {
            return writePiecewiseMainPart(contents);
        }
        m_parts.at(index).xml->serialize(contents);
        return true;
    };
    return replaced;
}

// The piecewise body's pieces take the changes in the order they were asked for. False
// when no change found anything to change: the part stays as it was, as a tree's would.
bool DocxDocument::writePiecewiseMainPart(std::string& out)
{
    std::size_t changedTargets = 0;
    const auto change = [&](pugi::xml_node fragment, const Names& names) {
        changedTargets += applyPendingChanges({{m_main->xml.get(), &names, fragment}});
    };
    if (Status written = m_piecewise->write(*m_main->xml, m_main->names, change, out); !written) {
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

Result<std::vector<char>> DocxDocument::saveToMemory()
{
    return m_package.saveToMemory(changedParts());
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
    TablePlaces places;
    return effectiveHalfPoints(target, places);
}

int DocxDocument::effectiveHalfPoints(const FormatTarget& target, TablePlaces& places)
{
    const Names& names = *target.names;
    const pugi::xml_node rPr = target.paragraphMark ? paragraphMarkProperties(target.owner, names, false)
                                                    : runProperties(target.owner, names, false);
    return m_styleSheet.effectiveHalfPoints(rPr, target.paragraph, target.table, names, places);
}

bool DocxDocument::isHidden(const FormatTarget& target)
{
    const Names& names = *target.names;
    const pugi::xml_node rPr = target.paragraphMark ? paragraphMarkProperties(target.owner, names, false)
                                                    : runProperties(target.owner, names, false);
    return m_styleSheet.isHidden(rPr, target.paragraph, names);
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
    startRevisions();
    if (change.name) {
        // Now, not when a piecewise body is written: by then the parts to write are known.
        addFace(*change.name);
    }
    if (m_piecewise) {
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
    startRevisions();
    std::vector<FormatTarget> targets = collectFormatTargets(story);
    if (findHalfPoints) {
        // Decide every match before changing anything. The tables' rows are remembered
        // for this walk only: a piecewise body's next piece reuses this tree's memory.
        // Hidden text is not found, as while the word processor does not show it, nor are
        // field codes, which its search skips while they are hidden behind their results.
        TablePlaces places;
        std::vector<char> found(targets.size());
        for (std::size_t i = 0; i < targets.size(); ++i) {
            found[i] = !isFieldCode(targets[i]) && effectiveHalfPoints(targets[i], places) == *findHalfPoints &&
                       !isHidden(targets[i]);
        }
        followChoices(targets, found);
        std::size_t next = 0;
        std::erase_if(targets, [&](const FormatTarget&) { return found[next++] == 0; });
    }
    if (change.name && !targets.empty()) {
        addFace(*change.name);
    }
    FontChange inEquations = change;
    inEquations.name.reset();
    for (const FormatTarget& target : targets) {
        const Names& names = *target.names;
        // An equation keeps its math face, as the word processor keeps it in math zones.
        const bool equation = names.is(target.owner, Ns::M, "r");
        const FontChange& wanted = equation ? inEquations : change;
        if (wanted.empty()) {
            continue;
        }
        // The slots decide only where a new name goes.
        const FontSlots slots = wanted.name ? fontSlotsOf(target, *wanted.name) : FontSlots();
        const pugi::xml_node rPr = target.paragraphMark ? paragraphMarkProperties(target.owner, names, true)
                                                        : runProperties(target.owner, names, true);
        const bool styleFillsText = wanted.color && m_styleSheet.stylesFillText(rPr, target.paragraph, names);
        m_revisions.recordOldProperties(rPr, names);
        docx::applyFontChange(rPr, wanted, names, slots, styleFillsText);
        target.part->markChanged();
    }
    return targets.size();
}

void DocxDocument::addFace(const std::string& fontName)
{
    if (!m_fontTable && !m_newFontTable) {
        startFontTable();
    }
    m_fontTableFaces.add(fontName);
}

// Beside the main part, named as the word processor names it, linked from the main part
// and typed in [Content_Types].xml. Not where the main part has no relationships part to
// link it from.
void DocxDocument::startFontTable()
{
    if (!m_contentTypes || !m_mainRelationships) {
        return;
    }
    const std::string& mainName = m_main->xml->name();
    const std::string folder = mainName.substr(0, mainName.find_last_of('/') + 1);
    std::string fileName = "fontTable.xml";
    // A name no entry and no content type has: a second Override of one part name
    // makes the package unreadable.
    for (int n = 1; m_package.findEntry(folder + fileName) || hasOverride(*m_contentTypes->xml, folder + fileName);
         ++n) {
        fileName = "fontTable" + std::to_string(n) + ".xml";
    }
    const pugi::xml_node mainRoot = m_main->xml->root();
    const std::string_view prefix = m_main->names.rootPrefix(Ns::W);
    std::string wordNamespace =
        mainRoot.attribute(prefix.empty() ? "xmlns" : ("xmlns:" + std::string(prefix)).c_str()).value();
    if (wordNamespace.empty()) {
        wordNamespace = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
    }
    auto part = std::make_unique<LoadedPart>();
    part->xml = std::make_unique<XmlPart>(folder + fileName, std::numeric_limits<std::size_t>::max());
    const Status parsed = part->xml->parse("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
                                           "<w:fonts xmlns:w=\"" +
                                           wordNamespace + "\"/>");
    if (!parsed) {
        return;
    }
    part->names = Names(part->xml->root());
    part->xml->markChanged();
    addRelationship(*m_mainRelationships->xml, "fontTable", fileName);
    addContentType(*m_contentTypes->xml, folder + fileName,
                   "application/vnd.openxmlformats-officedocument.wordprocessingml.fontTable+xml");
    m_newFontTable = std::move(part);
    m_fontTableFaces = FontTable(m_newFontTable->xml.get(), &m_newFontTable->names);
}

bool DocxDocument::isFieldCode(const FormatTarget& target)
{
    const Names& names = *target.names;
    return !target.paragraphMark && (names.child(target.owner, "instrText") || names.child(target.owner, "fldChar") ||
                                     names.child(target.owner, "delInstrText"));
}

// Text in the Fallback of mc:AlternateContent is another rendering of its Choice's (the
// same text box drawn twice): each of its runs and marks follows the Choice's one in the
// same position, where the two hold as many.
void DocxDocument::followChoices(const std::vector<FormatTarget>& targets, std::vector<char>& found)
{
    struct Renderings {
        std::vector<std::size_t> choice;
        std::vector<std::size_t> fallback;
    };
    std::unordered_map<pugi::xml_node_struct*, Renderings> byAlternate;
    for (std::size_t i = 0; i < targets.size(); ++i) {
        const Names& names = *targets[i].names;
        for (pugi::xml_node node = targets[i].owner.parent(); node; node = node.parent()) {
            if (names.is(node, Ns::Mc, "Choice")) {
                if (isFirstChoice(node, names)) {
                    byAlternate[node.parent().internal_object()].choice.push_back(i);
                }
                break;
            }
            if (names.is(node, Ns::Mc, "Fallback")) {
                byAlternate[node.parent().internal_object()].fallback.push_back(i);
                break;
            }
        }
    }
    for (const auto& [alternate, renderings] : byAlternate) {
        if (renderings.choice.size() == renderings.fallback.size()) {
            for (std::size_t k = 0; k < renderings.choice.size(); ++k) {
                found[renderings.fallback[k]] = found[renderings.choice[k]];
            }
        }
    }
}

// From the run's formatting and text: its rFonts, else its styles', name a symbol font in
// a Latin slot; its properties or letters make it complex script; East Asian letters take
// an East Asian new face (only they need the face's coverage looked up).
FontSlots DocxDocument::fontSlotsOf(const FormatTarget& target, const std::string& newFace)
{
    const Names& names = *target.names;
    const pugi::xml_node rPr = target.paragraphMark ? paragraphMarkProperties(target.owner, names, false)
                                                    : runProperties(target.owner, names, false);
    const pugi::xml_node fonts = names.child(rPr, "rFonts");
    const pugi::xml_attribute ascii = names.attribute(fonts, "ascii");
    const pugi::xml_attribute hAnsi = names.attribute(fonts, "hAnsi");
    FontSlots slots;
    if (ascii || hAnsi || names.attribute(fonts, "asciiTheme") || names.attribute(fonts, "hAnsiTheme")) {
        slots.symbolFont = m_symbolFonts.contains(ascii.value()) || m_symbolFonts.contains(hAnsi.value());
    } else {
        slots.symbolFont = m_styleSheet.stylesGiveSymbolFont(rPr, target.paragraph, names);
    }
    const RunScripts scripts = scriptsOfRun(target.paragraphMark ? pugi::xml_node() : target.owner, rPr, names);
    slots.complexScript = scripts.complexScript;
    // East Asian text: its letters, a run its producer marked so (w:hint), or the mark of
    // a paragraph holding such letters.
    const bool eastAsianText =
        !scripts.complexScript &&
        (scripts.eastAsian || std::string_view(names.attribute(fonts, "hint").value()) == "eastAsia" ||
         (target.paragraphMark && holdsEastAsianText(target.owner, names)));
    slots.eastAsianFace = eastAsianText && m_fontTableFaces.isEastAsianFace(newFace);
    return slots;
}

const FrameList& DocxDocument::frames()
{
    if (!m_frames && m_piecewise && !m_piecewise->contentMentions("framePr")) {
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
    if (!m_shapes && m_piecewise && !m_piecewise->contentMentions("txbxContent")) {
        m_shapes = shapesOfPiecewiseBody();
    }
    if (!m_shapes) {
        updateMainStoryTree();
        m_shapes = findShapes(m_body, m_main->names);
    }
    return *m_shapes;
}

// Shapes without text, counted piece by piece: the pass asks only their number and
// types, and a text box story of none is empty.
std::vector<ShapeInfo> DocxDocument::shapesOfPiecewiseBody() const
{
    std::vector<ShapeInfo> shapes;
    const Status read =
        m_piecewise->forEachPiece(m_main->xml->name(), m_main->names, [&](pugi::xml_node fragment, const Names& names) {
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
