/*
 * Carries out Word operations on a DocxDocument. Frames are addressed by zero-based index into the
 * document's frame list, shapes are reported by their type, and formatting replacement is routed
 * to the story the caller picked.
 */
#include "engine/docx/automation/DocxEditable.h"

#include "engine/word/WordApi.h"

namespace docx {

// The index is zero-based, but the message counts from one: index 2 in a two-frame list reports
// frame number 3.
const FrameInfo& DocxEditable::frame(std::size_t index)
{
    const FrameList& frames = m_document->frames();
    if (index >= frames.size()) {
        throw word::Error("The document has no frame number " + std::to_string(index + 1) + ".");
    }
    return frames[index];
}

bool DocxEditable::frameLiesInTable(std::size_t index)
{
    // True when the frame's table handle is set.
    return static_cast<bool>(frame(index).table);
}

void DocxEditable::makeFrameTableInline(std::size_t index)
{
    const FrameInfo& info = frame(index);
    // Throws instead of doing nothing, so a caller learns that the frame is not in a table.
    if (!info.table) {
        throw word::Error("The frame does not lie in a table.");
    }
    m_document->makeTableInline(info.table);
}

void DocxEditable::removeFrame(std::size_t index)
{
    const FrameInfo info = frame(index); // the removal changes the list
    m_document->removeFrame(info);
}

std::vector<int> DocxEditable::shapeTypes()
{
    std::vector<int> types;
    // One type per shape, in the order shapes() lists them.
    for (const ShapeInfo& shape : m_document->shapes()) {
        types.push_back(shape.type);
    }
    return types;
}

void DocxEditable::replaceFormatting(const StoryChoice& story, std::optional<int> findHalfPoints,
                                     const FontChange& change)
{
    switch (story.kind) {
    case word::StoryKind::Main:
        // The main story has its own entry point; the other stories are first resolved to a story
        // object and passed to replaceFormatting.
        m_document->replaceFormattingInMainStory(findHalfPoints, change);
        return;
    case word::StoryKind::Header:
    // Header and Footer share this path; headerFooter() picks which one.
    case word::StoryKind::Footer:
        m_document->replaceFormatting(m_document->headerFooterStory(story.headerFooter()), findHalfPoints, change);
        return;
    case word::StoryKind::TextBox:
        // An out-of-range shape index changes nothing and does not throw, unlike an out-of-range
        // frame index.
        if (const std::vector<ShapeInfo>& shapes = m_document->shapes(); story.shapeIndex < shapes.size()) {
            m_document->replaceFormatting(m_document->textBoxStory(shapes[story.shapeIndex]), findHalfPoints, change);
        }
        return;
    }
}

} // namespace docx
