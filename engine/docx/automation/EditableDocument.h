#pragma once

#include "engine/docx/document/StoryChange.h"
#include "engine/shared/Status.h"
#include "engine/word/StoryKind.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace docx {

// A story a change reaches: the main text, the headers or footers of one type (or of
// every type), or the text of one shape.
struct StoryChoice {
    word::StoryKind kind = word::StoryKind::Main;
    std::string headerFooterType; // "default", "first", "even", or empty for every type
    std::size_t shapeIndex = 0;

    HeaderFooterFilter headerFooter() const { return {kind == word::StoryKind::Footer, headerFooterType}; }
};

// What a native engine's opened document offers the Word operations: the selection,
// seek view and find state of NativeApplication end in these declarative calls, so one
// state machine serves every native format. Failures of the calls that return nothing
// throw word::Error.
class EditableDocument {
public:
    virtual ~EditableDocument() = default;

    virtual const std::string& fileName() const = 0;
    // The view the document was saved in, as Word's View.Type.
    virtual int viewType() const = 0;

    virtual int protectionType() const = 0;
    virtual bool protectionHasPassword() const = 0;
    virtual void unprotect() = 0;

    virtual std::size_t frameCount() = 0;
    virtual bool frameLiesInTable(std::size_t index) = 0;
    virtual void makeFrameTableInline(std::size_t index) = 0;
    // Frame.Delete: the frame goes, its text stays.
    virtual void removeFrame(std::size_t index) = 0;

    // Document.Shapes' types (msoTextBox and others), in order.
    virtual std::vector<int> shapeTypes() = 0;

    // Sets the change on every run of the story whose effective size is findHalfPoints,
    // or on all of them when it is unset.
    virtual void replaceFormatting(const StoryChoice& story, std::optional<int> findHalfPoints,
                                   const FontChange& change) = 0;

    virtual Status saveAs(const std::string& path) = 0;
};

} // namespace docx
