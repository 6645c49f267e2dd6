/*
 * Answers which word processor runs by handing the /proc tree to runningWordProcessorIn.
 */
#include "engine/docx/automation/RunningProcesses.h"
#include "engine/docx/platform/RunningProcesses.h"

namespace docx::platform {

std::string runningWordProcessor()
{
    return runningWordProcessorIn("/proc");
}

} // namespace docx::platform
