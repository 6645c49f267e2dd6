#pragma once

#include "engine/word/WordApi.h"

#include <memory>
#include <string>

namespace doc {

// The word-processor operations carried out natively on Word 97-2003 documents (.doc,
// .dot; Word 97 or later): the .docx engine's selection, seek and find state over
// DocDocument. Documents.Open throws word::Unsupported for a document it cannot change
// faithfully.
class BinaryAutomation : public word::Automation {
public:
    std::unique_ptr<word::Application> start() override;
    std::string runningWordProcessor() override { return {}; }
};

} // namespace doc
