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
    // A folder of its own for the copies of documents it works on, removed with it (and
    // by the reaper when we are killed).
    std::string workFolder() const { return m_profile + "/work"; }
    bool running();
    // Ends the whole process group at once; safe from any thread.
    void kill();
    // Waits until the process ends, at most `limit`; true when it has ended.
    bool waitForExit(std::chrono::milliseconds limit);

private:
    friend void endAllOffices(bool removeTemporaryFiles);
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

// Ends every office this process started, with the copies and results in their work
// folders; an office start after it fails, and the documents the offices held fail. A
// result the office had already written and checked is still saved. With
// `removeTemporaryFiles`, for a process that ends on the spot (a second interruption, a
// closed window), the temporary files of saves under way are removed too, and a save
// after it waits for that end.
void endAllOffices(bool removeTemporaryFiles);

} // namespace office
