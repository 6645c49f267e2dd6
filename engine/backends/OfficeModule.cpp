#include "engine/backends/OfficeModule.h"

#include "engine/backends/platform/OfficeModuleLoader.h"
#include "engine/shared/FileReplace.h"

#include <atomic>

namespace backends {

namespace {

std::atomic<office::module::EndAllOffices> endAll{nullptr};

// Fails every start: no office document can be changed in this process.
class UnavailableOffice : public word::Automation {
public:
    explicit UnavailableOffice(std::string reason) : m_reason(std::move(reason)) {}
    std::unique_ptr<word::Application> start() override { throw word::Error(m_reason); }
    std::string runningWordProcessor() override { return {}; }

private:
    std::string m_reason;
};

void endOffices(bool removeTemporaryFiles)
{
    if (const office::module::EndAllOffices end = endAll.load()) {
        end(removeTemporaryFiles);
    }
}

} // namespace

std::unique_ptr<word::Automation> createOfficeAutomation(const office::OfficeOptions& options)
{
    const platform::OfficeModuleEntries module = platform::officeModule(options);
    if (!module.createAutomation || !module.endAllOffices) {
        return std::make_unique<UnavailableOffice>(module.failure);
    }
    endAll = module.endAllOffices;
    return std::unique_ptr<word::Automation>(module.createAutomation(options));
}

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
