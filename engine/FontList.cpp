/*
 * Lists the font names of a fresh instance and checks at start-up that an instance can be started
 * at all. GetFonts runs each operation as a numbered step of a core::Guard, so a failing step is
 * reported under its number while the sequence goes on. CheckWordInstalled uses plain try/catch
 * instead and reports nothing but a missing instance. Each function quits any instance it started
 * before it returns.
 */
#include "engine/FontList.h"

#include "core/AppTitle.h"
#include "core/Dialogs.h"
#include "core/ErrorReport.h"
#include "core/Guard.h"
#include "core/StepLayout.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

QString wordNotInstalledMessage()
{
    // The paragraphs are joined with a blank line (CRLF CRLF) between each pair.
    const QStringList paragraphs = {
        QStringLiteral("Error 842001. A normal instance of Word could not be created."),
        QStringLiteral("1. Please make sure Word is installed on this computer."),
        QStringLiteral("2. Please open Word normally and make sure a blank document opens immediately without any "
                       "interrupting window (such as an Word file recovery window)."),
        QStringLiteral("3. Please make sure that when you double-click on a DOC or DOCX file that Word opens normally "
                       "without any interrupting messages."),
        QStringLiteral("4. All versions of Word are supported by this software except for the rare Word Starter and "
                       "Student editions."),
    };
    return paragraphs.join(QStringLiteral("\r\n\r\n"));
}

namespace {

// The step numbers of Word1.GetFonts.
enum GetFontsStep : int {
    StartWord = 100,
    TestStarted = 102,
    ReadNames = 104,
    AddName = 106,
    NextName = 108,
    QuitWord = 110,
    ReleaseWord = 112,
    ShowNoWord = 114,
};
// Evaluated at compile time, so a step list this check rejects stops the build.
static_assert(core::stepsInWrittenOrder(
    {{StartWord}, {TestStarted}, {ReadNames}, {AddName}, {NextName}, {QuitWord}, {ReleaseWord}, {ShowNoWord}}));

} // namespace

void GetFonts(word::Automation& automation, core::Dialogs& dialogs, const std::function<void(const QString&)>& addItem)
{
    core::Guard g(dialogs, core::location(QStringLiteral("Word1"), QStringLiteral("GetFonts")));
    std::unique_ptr<word::Application> word;
    // Whether start returns null or throws, `word` stays null and the test below takes the else
    // branch.
    g.step(StartWord, [&] { word = automation.start(); });
    if (g.test(TestStarted, [&] { return word != nullptr; })) {
        std::vector<std::string> names;
        // If reading fails, `names` stays empty, the loop adds nothing, and the instance is still
        // quit.
        g.step(ReadNames, [&] { names = word->fontNames(); });
        for (const std::string& name : names) {
            // A failing addItem costs only this name; the loop goes on with the next.
            g.step(AddName, [&] { addItem(QString::fromStdString(name)); });
            g.mark(NextName);
        }
        g.step(QuitWord, [&] { word->quit(); });
        // Nothing here can fail, so the step is only marked before the pointer is dropped.
        g.mark(ReleaseWord);
        word.reset();
    } else {
        g.step(ShowNoWord, [&] {
            dialogs.message(QStringLiteral("No MS Word installed."), core::applicationTitle(), core::Buttons::Ok,
                            core::Icon::None);
        });
    }
}

void CheckWordInstalled(word::Automation& automation, core::Dialogs& dialogs, const std::function<void()>& endProcess)
{
    std::unique_ptr<word::Application> word;
    try {
        word = automation.start();
    } catch (const std::exception&) { // word::Error from the operations, or no memory
        // The missing instance is the answer.
    }
    // Both a null result and an exception arrive here.
    if (!word) {
        dialogs.message(wordNotInstalledMessage(), core::applicationTitle(), core::Buttons::Ok, core::Icon::None);
        // The return keeps quit from running on a null pointer should endProcess come back.
        endProcess();
        return;
    }
    try {
        word->quit();
    } catch (const std::exception&) { // word::Error from the operations, or no memory
        // A failing quit changes nothing for the start-up.
    }
}

} // namespace engine
