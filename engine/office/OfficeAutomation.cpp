/*
 * Starts and keeps one office process per `OfficeAutomation` and connects to it over UNO.
 * `liveSession`, under the mutex, checks the current session with `usable`, drops it if the office
 * died or hangs, and starts a fresh one with `startSession` when none is left. `start` wraps that
 * shared session in an `OfficeApplication`. Each application holding the session keeps it alive
 * even after `end` drops the automation's own reference.
 */
#include "engine/office/OfficeAutomation.h"

#include "engine/office/OfficeDocument.h"

#include <com/sun/star/bridge/UnoUrlResolver.hpp>
#include <com/sun/star/connection/NoConnectException.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <condition_variable>
#include <cppuhelper/bootstrap.hxx>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <rtl/bootstrap.hxx>
#include <thread>

namespace office {

namespace {

[[noreturn]] void fail(const std::string& description)
{
    throw word::Error(description);
}

// Our own side of the UNO connection, set up once per process from the installed
// office's type libraries.
Reference<css::uno::XComponentContext> localContext()
{
    // A function-local static runs this once, even with several threads. The bootstrap variable
    // must be set before the context is created, because it points UNO at the installed office's
    // `fundamentalrc`.
    static const Reference<css::uno::XComponentContext> context = [] {
        rtl::Bootstrap::set("URE_BOOTSTRAP", "vnd.sun.star.pathname:" MARROWBY_OFFICE_PROGRAM "/fundamentalrc");
        return cppu::defaultBootstrap_InitialComponentContext();
    }();
    return context;
}

std::shared_ptr<OfficeSession> startSession(const std::string& program, const OfficeOptions& options)
{
    Reference<css::bridge::XUnoUrlResolver> resolver;
    try {
        resolver = css::bridge::UnoUrlResolver::create(localContext());
    } catch (const css::uno::Exception& e) {
        fail("The connection to LibreOffice cannot be set up: " + fromUno(e.Message) + ".");
    } catch (const cppu::BootstrapException& e) {
        fail("The connection to LibreOffice cannot be set up: " + fromUno(e.getMessage()) + ".");
    }
    auto session = std::make_shared<OfficeSession>();
    session->timeLimit = options.timeLimit;
    session->process = std::make_unique<OfficeProcess>(program);
    const auto deadline = std::chrono::steady_clock::now() + options.startLimit;
    // Polls every 100 ms until the office answers. `NoConnectException` means the process is not
    // listening yet; it becomes an error only once the process has ended or the deadline has
    // passed.
    while (!session->context.is()) {
        try {
            session->context.set(resolver->resolve(toUno(session->process->connectString())), UNO_QUERY_THROW);
        } catch (const css::connection::NoConnectException&) {
            if (!session->process->running()) {
                fail("LibreOffice ended while starting (" + program + ").");
            }
            if (std::chrono::steady_clock::now() >= deadline) {
                fail("LibreOffice did not start within " + std::to_string(options.startLimit.count()) + " seconds (" +
                     program + ").");
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        } catch (const css::uno::Exception&) {
            fail("LibreOffice started but does not answer on its connection (" + program + ").");
        }
    }
    try {
        session->desktop.set(css::frame::Desktop::create(session->context), UNO_QUERY_THROW);
    } catch (const css::uno::Exception&) {
        fail("LibreOffice started but does not answer on its connection (" + program + ").");
    }
    return session;
}

bool isExecutable(const std::string& path)
{
    return docx::platform::isExecutableFile(path);
}

} // namespace

bool OfficeSession::usable()
{
    // These three checks need no call over the pipe, so a known-bad session is rejected at once.
    if (timedOut || lost || !process->running()) {
        return false;
    }
    // An office that died or hangs between documents: the next document must not be the
    // one that finds out. One call over the pipe, under the time limit.
    const std::jthread watchdog([this](std::stop_token stop) {
        std::mutex mutex;
        std::unique_lock lock(mutex);
        std::condition_variable_any never;
        // The predicate is always false, so the wait ends only on the time limit or when the
        // `jthread` destructor requests a stop at the end of `usable`. Both return false, so
        // `stop_requested` tells a finished call from one that overran `timeLimit`.
        if (!never.wait_for(lock, stop, timeLimit, [] { return false; }) && !stop.stop_requested()) {
            timedOut = true;
            process->kill();
        }
    });
    try {
        // `timedOut` is checked after the call, because a call that the watchdog's kill cut short
        // may still return.
        return context->getServiceManager().is() && !timedOut;
    } catch (const css::uno::Exception&) {
        // Marking the session lost and killing the process makes every later `usable` return false
        // without touching the pipe again.
        lost = true;
        process->kill();
        return false;
    }
}

OfficeSession::~OfficeSession()
{
    // References into a dead office only need letting go; the process ends after them.
    desktop.clear();
    context.clear();
}

OfficeAutomation::OfficeAutomation(OfficeOptions options) : m_options(std::move(options))
{
    // An empty program path means the installed office program is used.
    if (m_options.program.empty()) {
        m_options.program = installedOfficeProgram();
    }
}

OfficeAutomation::~OfficeAutomation() = default;

std::shared_ptr<OfficeSession> OfficeAutomation::liveSession()
{
    const std::lock_guard lock(m_mutex);
    if (m_session && !m_session->usable()) {
        m_session.reset();
    }
    if (!m_session) {
        // The program is checked only when a new session is needed, so a session that is still
        // live keeps being used.
        if (!isExecutable(m_options.program)) {
            fail(kInstallHint);
        }
        m_session = startSession(m_options.program, m_options);
    }
    return m_session;
}

void OfficeAutomation::end()
{
    std::shared_ptr<OfficeSession> ending;
    {
        const std::lock_guard lock(m_mutex);
        // The session is moved out under the lock but released after it, when `ending` leaves
        // scope. Tearing it down then does not hold up `liveSession`, and applications that still
        // share it keep it alive.
        ending = std::move(m_session);
    }
}

std::unique_ptr<word::Application> OfficeAutomation::start()
{
    return std::make_unique<OfficeApplication>(liveSession());
}

} // namespace office
