/*
 * Serves Word 97-2003 documents through the .docx engine's NativeApplication, handing it an opener
 * that reads each file as a DocDocument and turns running out of memory into a word::Error naming
 * the file.
 */
#include "engine/doc/automation/BinaryAutomation.h"

#include "engine/doc/document/DocDocument.h"
#include "engine/docx/automation/NativeApplication.h"

#include <new>

namespace doc {

namespace {

std::unique_ptr<docx::EditableDocument> openWordBinary(const std::string& path)
{
    try {
        return DocDocument::open(path);
    } catch (const std::bad_alloc&) {
        throw word::Error("\"" + path + "\" cannot be opened: there is not enough memory.");
    }
}

} // namespace

std::unique_ptr<word::Application> BinaryAutomation::start()
{
    return std::make_unique<docx::NativeApplication>(openWordBinary);
}

} // namespace doc
