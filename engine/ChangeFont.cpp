#include "engine/ChangeFont.h"

#include "core/ErrorReport.h"
#include "core/Guard.h"
#include "core/JobSettings.h"
#include "engine/SizePieces.h"
#include "engine/WordChecks.h"

#include <memory>
#include <string>

namespace engine {

namespace {

// What a call through a handle that was never set reports.
const QString kHandleNotSet = QStringLiteral("Object variable or With block variable not set");

template <typename T> T& require(T* handle)
{
    if (handle == nullptr) {
        throw core::Failure(kHandleNotSet);
    }
    return *handle;
}

// One call of ChangeFont: the handles and values its steps share.
class FontChangePass {
public:
    FontChangePass(word::Automation& automation, core::Dialogs& dialogs, const core::JobSettings& settings,
                   const QString& source, const QString& target)
        : m_automation(automation), m_dialogs(dialogs), m_settings(settings), m_source(source.toStdString()),
          m_target(target.toStdString()),
          m_guard(dialogs, core::location(QStringLiteral("Word1"), QStringLiteral("ChangeFont")))
    {
    }

    void run();

private:
    void runFixed();
    void directFormatting(int firstStep);
    void fixedHeaderOrFooter(int testStep, bool wanted, int seekView);

    void runConditional();
    void replaceBlock(int firstStep);
    void textBoxPass();
    void conditionalHeaderOrFooter(int testStep, bool wanted, int seekView);

    // A start that fails leaves both handles unset, so that the steps using them fail too.
    void startAndOpen(int startStep, const std::string& path);

    word::Application& word() { return require(m_word.get()); }
    word::Selection& selection() { return word().selection(); }
    word::Find& find() { return selection().find(); }

    word::Automation& m_automation;
    core::Dialogs& m_dialogs;
    const core::JobSettings& m_settings;
    const std::string m_source;
    const std::string m_target;
    core::Guard m_guard;

    std::unique_ptr<word::Application> m_word;
    word::Document* m_document = nullptr; // belongs to m_word
    std::string m_savedViewType;
    QStringList m_sizePieces;
};

void FontChangePass::run()
{
    auto& g = m_guard;
    if (g.test(100, [&] { return m_settings.sizeMode == core::SizeMode::Fixed; })) {
        runFixed();
    } else if (g.test(180, [&] { return m_settings.sizeMode == core::SizeMode::Conditional; })) {
        runConditional();
    }
    g.mark(412);
    m_document = nullptr;
    m_word.reset();
}

void FontChangePass::startAndOpen(int startStep, const std::string& path)
{
    m_document = nullptr;
    m_word.reset();
    m_guard.step(startStep, [&] { m_word = m_automation.start(); });
    m_guard.step(startStep + 2, [&] { m_document = &word().open(path); });
}

void FontChangePass::runFixed()
{
    auto& g = m_guard;
    startAndOpen(102, m_source);
    if (!g.test(106, [&] { return CheckProtection(m_document, m_dialogs); })) {
        g.step(108, [&] { RemoveFrames(require(m_document)); });
        if (g.test(110, [&] { return m_settings.changeBody; })) {
            g.step(112, [&] { selection().wholeStory(); });
            directFormatting(114);
        }
        fixedHeaderOrFooter(126, m_settings.changeHeader, word::wdSeekCurrentPageHeader);
        fixedHeaderOrFooter(150, m_settings.changeFooter, word::wdSeekCurrentPageFooter);
        g.step(174, [&] { word().setDisplayAlerts(false); });
        g.step(176, [&] { word().activeDocument().saveAs(m_target); });
    }
    g.step(178, [&] { word().quit(); });
}

// Steps firstStep to firstStep + 10.
void FontChangePass::directFormatting(int firstStep)
{
    auto& g = m_guard;
    const int s = firstStep;
    if (g.test(s, [&] { return m_settings.changeFontName; })) {
        g.step(s + 2, [&] { selection().setFontName(m_settings.fontName.toStdString()); });
    }
    if (g.test(s + 4, [&] { return m_settings.changeFontSize; })) {
        // The size text goes to the back end as typed, so half points stay possible.
        g.step(s + 6, [&] { selection().setFontSize(m_settings.fontSize.toStdString()); });
    }
    if (g.test(s + 8, [&] { return m_settings.changeFontColor; })) {
        g.step(s + 10, [&] { selection().setFontColor(static_cast<std::int32_t>(m_settings.fontColor)); });
    }
}

// Steps testStep to testStep + 22.
void FontChangePass::fixedHeaderOrFooter(int testStep, bool wanted, int seekView)
{
    auto& g = m_guard;
    const int s = testStep;
    if (!g.test(s, [&] { return wanted; })) {
        return;
    }
    g.step(s + 2, [&] { m_savedViewType = word().viewType(); });
    g.step(s + 4, [&] { word().setViewType(word::wdPrintView); });
    g.step(s + 6, [&] { word().setSeekView(seekView); });
    g.step(s + 8, [&] { selection().wholeStory(); });
    directFormatting(s + 10);
    g.step(s + 22, [&] { word().setViewType(m_savedViewType); });
}

void FontChangePass::runConditional()
{
    auto& g = m_guard;
    g.mark(182);
    const qsizetype conditionCount = m_settings.sizeConditions.size();
    bool targetSaved = false;
    for (qsizetype index = 0; index < conditionCount; ++index) {
        // Once a condition has saved the target, the next one builds on that result, as it
        // does when the target is the source itself; otherwise only the last would count.
        startAndOpen(184, targetSaved ? m_target : m_source);
        if (!g.test(188, [&] { return CheckProtection(m_document, m_dialogs); })) {
            g.step(190, [&] { RemoveFrames(require(m_document)); });
            g.mark(192);
            g.step(194, [&] { m_sizePieces = sizePieces(m_settings.sizeConditions.at(index)); });
            if (g.test(196, [&] { return m_settings.changeBody; })) {
                // The selection stays where opening left it, collapsed in the main text.
                replaceBlock(198);
                textBoxPass();
            }
            conditionalHeaderOrFooter(296, m_settings.changeHeader, word::wdSeekCurrentPageHeader);
            conditionalHeaderOrFooter(350, m_settings.changeFooter, word::wdSeekCurrentPageFooter);
            g.step(404, [&] { word().setDisplayAlerts(false); });
            if (g.step(406, [&] { word().activeDocument().saveAs(m_target); })) {
                targetSaved = true;
            }
        }
        g.step(408, [&] { word().quit(); });
        g.mark(410);
    }
}

// Steps firstStep to firstStep + 42. Step firstStep + 10 stays unused: setting the fixed
// size on the selection there would overwrite a text box's sizes before its search.
void FontChangePass::replaceBlock(int firstStep)
{
    auto& g = m_guard;
    const int s = firstStep;
    g.step(s, [&] { find().clearFormatting(); });
    g.step(s + 2, [&] { find().replacement().clearFormatting(); });
    if (g.test(s + 4, [&] { return m_settings.changeFontName; })) {
        g.step(s + 6, [&] { find().replacement().setFontName(m_settings.fontName.toStdString()); });
    }
    if (g.test(s + 8, [&] { return m_settings.changeFontSize; })) {
        g.step(s + 12, [&] { find().setFontSize(sizePiece(m_sizePieces, 0)); });
        g.step(s + 14, [&] { find().replacement().setFontSize(sizePiece(m_sizePieces, 1)); });
    }
    if (g.test(s + 16, [&] { return m_settings.changeFontColor; })) {
        g.step(s + 18, [&] { find().replacement().setFontColor(static_cast<std::int32_t>(m_settings.fontColor)); });
    }
    word::Find* search = nullptr;
    g.step(s + 20, [&] { search = &find(); });
    g.step(s + 22, [&] { require(search).setText(""); });
    g.step(s + 24, [&] { require(search).replacement().setText(""); });
    g.step(s + 26, [&] { require(search).setForward(true); });
    g.step(s + 28, [&] { require(search).setWrap(word::wdFindContinue); });
    g.step(s + 30, [&] { require(search).setFormat(true); });
    g.step(s + 32, [&] { require(search).setMatchCase(false); });
    g.step(s + 34, [&] { require(search).setMatchWholeWord(false); });
    g.step(s + 36, [&] { require(search).setMatchWildcards(false); });
    g.step(s + 38, [&] { require(search).setMatchSoundsLike(false); });
    g.step(s + 40, [&] { require(search).setMatchAllWordForms(false); });
    g.step(s + 42, [&] { find().execute(word::wdReplaceAll); });
}

// Steps 242 to 294: every text box of the active document, in shape order.
void FontChangePass::textBoxPass()
{
    auto& g = m_guard;
    std::int32_t shapeCount = 0;
    if (!g.step(242, [&] { shapeCount = word().activeDocument().shapesCount(); })) {
        shapeCount = 0;
    }
    for (std::int32_t index = 1; index <= shapeCount; ++index) {
        if (g.test(244, [&] { return IsTextBoxShape(word().activeDocument(), index); })) {
            g.step(246, [&] { require(word().activeDocument().shape(index).get()).select(); });
            g.step(248, [&] { selection().wholeStory(); });
            replaceBlock(250);
        }
        g.mark(294);
    }
}

// Steps testStep to testStep + 52, by way of the print layout view.
void FontChangePass::conditionalHeaderOrFooter(int testStep, bool wanted, int seekView)
{
    auto& g = m_guard;
    const int s = testStep;
    if (!g.test(s, [&] { return wanted; })) {
        return;
    }
    g.step(s + 2, [&] { m_savedViewType = word().viewType(); });
    g.step(s + 4, [&] { word().setViewType(word::wdPrintView); });
    g.step(s + 6, [&] { word().setSeekView(seekView); });
    replaceBlock(s + 8);
    g.step(s + 52, [&] { word().setViewType(m_savedViewType); });
}

} // namespace

void ChangeFont(word::Automation& automation, core::Dialogs& dialogs, const core::JobSettings& settings,
                const QString& source, const QString& target)
{
    FontChangePass(automation, dialogs, settings, source, target).run();
}

bool IsTextBoxShape(word::Document& document, std::int32_t index)
{
    try {
        const std::unique_ptr<word::Shape> shape = document.shape(index);
        return shape && shape->type() == word::msoTextBox;
    } catch (...) {
        return false;
    }
}

} // namespace engine
