/*
 * Scans a Toolhelp snapshot of the process list, lowers each executable name and asks
 * wordProcessorNamed about it; the first name it recognises is returned.
 */
#include "engine/docx/automation/RunningProcesses.h"
#include "engine/docx/platform/RunningProcesses.h"
#include "engine/shared/platform/WindowsFile.h"

#include <algorithm>
#include <cwctype>
#include <tlhelp32.h>

namespace docx::platform {

// The executable names of the system's process list ("WINWORD.EXE"), compared in lower case.
std::string runningWordProcessor()
{
    // Failing to take the snapshot reads as no word processor running.
    const FileHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot.isOpen()) {
        return {};
    }
    PROCESSENTRY32W process{};
    // The Process32 calls need dwSize set before the first one.
    process.dwSize = sizeof process;
    for (bool more = ::Process32FirstW(snapshot.get(), &process); more;
         more = ::Process32NextW(snapshot.get(), &process)) {
        std::wstring name = process.szExeFile;
        std::transform(name.begin(), name.end(), name.begin(), [](wchar_t c) { return std::towlower(c); });
        if (std::string product = wordProcessorNamed(utf8Text(name)); !product.empty()) {
            return product;
        }
    }
    return {};
}

} // namespace docx::platform
