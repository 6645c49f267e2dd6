// The entry points of the office back end's module (see OfficeOptions.h).

#include "engine/office/OfficeAutomation.h"
#include "engine/office/platform/OfficeProcess.h"

#include <type_traits>

extern "C" {

// Exported with C linkage and default visibility so the loading program can look it up by the name
// in module::kCreateAutomation; the caller owns the returned automation.
__attribute__((visibility("default"))) word::Automation*
marrowby_office_create_automation(const office::OfficeOptions& options)
{
    return new office::OfficeAutomation(options);
}

__attribute__((visibility("default"))) void marrowby_office_end_all_offices(bool removeTemporaryFiles)
{
    office::endAllOffices(removeTemporaryFiles);
}

// These asserts stop the build if an entry point's signature stops matching the pointer type the
// loading program casts its looked-up symbol to.
static_assert(std::is_same_v<decltype(&marrowby_office_create_automation), office::module::CreateAutomation>);
static_assert(std::is_same_v<decltype(&marrowby_office_end_all_offices), office::module::EndAllOffices>);
}
