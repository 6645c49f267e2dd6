#include "engine/backends/DocumentAutomation.h"

#include "engine/backends/OfficeModule.h"
#include "engine/shared/Utf8Path.h"

#include <atomic>
#include <filesystem>

namespace backends {

namespace {

[[noreturn]] void fail(const std::string& description)
{
    throw word::Error(description);
}

// A document encrypted with a password: nothing can read it, and the pass shows the
// protection message for it and saves nothing.
class EncryptedDocument : public word::Document {
public:
    explicit EncryptedDocument(std::string name) : m_name(std::move(name)) {}
    int protectionType() override { return word::wdAllowOnlyReading; }
    void unprotect() override {}
    std::string name() override { return m_name; }
    int framesCount() override { return 0; }
    std::unique_ptr<word::Frame> frame(std::int16_t) override { fail("The document is encrypted."); }
    int shapesCount() override { return 0; }
    std::unique_ptr<word::Shape> shape(std::int32_t) override { fail("The document is encrypted."); }
    void saveAs(const std::string&) override { fail("The document is encrypted."); }

private:
    std::string m_name;
};

// An instance that becomes the chosen back end's instance when it opens a document.
// Until then the native engine answers (it starts at no cost).
class PickingApplication : public word::Application {
public:
    explicit PickingApplication(DocumentAutomation& automation)
        : m_automation(automation), m_current(automation.native().start())
    {
    }

    word::Document& open(const std::string& path) override
    {
        const BackEndPick pick = pickBackEndForFile(path, m_automation.choice());
        const std::string name = docx::utf8FromPath(docx::pathFromUtf8(path).filename());
        switch (pick.backEnd) {
        case BackEndPick::BackEnd::Refused:
            if (pick.encrypted) {
                m_encrypted = std::make_unique<EncryptedDocument>(name);
                return *m_encrypted;
            }
            fail("\"" + name + "\" cannot be opened: " + pick.reason + ".");
        case BackEndPick::BackEnd::Office:
            switchTo(m_automation.office());
            break;
        case BackEndPick::BackEnd::Native:
            switchTo(m_automation.native());
            break;
        case BackEndPick::BackEnd::NativeWordBinary:
            return openWordBinary(path, name);
        }
        return m_current->open(path);
    }

    word::Document& activeDocument() override { return m_encrypted ? *m_encrypted : m_current->activeDocument(); }
    word::Selection& selection() override { return m_current->selection(); }
    std::string viewType() override { return m_current->viewType(); }
    void setViewType(std::int32_t type) override { m_current->setViewType(type); }
    void setViewType(const std::string& type) override { m_current->setViewType(type); }
    void setSeekView(std::int32_t view) override { m_current->setSeekView(view); }
    void setDisplayAlerts(bool value) override { m_current->setDisplayAlerts(value); }
    std::vector<std::string> fontNames() override { return m_current->fontNames(); }
    void quit() override { m_current->quit(); }

private:
    // The one place a document goes from the native Word 97-2003 engine to the office:
    // when the engine cannot change it faithfully and the user left the choice to us.
    word::Document& openWordBinary(const std::string& path, const std::string& name)
    {
        switchTo(m_automation.nativeWordBinary());
        try {
            return m_current->open(path);
        } catch (const word::Unsupported& unsupported) {
            if (m_automation.choice() != EngineChoice::Auto) {
                fail("\"" + name + "\" cannot be changed by the native engine: " + unsupported.what() + ".");
            }
        }
        switchTo(m_automation.office());
        return m_current->open(path);
    }

    // The native engines' instances cost nothing and are kept; the office's is started
    // per document.
    void switchTo(word::Automation& backEnd)
    {
        const bool native = &backEnd == &m_automation.native() || &backEnd == &m_automation.nativeWordBinary();
        if (native && &backEnd == m_currentBackEnd) {
            return;
        }
        // The new instance first: when it cannot start, the one that answered stays,
        // and quitting the pass later does not report a second failure.
        std::unique_ptr<word::Application> next = backEnd.start();
        m_current->quit();
        m_current = std::move(next);
        m_currentBackEnd = &backEnd;
    }

    DocumentAutomation& m_automation;
    std::unique_ptr<word::Application> m_current;
    word::Automation* m_currentBackEnd = &m_automation.native();
    std::unique_ptr<EncryptedDocument> m_encrypted;
};

} // namespace

namespace {

std::atomic<std::chrono::seconds::rep> defaultTimeLimit{office::OfficeOptions{}.timeLimit.count()};

} // namespace

office::OfficeOptions DocumentAutomation::defaultOfficeOptions()
{
    office::OfficeOptions options;
    options.timeLimit = std::chrono::seconds(defaultTimeLimit.load());
    return options;
}

void DocumentAutomation::setDefaultOfficeTimeLimit(std::chrono::seconds limit)
{
    defaultTimeLimit = limit.count();
}

DocumentAutomation::DocumentAutomation(EngineChoice choice, office::OfficeOptions officeOptions)
    : m_choice(choice), m_officeOptions(std::move(officeOptions))
{
}

word::Automation& DocumentAutomation::office()
{
    if (!m_office) {
        m_office = createOfficeAutomation(m_officeOptions);
    }
    return *m_office;
}

std::unique_ptr<word::Application> DocumentAutomation::start()
{
    return std::make_unique<PickingApplication>(*this);
}

// Asked before a run where running word processors matter: an office of ours still
// running must not be taken for the user's.
std::string DocumentAutomation::runningWordProcessor()
{
    endRun();
    return m_native.runningWordProcessor();
}

void DocumentAutomation::endRun()
{
    if (m_office) {
        m_office->endRun();
    }
}

} // namespace backends
