#pragma once

#include "engine/docx/document/Frames.h"
#include "engine/docx/document/Protection.h"
#include "engine/docx/document/Revisions.h"
#include "engine/docx/document/RunFormatting.h"
#include "engine/docx/document/Shapes.h"
#include "engine/docx/document/Story.h"
#include "engine/docx/document/StoryChange.h"
#include "engine/docx/package/Package.h"
#include "engine/docx/styles/FontTable.h"
#include "engine/docx/styles/StyleSheet.h"
#include "engine/docx/xml/PiecewiseBody.h"
#include "engine/docx/xml/XmlPart.h"
#include "engine/shared/FontSlots.h"
#include "engine/shared/Names.h"
#include "engine/shared/Status.h"
#include "engine/word/WordApi.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace docx {

// An opened word-processing package: its main document, headers, footers, styles and
// settings, and the operations the font change needs. Changes stay in memory until
// saveAs writes the whole package.
class DocxDocument {
public:
    // Main parts from this size on keep their body as text (see PiecewiseBody).
    static constexpr std::size_t piecewiseBodyFrom = std::size_t(4) << 20;

    explicit DocxDocument(PackageLimits limits = {}, std::size_t streamBodiesFrom = piecewiseBodyFrom);
    DocxDocument(const DocxDocument&) = delete;
    DocxDocument& operator=(const DocxDocument&) = delete;

    // Failures name the file: "report.doc" cannot be opened: <reason>.
    Status open(const std::string& path);
    Status openBytes(const std::string& fileName, std::vector<char> bytes);
    Status saveAs(const std::string& path);
    Result<std::vector<char>> saveToMemory();

    const std::string& fileName() const { return m_fileName; }

    // The main story as a tree (a piecewise body becomes one first).
    Story mainStory();
    Story headerFooterStory(const HeaderFooterFilter& filter) const;
    Story textBoxStory(const ShapeInfo& shape) const;

    // Sets the change on every run and paragraph mark of the story.
    void applyFontChange(const Story& story, const FontChange& change);
    // Sets it on those whose effective size is findHalfPoints (all when unset); answers
    // how many it set it on.
    std::size_t replaceFormatting(const Story& story, std::optional<int> findHalfPoints, const FontChange& change);
    // The same on the main story, applied when the story is next looked at or written:
    // whole-story changes asked for one after another then cost one walk, and a
    // piecewise body takes them piece by piece.
    void replaceFormattingInMainStory(std::optional<int> findHalfPoints, const FontChange& change);
    bool bodyIsPiecewise() const { return m_piecewise != nullptr; }
    int effectiveHalfPoints(const FormatTarget& target);
    const SymbolFonts& symbolFonts() const { return m_symbolFonts; }

    const FrameList& frames();
    void removeFrame(const FrameInfo& frame);
    void makeTableInline(pugi::xml_node table);
    const std::vector<ShapeInfo>& shapes();

    int protectionType() const { return m_protectionLifted ? word::wdNoProtection : m_protection.type(); }
    bool protectionHasPassword() const { return m_protection.hasPassword(); }
    void unprotect();

    // The view the document was saved in (w:view), as Word's View.Type.
    int viewType() const { return m_viewType; }

    // When settings.xml turns on tracking changes (w:trackRevisions), every change records
    // the old properties as a revision. Its date (xsd:dateTime) is the time of the first
    // change unless set.
    void setRevisionDate(std::string date) { m_revisionDate = std::move(date); }

private:
    struct LoadedPart {
        std::unique_ptr<XmlPart> xml;
        Names names;
    };
    struct HeaderFooterPart {
        LoadedPart* part;
        bool footer;
        std::string type;
    };
    // A change to the main story not yet applied.
    struct PendingChange {
        std::optional<int> findHalfPoints;
        FontChange change;
    };
    // A section's w:headerReference or w:footerReference.
    struct SectionReference {
        bool footer;
        std::string type;
        std::string id;
    };

    Status load();
    Result<LoadedPart*> loadPart(const std::string& partName);
    Result<std::string> readPart(std::size_t index);
    LoadedPart* findLoaded(std::size_t index);
    Result<LoadedPart*> parsePart(std::size_t index, std::string contents);
    Status parseMainPart(std::size_t index, std::string contents);
    Status loadMainPart(const std::string& partName);
    Status readBody(const std::string& mainName);
    bool readPiecewiseBody();
    Status materializeBody();
    void updateMainStoryTree();
    std::size_t applyPendingChanges(const Story& story);
    void collectSectionReferences(pugi::xml_node container, const Names& names);
    Result<LoadedPart*> loadOptionalPart(const std::string& partName);
    Status loadMainRelationships(const std::string& mainName);
    Status loadHeadersAndFooters(const std::map<std::string, std::string>& targetsById);
    void readSettings();
    Status failure(const std::string& reason) const;
    Package::Replacements changedParts();
    bool writePiecewiseMainPart(std::string& out);
    std::vector<ShapeInfo> shapesOfPiecewiseBody() const;
    FontSlots fontSlotsOf(const FormatTarget& target, const std::string& newFace);
    int effectiveHalfPoints(const FormatTarget& target, TablePlaces& places);
    bool isHidden(const FormatTarget& target);
    // Gives the font table an entry for a new face; a document without a table gets one,
    // as the word processor writes one on saving.
    void addFace(const std::string& fontName);
    void startFontTable();
    static bool isFieldCode(const FormatTarget& target);
    static void followChoices(const std::vector<FormatTarget>& targets, std::vector<char>& found);
    void forgetFrames(const std::vector<pugi::xml_node>& paragraphs);
    void startRevisions();
    long long largestIdInDocument() const;
    void renumberRevisions(const Story& story);

    std::string m_fileName;
    std::string m_sourcePath; // when opened from a file: its permissions go to the result
    PackageLimits m_limits;
    std::size_t m_streamBodiesFrom;
    Package m_package;
    std::map<std::size_t, LoadedPart> m_parts; // by entry index
    LoadedPart* m_main = nullptr;
    LoadedPart* m_styles = nullptr;
    LoadedPart* m_settings = nullptr;
    LoadedPart* m_fontTable = nullptr;
    LoadedPart* m_contentTypes = nullptr;
    LoadedPart* m_mainRelationships = nullptr;
    // A font table made for a document that had none, written as a new part.
    std::unique_ptr<LoadedPart> m_newFontTable;
    pugi::xml_node m_body;
    std::unique_ptr<PiecewiseBody> m_piecewise; // when set, m_body holds only its marker
    std::vector<PendingChange> m_pendingMainChanges;
    std::vector<SectionReference> m_sectionReferences;
    std::vector<HeaderFooterPart> m_headersFooters;
    StyleSheet m_styleSheet;
    SymbolFonts m_symbolFonts;
    Protection m_protection;
    bool m_protectionLifted = false;
    int m_viewType = word::wdPrintView;
    bool m_tracksRevisions = false;
    std::string m_revisionDate;
    FormatRevisions m_revisions;
    FontTable m_fontTableFaces;
    std::optional<FrameList> m_frames; // kept up to date by the removals, which the pass runs in a loop
    std::optional<std::vector<ShapeInfo>> m_shapes;
};

} // namespace docx
