#include "engine/backends/platform/OfficeModuleLoader.h"

namespace backends::platform {

// LibreOffice's SDK has no MinGW build, so the Windows build has no office back end:
// a document only the office could change fails with what would change it.
OfficeModuleEntries officeModule(const office::OfficeOptions&)
{
    return {nullptr, nullptr,
            "This Windows build changes only Office Open XML documents (.docx, .docm, .dotx, .dotm): save this "
            "document as a Word Document (.docx) in a word processor and change that, or use Marrowby on Linux "
            "with LibreOffice."};
}

} // namespace backends::platform
