// The native Word 97-2003 engine on arbitrary files: open (container, FIB, piece table,
// property pages, stylesheet, font table), a size rule on the headers and a whole-story
// change of the body, and the checked result. Every failure must be a clean one.

#include "engine/doc/document/DocDocument.h"
#include "engine/word/WordApi.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try {
        auto document = doc::DocDocument::openBytes("fuzz.doc", cfb::Bytes(data, data + size));
        document->replaceFormatting({word::StoryKind::Header, {}, 0}, 22, {std::nullopt, 24, std::nullopt});
        document->replaceFormatting({}, std::nullopt, {"Times New Roman", 28, "FF0000"});
        for (std::size_t box = 0; box < document->shapeTypes().size(); ++box) {
            document->replaceFormatting({word::StoryKind::TextBox, {}, box}, 20, {std::nullopt, 18, "auto"});
        }
        (void)document->result();
    } catch (const word::Error&) {
    }
    return 0;
}
