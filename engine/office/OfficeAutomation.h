#pragma once

#include "engine/office/OfficeOptions.h"
#include "engine/word/WordApi.h"

#include <chrono>
#include <memory>
#include <mutex>
#include <string>

namespace office {

struct OfficeSession;

// The word-processor operations carried out by a headless LibreOffice Writer. The
// office is started on the first start() and kept for the next ones; one that died or
// was ended for taking too long is started afresh. It ends with this object.
class OfficeAutomation : public word::Automation {
public:
    explicit OfficeAutomation(OfficeOptions options = {});
    ~OfficeAutomation() override;

    std::unique_ptr<word::Application> start() override;
    // Documents are opened in an office of our own, so one the user runs is no concern.
    std::string runningWordProcessor() override { return {}; }
    // Ends the office now, if one runs; the next start() starts another.
    void end();
    void endRun() override { end(); }

private:
    std::shared_ptr<OfficeSession> liveSession();

    OfficeOptions m_options;
    std::mutex m_mutex;
    std::shared_ptr<OfficeSession> m_session;
};

} // namespace office
