/*
 * Looks for a known word processor among the running processes. Each folder under the process root
 * whose name is all digits is taken as a process, and the first line of its comm file,
 * lower-cased, is matched against a fixed table. The first match found in directory order is
 * returned. Errors while listing the folder end the scan quietly.
 */
#include "engine/docx/automation/RunningProcesses.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>

namespace docx {

namespace {

struct KnownProcess {
    std::string_view command; // as /proc/<pid>/comm or the Windows process list shows it, in lower case
    std::string_view product;
};

// Exact, lower-case command names; several names can map to the same product.
constexpr KnownProcess knownProcesses[] = {
    {"soffice.bin", "LibreOffice"},
    {"soffice", "LibreOffice"},
    {"oosplash", "LibreOffice"},
    {"abiword", "AbiWord"},
    {"wps", "WPS Office"},
    {"wpp", "WPS Office"},
    {"calligrawords", "Calligra Words"},
    {"desktopeditors", "ONLYOFFICE"},
    {"winword.exe", "Microsoft Word"},
};

bool isProcessId(const std::string& name)
{
    // "1234" passes; "self" and "" do not.
    return !name.empty() && std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isdigit(c); });
}

std::string commandOf(const std::filesystem::path& processFolder)
{
    // A process that has exited, or a comm file that cannot be read, yields an empty command,
    // which matches nothing.
    std::ifstream comm(processFolder / "comm");
    std::string command;
    std::getline(comm, command);
    std::transform(command.begin(), command.end(), command.begin(), [](unsigned char c) { return std::tolower(c); });
    return command;
}

} // namespace

std::string runningWordProcessorIn(const std::string& procRoot)
{
    std::error_code error;
    // The error_code overloads keep an unreadable root or a failed step from throwing; the loop
    // stops at the first error and returns empty.
    for (std::filesystem::directory_iterator it(procRoot, error), end; !error && it != end; it.increment(error)) {
        if (!isProcessId(it->path().filename().string())) {
            continue;
        }
        if (std::string product = wordProcessorNamed(commandOf(it->path())); !product.empty()) {
            return product;
        }
    }
    return {};
}

std::string wordProcessorNamed(std::string_view command)
{
    for (const KnownProcess& known : knownProcesses) {
        // The comparison is case-sensitive, so the caller must pass the name in lower case.
        if (command == known.command) {
            return std::string(known.product);
        }
    }
    return {};
}

} // namespace docx
