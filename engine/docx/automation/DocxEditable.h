/*
 * Adapts a DocxDocument to the EditableDocument interface. It owns the document and forwards most
 * calls unchanged, adding index checks for frames and story selection for formatting replacement.
 * frameCount and the frame methods read the document's frame list on each call.
 */
#pragma once

#include "engine/docx/automation/EditableDocument.h"
#include "engine/docx/document/DocxDocument.h"

#include <memory>

namespace docx {

// A word-processing package as the Word operations drive it.
class DocxEditable : public EditableDocument {
public:
    // Takes ownership; the document must not be null, since every method dereferences it.
    explicit DocxEditable(std::unique_ptr<DocxDocument> document) : m_document(std::move(document)) {}

    const std::string& fileName() const override { return m_document->fileName(); }
    int viewType() const override { return m_document->viewType(); }
    int protectionType() const override { return m_document->protectionType(); }
    bool protectionHasPassword() const override { return m_document->protectionHasPassword(); }
    void unprotect() override { m_document->unprotect(); }
    // The size of the current frame list, which removeFrame changes.
    std::size_t frameCount() override { return m_document->frames().size(); }
    bool frameLiesInTable(std::size_t index) override;
    void makeFrameTableInline(std::size_t index) override;
    void removeFrame(std::size_t index) override;
    std::vector<int> shapeTypes() override;
    void replaceFormatting(const StoryChoice& story, std::optional<int> findHalfPoints,
                           const FontChange& change) override;
    Status saveAs(const std::string& path) override { return m_document->saveAs(path); }

private:
    // Throws word::Error for an index past the end. The returned reference points into the
    // document's frame list.
    const FrameInfo& frame(std::size_t index);

    std::unique_ptr<DocxDocument> m_document;
};

} // namespace docx
