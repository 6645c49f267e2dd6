#pragma once

#include <chrono>
#include <string>
#include <sys/types.h>

namespace office {

// One headless office started by us: its own process group, a private profile in a
// temporary folder (so an office the user has open is never disturbed) and a pipe name
// of its own. Ending it (destructor or kill) leaves no process, profile or pipe behind,
// and neither does our own end: a small reaper process ends the office when we do.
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
    void startReaper();
    void stopReaper();

    pid_t m_pid = -1;
    pid_t m_reaper = -1;
    int m_reaperPipe = -1; // its write end: the reaper acts when it closes
    bool m_reaped = false;
    std::string m_profile;
    std::string m_pipeName;
};

// Ends every office this process started and removes the results they were writing,
// for a process that ends on the spot (an interrupted command line, a closed window).
void endAllOffices();

// A result being written to a temporary file, removed by endAllOffices meanwhile.
class TemporaryResult {
public:
    explicit TemporaryResult(std::string path);
    ~TemporaryResult();
    TemporaryResult(const TemporaryResult&) = delete;
    TemporaryResult& operator=(const TemporaryResult&) = delete;

    const std::string& path() const { return m_path; }
    // The file has been renamed to its target: nothing to remove any more.
    void release();

private:
    std::string m_path;
};

} // namespace office
