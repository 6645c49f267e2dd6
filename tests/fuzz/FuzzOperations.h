#pragma once

// What the fuzz targets do with a package that opens: every operation the font change
// pass uses, then a save to memory whose result must open again.

#include "engine/docx/DocxDocument.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace fuzzing {

inline docx::PackageLimits limits()
{
    docx::PackageLimits limits;
    limits.maxEntries = 2000;
    limits.maxPartBytes = 32u << 20;
    limits.maxTotalBytes = 64u << 20;
    return limits;
}

inline void removeFrames(docx::DocxDocument& document)
{
    for (int pass = 0; pass < 1000 && !document.frames().empty(); ++pass) {
        const docx::FrameInfo frame = document.frames().front();
        if (frame.table) {
            document.makeTableInline(frame.table);
        } else {
            document.removeFrame(frame);
        }
    }
}

inline void changeFonts(docx::DocxDocument& document)
{
    const docx::FontChange change{std::string("Fuzz Sans"), 27, std::string("336699")};
    document.replaceFormatting(document.mainStory(), 22, change);
    document.applyFontChange(document.mainStory(), change);
    document.applyFontChange(document.headerFooterStory({false, {}}), change);
    document.applyFontChange(document.headerFooterStory({true, "first"}), change);
    for (const docx::ShapeInfo& shape : document.shapes()) {
        if (shape.type == docx::shape_type::textBox) {
            document.replaceFormatting(document.textBoxStory(shape), 27, change);
        }
    }
}

inline void exercise(const char* name, std::vector<char> bytes)
{
    docx::DocxDocument document(limits());
    if (!document.openBytes(name, std::move(bytes))) {
        return;
    }
    if (document.protectionType() != -1 && !document.protectionHasPassword()) {
        document.unprotect();
    }
    removeFrames(document);
    changeFonts(document);
    std::vector<char> saved;
    if (!document.saveToMemory(saved)) {
        return;
    }
    docx::DocxDocument reopened(limits());
    if (const docx::Status status = reopened.openBytes("saved.docx", std::move(saved)); !status) {
        std::fprintf(stderr, "the saved result does not reopen: %s\n", status.description().c_str());
        std::abort();
    }
}

} // namespace fuzzing
