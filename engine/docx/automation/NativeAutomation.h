#pragma once

#include "engine/word/WordApi.h"

#include <memory>
#include <string>

namespace docx {

// The word-processor operations carried out by the native .docx engine: start() gives
// an instance that opens, changes and saves Office Open XML word-processing packages
// (.docx, .docm, .dotx, .dotm) itself, with no word processor installed.
class NativeAutomation : public word::Automation {
public:
    NativeAutomation() = default;
    // procRoot (a folder laid out as /proc) stands in for the system's process list when
    // looking for running word processors.
    explicit NativeAutomation(std::string procRoot);

    std::unique_ptr<word::Application> start() override;
    std::string runningWordProcessor() override;

private:
    std::string m_procRoot; // empty: the system's own
};

} // namespace docx
