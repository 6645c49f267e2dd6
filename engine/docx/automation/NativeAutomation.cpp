#include "engine/docx/automation/NativeAutomation.h"

#include "engine/docx/automation/NativeApplication.h"
#include "engine/docx/automation/RunningProcesses.h"
#include "engine/docx/platform/RunningProcesses.h"

#include <csignal>

namespace docx {

NativeAutomation::NativeAutomation(std::string procRoot) : m_procRoot(std::move(procRoot)) {}

std::unique_ptr<word::Application> NativeAutomation::start()
{
#ifdef SIGXFSZ
    // Under a file size limit a write past it must fail and be reported at the save,
    // not kill the whole run with a temporary file left behind.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    return std::make_unique<NativeApplication>();
}

std::string NativeAutomation::runningWordProcessor()
{
    return m_procRoot.empty() ? platform::runningWordProcessor() : runningWordProcessorIn(m_procRoot);
}

} // namespace docx
