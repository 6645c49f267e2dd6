#pragma once

// What the fuzz targets do with a package that opens: every operation the font change
// pass uses, then a save to memory whose result must open again. Each input is changed
// twice, with the main part's body as one tree and read piece by piece: both must fail
// alike or save the same bytes.

#include "engine/docx/document/DocxDocument.h"

#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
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
    document.replaceFormattingInMainStory(22, change);
    document.replaceFormattingInMainStory(std::nullopt, {std::string("Fuzz Sans"), std::nullopt, std::nullopt});
    document.replaceFormattingInMainStory(std::nullopt, {std::nullopt, 27, std::string("336699")});
    document.applyFontChange(document.headerFooterStory({false, {}}), change);
    document.applyFontChange(document.headerFooterStory({true, "first"}), change);
    for (const docx::ShapeInfo& shape : document.shapes()) {
        if (shape.type == docx::shape_type::textBox) {
            document.replaceFormatting(document.textBoxStory(shape), 27, change);
        }
    }
}

struct Outcome {
    std::string failure;
    std::vector<char> saved;
};

inline Outcome changeAndSave(const char* name, const std::vector<char>& bytes, std::size_t streamBodiesFrom)
{
    Outcome outcome;
    docx::DocxDocument document(limits(), streamBodiesFrom);
    // A tracked change records the time of the run: both ways must record the same one.
    document.setRevisionDate("2026-01-01T00:00:00Z");
    if (const docx::Status opened = document.openBytes(name, bytes); !opened) {
        outcome.failure = opened.description();
        return outcome;
    }
    if (document.protectionType() != -1 && !document.protectionHasPassword()) {
        document.unprotect();
    }
    removeFrames(document);
    changeFonts(document);
    if (docx::Result<std::vector<char>> saved = document.saveToMemory(); saved) {
        outcome.saved = std::move(*saved);
    } else {
        outcome.failure = "not saved: " + saved.description();
    }
    return outcome;
}

inline void exercise(const char* name, const std::vector<char>& bytes)
{
    const Outcome whole = changeAndSave(name, bytes, std::numeric_limits<std::size_t>::max());
    const Outcome pieces = changeAndSave(name, bytes, 0);
    if (whole.failure != pieces.failure || whole.saved != pieces.saved) {
        std::fprintf(stderr, "the body read piece by piece gives another result: \"%s\" against \"%s\"\n",
                     pieces.failure.c_str(), whole.failure.c_str());
        std::abort();
    }
    if (!whole.failure.empty()) {
        return;
    }
    std::vector<char> saved = whole.saved;
    docx::DocxDocument reopened(limits());
    if (const docx::Status status = reopened.openBytes("saved.docx", std::move(saved)); !status) {
        std::fprintf(stderr, "the saved result does not reopen: %s\n", status.description().c_str());
        std::abort();
    }
}

} // namespace fuzzing
