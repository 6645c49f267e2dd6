/*
 * Starts a fresh NativeApplication for each start call, and answers runningWordProcessor by
 * passing the process root given at construction to runningWordProcessorIn.
 */
#include "engine/docx/NativeAutomation.h"

#include "engine/docx/NativeApplication.h"
#include "engine/docx/RunningProcesses.h"

namespace docx {

NativeAutomation::NativeAutomation(std::string procRoot) : m_procRoot(std::move(procRoot)) {}

std::unique_ptr<word::Application> NativeAutomation::start()
{
    return std::make_unique<NativeApplication>();
}

std::string NativeAutomation::runningWordProcessor()
{
    return runningWordProcessorIn(m_procRoot);
}

} // namespace docx
