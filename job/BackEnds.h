#pragma once

#include "engine/backends/BackEndPicker.h"
#include "engine/word/WordApi.h"

#include <QString>
#include <chrono>
#include <memory>

namespace job {

// Which back end changes which document: each by its kind, or all through one.
using backends::EngineChoice;
using backends::parseEngineChoice;

// The word-processor operations one worker of a run changes documents with; an office is
// started when a document first needs one and kept until the object ends.
std::unique_ptr<word::Automation> makeBackEnds(EngineChoice choice);

// "native", "office" or "refused": where `source` goes under `choice`.
QString backEndName(const QString& source, EngineChoice choice);

// How long an office may go without progress on a document, for offices started from
// now on (a run's own choice; the window keeps the default).
void setOfficeTimeLimit(std::chrono::seconds limit);

// Ends every office this process started, from any thread, and starts no more; the
// documents they held fail, the run goes on to report (a stop asked for by the user).
void stopOffices();

// stopOffices(), and removes the temporary files of saves under way first, from any
// thread; for a process that ends on the spot.
void endAllOffices();

} // namespace job
