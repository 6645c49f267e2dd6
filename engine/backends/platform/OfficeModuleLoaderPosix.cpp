#include "engine/backends/platform/OfficeModuleLoader.h"

#include <dlfcn.h>
#include <filesystem>
#include <string>
#include <vector>

namespace backends::platform {

namespace {

// In the module folder beside the executables' folder when installed
// (/usr/bin/../lib/x86_64-linux-gnu/marrowby), else in build/lib/marrowby for the
// programs of a build tree and for its tests, a folder deeper.
std::vector<std::filesystem::path> moduleCandidates()
{
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        return {};
    }
    const std::filesystem::path folder = executable.parent_path();
    return {folder / ".." / MARROWBY_MODULE_DIR / office::module::kFileName,
            folder / "../lib/marrowby" / office::module::kFileName,
            folder / "../../lib/marrowby" / office::module::kFileName};
}

// The UNO libraries the module links are found the ordinary way (the system's library
// folder links to them), but they need private ones only the office's program folder
// holds. Mapped from that folder first, they find those beside them, and the module's
// links resolve to them.
bool loadUnoRuntime(std::string& failure)
{
    // Kept for the life of the process, as the module is.
    if (!::dlopen(MARROWBY_OFFICE_PROGRAM "/libuno_cppuhelpergcc3.so.3", RTLD_NOW | RTLD_LOCAL)) {
        failure = ::dlerror();
        return false;
    }
    return true;
}

OfficeModuleEntries load()
{
    OfficeModuleEntries loaded;
    if (!loadUnoRuntime(loaded.failure)) {
        return loaded;
    }
    for (const std::filesystem::path& candidate : moduleCandidates()) {
        std::error_code error;
        if (!std::filesystem::exists(candidate, error)) {
            continue;
        }
        // Kept for the life of the process: its offices may outlive any one run.
        void* handle = ::dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            loaded.failure = ::dlerror();
            return loaded;
        }
        loaded.createAutomation =
            reinterpret_cast<office::module::CreateAutomation>(::dlsym(handle, office::module::kCreateAutomation));
        loaded.endAllOffices =
            reinterpret_cast<office::module::EndAllOffices>(::dlsym(handle, office::module::kEndAllOffices));
        if (!loaded.createAutomation || !loaded.endAllOffices) {
            loaded.failure = candidate.string() + " is not the office back end";
        }
        return loaded;
    }
    loaded.failure = std::string(office::module::kFileName) +
                     " is not installed beside the program (the Debian package marrowby-office)";
    return loaded;
}

} // namespace

OfficeModuleEntries officeModule(const office::OfficeOptions& options)
{
    // Without LibreOffice the module cannot load at all (its libraries are missing).
    if (options.program.empty() && office::installedOfficeProgram().empty()) {
        return {nullptr, nullptr, office::kInstallHint};
    }
    static const OfficeModuleEntries loaded = [] {
        OfficeModuleEntries entries = load();
        if (!entries.failure.empty()) {
            entries.failure = "The office back end cannot be loaded: " + entries.failure + ".";
        }
        return entries;
    }();
    return loaded;
}

} // namespace backends::platform
