#include "engine/backends/OfficeModule.h"
#include "engine/shared/FileReplace.h"

#include <atomic>
#include <dlfcn.h>
#include <filesystem>
#include <string>
#include <vector>

namespace backends {

namespace {

struct LoadedModule {
    office::module::CreateAutomation createAutomation = nullptr;
    std::string failure; // why it is not loaded
};

std::atomic<office::module::EndAllOffices> endAll{nullptr};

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

LoadedModule load()
{
    LoadedModule loaded;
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
        endAll = reinterpret_cast<office::module::EndAllOffices>(::dlsym(handle, office::module::kEndAllOffices));
        if (!loaded.createAutomation || !endAll) {
            loaded.failure = candidate.string() + " is not the office back end";
        }
        return loaded;
    }
    loaded.failure = std::string(office::module::kFileName) +
                     " is not installed beside the program (the Debian package marrowby-office)";
    return loaded;
}

const LoadedModule& module()
{
    static const LoadedModule loaded = load();
    return loaded;
}

// Fails every start: no office document can be changed in this process.
class UnavailableOffice : public word::Automation {
public:
    explicit UnavailableOffice(std::string reason) : m_reason(std::move(reason)) {}
    std::unique_ptr<word::Application> start() override { throw word::Error(m_reason); }
    std::string runningWordProcessor() override { return {}; }

private:
    std::string m_reason;
};

} // namespace

std::unique_ptr<word::Automation> createOfficeAutomation(const office::OfficeOptions& options)
{
    // Without LibreOffice the module cannot load at all (its libraries are missing).
    if (options.program.empty() && office::installedOfficeProgram().empty()) {
        return std::make_unique<UnavailableOffice>(office::kInstallHint);
    }
    const LoadedModule& loaded = module();
    if (!loaded.createAutomation) {
        return std::make_unique<UnavailableOffice>("The office back end cannot be loaded: " + loaded.failure + ".");
    }
    return std::unique_ptr<word::Automation>(loaded.createAutomation(options));
}

namespace {

void endOffices(bool removeTemporaryFiles)
{
    if (const office::module::EndAllOffices end = endAll.load()) {
        end(removeTemporaryFiles);
    }
}

} // namespace

void stopOffices()
{
    endOffices(false);
}

void endAllOffices()
{
    // The native engine's saves first: removing a file is quicker than ending an office.
    docx::removeTemporaryFilesNow();
    endOffices(true);
}

} // namespace backends
