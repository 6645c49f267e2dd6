#pragma once

#include "engine/office/OfficeOptions.h"
#include "engine/word/WordApi.h"

#include <memory>

namespace backends {

// The office back end, loaded from its module on first need: a run without documents
// for it never maps LibreOffice's libraries, and a program without LibreOffice
// installed still starts. When the module cannot be loaded, the automation returned
// fails each start with the reason.
std::unique_ptr<word::Automation> createOfficeAutomation(const office::OfficeOptions& options);

// Ends every office this process started (office::endAllOffices), when the module was
// loaded; no office starts after it (a start fails). The documents the offices held
// fail; saves under way go on (the native engine's, and the office's of a result it
// had already written and checked). For a run that stops and then reports.
void stopOffices();

// stopOffices(), and removes the temporary files of saves under way in either back end
// first; for a process that ends on the spot.
void endAllOffices();

} // namespace backends
