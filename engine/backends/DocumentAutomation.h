#pragma once

#include "engine/backends/BackEndPicker.h"
#include "engine/doc/automation/BinaryAutomation.h"
#include "engine/docx/automation/NativeAutomation.h"
#include "engine/office/OfficeOptions.h"
#include "engine/word/WordApi.h"

#include <chrono>
#include <memory>

namespace backends {

// The word-processor operations for any document: each instance hands the document it
// opens to the back end pickBackEnd chooses for it. The office, when a document needs
// it, is started once and kept until this object ends (one per run, or per worker).
// Its back end is loaded only then (see OfficeModule.h).
class DocumentAutomation : public word::Automation {
public:
    explicit DocumentAutomation(EngineChoice choice = EngineChoice::Auto,
                                office::OfficeOptions officeOptions = defaultOfficeOptions());

    // The office options every automation of this process starts from: what the command
    // line asked for (--office-timeout), else the defaults.
    static office::OfficeOptions defaultOfficeOptions();
    static void setDefaultOfficeTimeLimit(std::chrono::seconds limit);

    std::unique_ptr<word::Application> start() override;
    std::string runningWordProcessor() override;
    void endRun() override;

    EngineChoice choice() const { return m_choice; }
    word::Automation& native() { return m_native; }
    word::Automation& nativeWordBinary() { return m_wordBinary; }
    // Loads the office back end on first need.
    word::Automation& office();

private:
    EngineChoice m_choice;
    docx::NativeAutomation m_native;
    doc::BinaryAutomation m_wordBinary;
    office::OfficeOptions m_officeOptions;
    std::unique_ptr<word::Automation> m_office;
};

} // namespace backends
