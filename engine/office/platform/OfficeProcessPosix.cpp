#include "engine/office/platform/OfficeProcess.h"
#include "engine/shared/FileReplace.h"
#include "engine/shared/platform/Files.h"
#include "engine/shared/platform/PosixFile.h"
#include "engine/word/WordApi.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <rtl/digest.h>
#include <set>
#include <spawn.h>
#include <string_view>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace office {

namespace {

std::mutex registryMutex;
bool ending = false; // endAllOffices has begun: no office starts any more
std::set<OfficeProcess*>& registry()
{
    static std::set<OfficeProcess*> offices;
    return offices;
}

std::string temporaryFolder()
{
    const char* tmp = std::getenv("TMPDIR");
    return tmp && *tmp ? tmp : "/tmp";
}

std::string makeProfileFolder()
{
    const docx::Result<std::string> made = docx::platform::makePrivateFolder(temporaryFolder(), "marrowby-office-");
    if (!made) {
        throw word::Error("No folder for the office's profile can be made in " + temporaryFolder() + ": " +
                          made.description() + ".");
    }
    return *made;
}

std::string uniquePipeName()
{
    static std::atomic<unsigned> counter = 0;
    return "marrowby-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
           std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
}

// The office also opens a pipe of its own for single-instance requests, named after an
// MD5 of its profile's URL (UTF-16, each byte in hexadecimal without padding).
std::string singleInstancePipeName(const std::string& profileUrl)
{
    const std::u16string url(profileUrl.begin(), profileUrl.end());
    sal_uInt8 digest[RTL_DIGEST_LENGTH_MD5];
    rtl_digest_MD5(url.data(), static_cast<sal_uInt32>(url.size() * sizeof(char16_t)), digest, sizeof digest);
    std::string name = "SingleOfficeIPC_";
    for (const sal_uInt8 byte : digest) {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%x", byte);
        name += hex;
    }
    return name;
}

// Where the office's pipes put their sockets, named after the pipes.
std::vector<std::string> pipeSocketPaths(const std::string& pipeName, const std::string& profileUrl)
{
    std::vector<std::string> paths;
    for (const std::string& name : {pipeName, singleInstancePipeName(profileUrl)}) {
        const std::string socket = "OSL_PIPE_" + std::to_string(::getuid()) + "_" + name;
        paths.push_back("/tmp/" + socket);
        paths.push_back("/var/tmp/" + socket);
    }
    return paths;
}

// Starts arguments[0] in a process group of its own (ending the group ends whatever it
// starts too), with no signal blocked and the ending signals at their defaults (a
// command line waiting for them blocks them), its output thrown away and its input
// from `input`, or /dev/null when that is -1. Returns posix_spawn's error.
int spawnInOwnGroup(pid_t& pid, const std::vector<std::string>& arguments, char** environment, int input)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGTERM);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    if (input >= 0) {
        posix_spawn_file_actions_adddup2(&files, input, STDIN_FILENO);
    } else {
        posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    }
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const int spawned = posix_spawn(&pid, argv[0], &files, &attributes, argv.data(), environment);
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attributes);
    return spawned;
}

} // namespace

// Made, started and registered under the registry's lock: endAllOffices either finds
// the office registered or, once it has begun, keeps another from starting (a process
// stopping on a signal must not leave an office that started meanwhile). A start after
// that fails; the run that asked to stop reports it was interrupted.
OfficeProcess::OfficeProcess(const std::string& program) : m_pipeName(uniquePipeName())
{
    const std::lock_guard lock(registryMutex);
    if (ending) {
        throw word::Error("LibreOffice is not started again: the run is stopping.");
    }
    m_profile = makeProfileFolder();
    const std::vector<std::string> arguments = {
        program,
        "--headless",
        "--invisible",
        "--nocrashreport",
        "--nodefault",
        "--nologo",
        "--norestore",
        "--nolockcheck",
        "-env:UserInstallation=file://" + m_profile,
        "--accept=pipe,name=" + m_pipeName + ";urp;StarOffice.ComponentContext",
    };
    // The office's own temporary files go inside the profile folder, and with it.
    const std::string officeTemporary = m_profile + "/tmp";
    std::error_code error;
    std::filesystem::create_directory(officeTemporary, error);
    if (!error) {
        std::filesystem::create_directory(workFolder(), error);
    }
    if (error) {
        std::error_code ignored;
        std::filesystem::remove_all(m_profile, ignored);
        throw word::Error("No folder for the office's work can be made in " + m_profile + ": " + error.message() + ".");
    }
    std::vector<std::string> environment{"TMPDIR=" + officeTemporary};
    for (char** variable = environ; *variable; ++variable) {
        if (std::string_view(*variable).substr(0, 7) != "TMPDIR=") {
            environment.emplace_back(*variable);
        }
    }
    std::vector<char*> envp;
    for (std::string& variable : environment) {
        envp.push_back(variable.data());
    }
    envp.push_back(nullptr);
    const int spawned = spawnInOwnGroup(m_pid, arguments, envp.data(), -1);
    if (spawned != 0) {
        std::error_code ignored;
        std::filesystem::remove_all(m_profile, ignored);
        throw word::Error("LibreOffice cannot be started (" + program + "): " + docx::errnoText(spawned) + ".");
    }
    startReaper();
    registry().insert(this);
}

// A shell waiting on a pipe that only we hold open: when we end in any way, a SIGKILL
// included, the pipe closes and the shell ends the office's group and removes its
// profile and pipes. Paths go to it as arguments, never into the script.
void OfficeProcess::startReaper()
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        return; // the office works without; only a killed program would leave it behind
    }
    std::vector<std::string> arguments = {
        "/bin/sh",
        "-c",
        "read _; kill -s KILL -- \"-$1\" 2>/dev/null; rm -rf -- \"$2\"; shift 2; rm -f -- \"$@\"",
        "marrowby-office-reaper",
        std::to_string(m_pid),
        m_profile};
    for (const std::string& socket : pipeSocketPaths(m_pipeName, "file://" + m_profile)) {
        arguments.push_back(socket);
    }
    // In a group of its own too, so that a terminal's Ctrl+C does not end it before us.
    const int spawned = spawnInOwnGroup(m_reaper, arguments, environ, ends[0]);
    ::close(ends[0]);
    if (spawned != 0) {
        m_reaper = -1;
        ::close(ends[1]);
        return;
    }
    m_reaperPipe = ends[1];
}

// Ending the office ourselves: the reaper goes first, so that it never acts on a group
// that has ended.
void OfficeProcess::stopReaper()
{
    if (m_reaper > 0) {
        ::kill(m_reaper, SIGKILL);
        ::waitpid(m_reaper, nullptr, 0);
        m_reaper = -1;
    }
    if (m_reaperPipe >= 0) {
        ::close(m_reaperPipe);
        m_reaperPipe = -1;
    }
}

OfficeProcess::~OfficeProcess()
{
    {
        const std::lock_guard lock(registryMutex);
        registry().erase(this);
    }
    stopReaper();
    // The office shuts down on SIGTERM; one that does not is ended.
    ::kill(-m_pid, SIGTERM);
    if (!waitForExit(std::chrono::seconds(5))) {
        kill();
        waitForExit(std::chrono::seconds(5));
    }
    // The helper processes of the group may outlive the one we started.
    ::kill(-m_pid, SIGKILL);
    removeLeftovers();
}

std::string OfficeProcess::connectString() const
{
    return "uno:pipe,name=" + m_pipeName + ";urp;StarOffice.ComponentContext";
}

bool OfficeProcess::running()
{
    return !waitForExit(std::chrono::milliseconds(0));
}

void OfficeProcess::kill()
{
    ::kill(-m_pid, SIGKILL);
}

bool OfficeProcess::waitForExit(std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!m_reaped) {
        const pid_t done = ::waitpid(m_pid, nullptr, WNOHANG);
        if (done == m_pid || (done < 0 && errno == ECHILD)) {
            m_reaped = true;
            break;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

void OfficeProcess::removeLeftovers() const
{
    std::error_code ignored;
    std::filesystem::remove_all(m_profile, ignored);
    for (const std::string& socket : pipeSocketPaths(m_pipeName, "file://" + m_profile)) {
        std::filesystem::remove(socket, ignored);
    }
}

void endAllOffices(bool removeTemporaryFiles)
{
    // Results being renamed into place are ours to remove; the office writes only into
    // its work folder, which goes with its profile.
    if (removeTemporaryFiles) {
        docx::removeTemporaryFilesNow();
    }
    const std::lock_guard lock(registryMutex);
    ending = true;
    for (OfficeProcess* office : registry()) {
        office->stopReaper();
        office->kill();
    }
    for (OfficeProcess* office : registry()) {
        office->waitForExit(std::chrono::seconds(2));
        office->removeLeftovers();
    }
    registry().clear();
}

} // namespace office
