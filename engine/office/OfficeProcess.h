#pragma once

#include <chrono>
#include <string>
#include <sys/types.h>

namespace office {

// One headless office started by us: its own process group, a private profile in a
// temporary folder (so an office the user has open is never disturbed) and a pipe name
// of its own. Ending it (destructor or kill) leaves no process, profile or pipe behind.
class OfficeProcess {
public:
    // Throws word::Error when the program cannot be started.
    explicit OfficeProcess(const std::string& program);
    ~OfficeProcess();
    OfficeProcess(const OfficeProcess&) = delete;
    OfficeProcess& operator=(const OfficeProcess&) = delete;

    // The UNO connection string of its pipe.
    std::string connectString() const;
    bool running();
    // Ends the whole process group at once; safe from any thread.
    void kill();
    // Waits until the process ends, at most `limit`; true when it has ended.
    bool waitForExit(std::chrono::milliseconds limit);

private:
    friend void endAllOffices();
    void removeLeftovers() const;

    pid_t m_pid = -1;
    bool m_reaped = false;
    std::string m_profile;
    std::string m_pipeName;
};

// Ends every office this process started, for a command line interrupted by a signal.
void endAllOffices();

} // namespace office
