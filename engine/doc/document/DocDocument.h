#pragma once

#include "engine/doc/container/CompoundFile.h"
#include "engine/doc/document/RunChange.h"
#include "engine/doc/document/WordBinary.h"
#include "engine/docx/automation/EditableDocument.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace doc {

// An opened Word 97-2003 document (Word 97 or later): changes are made on its
// character runs in memory, and saveAs patches the compound file in place, after the
// result has been read back and checked.
class DocDocument : public docx::EditableDocument {
public:
    // Fails (word::Error) when the file cannot be read, and with word::Unsupported when
    // it holds what this engine cannot change faithfully.
    static std::unique_ptr<DocDocument> open(const std::string& path);
    static std::unique_ptr<DocDocument> openBytes(const std::string& fileName, cfb::Bytes bytes,
                                                  const std::string& sourcePath = {});

    const std::string& fileName() const override { return m_fileName; }
    int viewType() const override;
    int protectionType() const override;
    bool protectionHasPassword() const override { return true; }
    void unprotect() override {}
    std::size_t frameCount() override { return 0; }
    bool frameLiesInTable(std::size_t index) override;
    void makeFrameTableInline(std::size_t index) override;
    void removeFrame(std::size_t index) override;
    std::vector<int> shapeTypes() override;
    void replaceFormatting(const docx::StoryChoice& story, std::optional<int> findHalfPoints,
                           const docx::FontChange& change) override;
    docx::Status saveAs(const std::string& path) override;

    // The whole result file, checked.
    docx::Result<cfb::Bytes> result();

private:
    DocDocument(std::string fileName, std::string sourcePath, cfb::CompoundFile container, WordBinary binary);

    std::vector<Span> storySpans(const docx::StoryChoice& story) const;
    RunChange resolve(const docx::FontChange& change);
    void changeSpan(Span cps, std::optional<int> findHalfPoints, const RunChange& change);
    void changeBytes(const Piece& piece, Span fcs, std::optional<int> findHalfPoints, const RunChange& change);
    const Paragraph* paragraphAt(std::uint32_t fc) const;
    int effectiveHalfPoints(const CharacterRun& run, std::uint16_t paragraphStyle) const;
    RunText textOf(const CharacterRun& run, const Piece& piece, std::uint16_t paragraphStyle) const;
    bool isEastAsianFace(std::uint16_t face) const;
    docx::Result<WordBinary> written();

    std::string m_fileName;
    std::string m_sourcePath;
    cfb::CompoundFile m_container;
    WordBinary m_binary;
    std::u16string m_sourceText; // every story, for the check
};

} // namespace doc
