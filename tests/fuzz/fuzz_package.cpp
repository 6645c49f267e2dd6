// libFuzzer target: open any bytes as a package, run every operation the font change
// pass uses, save to memory and open the result again. A package that opens must save
// into one that opens.

#include "engine/docx/DocxDocument.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

docx::PackageLimits fuzzLimits()
{
    docx::PackageLimits limits;
    limits.maxEntries = 2000;
    limits.maxPartBytes = 32u << 20;
    limits.maxTotalBytes = 64u << 20;
    return limits;
}

void removeFrames(docx::DocxDocument& document)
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

void changeFonts(docx::DocxDocument& document)
{
    const docx::FontChange change{std::string("Fuzz Sans"), 27, std::string("336699")};
    document.applyFontChange(document.mainStory(), change);
    document.applyFontChange(document.headerFooterStory({false, {}}), change);
    document.applyFontChange(document.headerFooterStory({true, "first"}), change);
    document.replaceFormatting(document.mainStory(), 22, change);
    for (const docx::ShapeInfo& shape : document.shapes()) {
        if (shape.type == docx::shape_type::textBox) {
            document.replaceFormatting(document.textBoxStory(shape), 27, change);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    docx::DocxDocument document(fuzzLimits());
    if (!document.openBytes("fuzz.docx", std::vector<char>(data, data + size))) {
        return 0;
    }
    if (document.protectionType() != -1 && !document.protectionHasPassword()) {
        document.unprotect();
    }
    removeFrames(document);
    changeFonts(document);
    std::vector<char> saved;
    if (!document.saveToMemory(saved)) {
        return 0;
    }
    docx::DocxDocument reopened(fuzzLimits());
    if (!reopened.openBytes("saved.docx", std::move(saved))) {
        std::abort();
    }
    return 0;
}
