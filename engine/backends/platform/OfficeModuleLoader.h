#pragma once

#include "engine/office/OfficeOptions.h"

#include <string>

// How the programs reach the office back end's module. Each platform has its own
// implementation file beside this one (OfficeModuleLoaderPosix.cpp).
namespace backends::platform {

struct OfficeModuleEntries {
    office::module::CreateAutomation createAutomation = nullptr;
    office::module::EndAllOffices endAllOffices = nullptr;
    // Without the entries: why, in one line for the user.
    std::string failure;
};

// The module's entries, loaded on the first call that finds an office to drive and kept
// for the life of the process (its offices may outlive any one run).
OfficeModuleEntries officeModule(const office::OfficeOptions& options);

} // namespace backends::platform
