/*
 * Runs one document's font change by driving the application behind word::Automation through
 * numbered, guarded steps, so that each failing step is reported with its number and the pass
 * carries on. ChangeFont builds a FontChangePass, whose run picks the fixed or the conditional
 * path from the settings. The fixed path opens the source once and formats whole stories directly;
 * the conditional path opens a document once per condition and replaces sizes with
 * find-and-replace. Both paths share the application and document handles and the saved and
 * protected flags kept in the pass, and failures come back in the PassResult.
 */
#include "engine/ChangeFont.h"

#include "core/ErrorReport.h"
#include "core/Guard.h"
#include "core/JobSettings.h"
#include "core/StepLayout.h"
#include "engine/SizePieces.h"
#include "engine/WordChecks.h"

#include <memory>
#include <string>

namespace engine {

namespace {

// What a call through a handle that was never set reports.
const QString kHandleNotSet = QStringLiteral("Object variable or With block variable not set");

// Turns a null handle into the Failure an unset object variable reports, so a step that uses a
// handle an earlier failed step left unset fails under its own number.
template <typename T> T& require(T* handle)
{
    if (handle == nullptr) {
        throw core::Failure(kHandleNotSet);
    }
    return *handle;
}

// The step numbers of Word1.ChangeFont. The blocks the pass repeats (direct formatting,
// a replace block, a header or footer) number their steps relative to their first one.
namespace step {

// Relative to the first step of a direct formatting block.
namespace direct {
// Example: a block starting at 114 tests the name at 114, sets it at 116 and sets the colour at
// 124; the span of 12 makes 126 the next free number.
constexpr int TestName = 0, SetName = 2, TestSize = 4, SetSize = 6, TestColor = 8, SetColor = 10, Span = 12;
}

// Relative to the first step of a replace block. Step 10 stays unused: setting the fixed
// size on the selection there would overwrite a text box's sizes before its search.
namespace replace {
// Example: a block starting at 198 executes at 240 and ends at 242, where ShapeCount takes over;
// each text box reuses 250 through 292.
constexpr int ClearSearch = 0, ClearReplacement = 2, TestName = 4, SetName = 6, TestSize = 8, SearchSize = 12,
              ReplacementSize = 14, TestColor = 16, SetColor = 18, TakeFind = 20, SearchText = 22, ReplacementText = 24,
              Forward = 26, Wrap = 28, Format = 30, MatchCase = 32, MatchWholeWord = 34, MatchWildcards = 36,
              MatchSoundsLike = 38, MatchAllWordForms = 40, Execute = 42, Span = 44;
}

// Relative to the first step of a header or footer block; its body follows Seek and the
// view is restored right after the body.
namespace view {
constexpr int Test = 0, SaveView = 2, PrintView = 4, Seek = 6, Body = 8;
// Example: a fixed-mode header at 126 with body span 14 seeks at 132, runs its body from 134,
// restores the view at 148 and spans 24, so the footer starts at 150.
constexpr int span(int bodySpan)
{
    return Body + bodySpan + 2;
}
} // namespace view

// Relative to the body of a header or footer in fixed mode: the whole story selected,
// then direct formatting.
namespace fixedView {
constexpr int Story = 0, Formatting = 2, Span = Formatting + direct::Span;
}

constexpr int TestFixed = 100, FixedStart = 102, FixedOpen = 104, FixedProtection = 106, FixedFrames = 108,
              FixedTestBody = 110, FixedBodyStory = 112, FixedBodyFormatting = 114, FixedHeader = 126,
              FixedFooter = 150, FixedAlerts = 174, FixedSave = 176, FixedQuit = 178;
// The steps from ConditionalStart to NextCondition repeat once per condition, and those from
// TestTextBox to NextShape once per shape, under the same numbers each time.
constexpr int TestConditional = 180, ConditionLoop = 182, ConditionalStart = 184, ConditionalOpen = 186,
              ConditionalProtection = 188, ConditionalFrames = 190, PiecesLoop = 192, Pieces = 194,
              ConditionalTestBody = 196, BodyReplace = 198, ShapeCount = 242, TestTextBox = 244, SelectTextBox = 246,
              TextBoxStory = 248, TextBoxReplace = 250, NextShape = 294, ConditionalHeader = 296,
              ConditionalFooter = 350, ConditionalAlerts = 404, ConditionalSave = 406, ConditionalQuit = 408,
              NextCondition = 410, End = 412;

// Start and open always come as a pair.
constexpr int OpenAfterStart = 2;
static_assert(FixedOpen == FixedStart + OpenAfterStart && ConditionalOpen == ConditionalStart + OpenAfterStart);

// Compilation stops here if a constant is odd, is below 100, or falls inside the block before it;
// the header and footer entries pass view::span of their body, so a longer body is checked too.
static_assert(core::stepsInWrittenOrder({{TestFixed},
                                         {FixedStart},
                                         {FixedOpen},
                                         {FixedProtection},
                                         {FixedFrames},
                                         {FixedTestBody},
                                         {FixedBodyStory},
                                         {FixedBodyFormatting, direct::Span},
                                         {FixedHeader, view::span(fixedView::Span)},
                                         {FixedFooter, view::span(fixedView::Span)},
                                         {FixedAlerts},
                                         {FixedSave},
                                         {FixedQuit},
                                         {TestConditional},
                                         {ConditionLoop},
                                         {ConditionalStart},
                                         {ConditionalOpen},
                                         {ConditionalProtection},
                                         {ConditionalFrames},
                                         {PiecesLoop},
                                         {Pieces},
                                         {ConditionalTestBody},
                                         {BodyReplace, replace::Span},
                                         {ShapeCount},
                                         {TestTextBox},
                                         {SelectTextBox},
                                         {TextBoxStory},
                                         {TextBoxReplace, replace::Span},
                                         {NextShape},
                                         {ConditionalHeader, view::span(replace::Span)},
                                         {ConditionalFooter, view::span(replace::Span)},
                                         {ConditionalAlerts},
                                         {ConditionalSave},
                                         {ConditionalQuit},
                                         {NextCondition},
                                         {End}}));
static_assert(direct::SetColor + 2 == direct::Span && replace::Execute + 2 == replace::Span,
              "a block's span ends right after its last step");

} // namespace step

// One call of ChangeFont: the handles and values its steps share.
class FontChangePass {
public:
    // m_failures wraps the caller's sink and is declared before m_guard, which binds to it; the
    // source and target are converted once to the std::string the automation calls take.
    FontChangePass(word::Automation& automation, core::Dialogs& dialogs, core::FailureSink& failures,
                   const core::JobSettings& settings, const QString& source, const QString& target,
                   const QString& saveRefusal)
        : m_automation(automation), m_dialogs(dialogs), m_settings(settings), m_source(source.toStdString()),
          m_target(target.toStdString()), m_saveRefusal(saveRefusal), m_failures(&failures),
          m_guard(m_failures, core::location(QStringLiteral("Word1"), QStringLiteral("ChangeFont")))
    {
    }

    PassResult run();

private:
    void runFixed();
    void directFormatting(int firstStep);

    void runConditional();
    void replaceBlock(int firstStep);
    void textBoxPass();

    // Steps first to first + view::span(bodySpan): the header or footer seen in the print
    // layout view, `body` run on it from first + view::Body, the earlier view restored.
    template <typename Body> void headerOrFooter(int first, bool wanted, int seekView, int bodySpan, Body&& body);

    // A start that fails leaves both handles unset, so that the steps using them fail too.
    void startAndOpen(int startStep, const std::string& path);
    bool isProtected(int testStep);
    // Saves the active document under the target; true when it was saved.
    bool save(int saveStep);

    // These are fetched fresh at each use, and they throw the unset-handle Failure whenever the
    // start step failed.
    word::Application& word() { return require(m_word.get()); }
    word::Selection& selection() { return word().selection(); }
    word::Find& find() { return selection().find(); }

    word::Automation& m_automation;
    core::Dialogs& m_dialogs;
    const core::JobSettings& m_settings;
    const std::string m_source;
    const std::string m_target;
    const QString m_saveRefusal;
    core::FailureRecorder m_failures; // passes each on to the caller's sink
    core::Guard m_guard;

    std::unique_ptr<word::Application> m_word;
    word::Document* m_document = nullptr; // belongs to m_word
    std::string m_savedViewType;
    QStringList m_sizePieces;
    bool m_saved = false;
    bool m_protected = false;
};

PassResult FontChangePass::run()
{
    auto& g = m_guard;
    // A None size mode fails both tests, so neither path runs and the result is neither saved nor
    // protected.
    if (g.test(step::TestFixed, [&] { return m_settings.sizeMode == core::SizeMode::Fixed; })) {
        runFixed();
    } else if (g.test(step::TestConditional, [&] { return m_settings.sizeMode == core::SizeMode::Conditional; })) {
        runConditional();
    }
    // The document pointer is cleared before m_word is reset, because the document belongs to the
    // application.
    g.mark(step::End);
    m_document = nullptr;
    m_word.reset();

    PassResult result;
    result.failures = m_failures.failures();
    // A pass that saved counts as Saved even if another condition met a protected document; with
    // neither flag set, the result keeps PassResult's default fate.
    if (m_saved) {
        result.fate = PassResult::Fate::Saved;
    } else if (m_protected) {
        result.fate = PassResult::Fate::Protected;
    }
    return result;
}

void FontChangePass::startAndOpen(int startStep, const std::string& path)
{
    // Both handles are cleared first, so that on a later condition a failed start cannot leave the
    // previous application or document in use.
    m_document = nullptr;
    m_word.reset();
    m_guard.step(startStep, [&] { m_word = m_automation.start(); });
    // word() throws here when the start failed, so the open step fails too and m_document stays
    // null.
    m_guard.step(startStep + step::OpenAfterStart, [&] { m_document = &word().open(path); });
}

bool FontChangePass::isProtected(int testStep)
{
    // A protection test that throws counts as holding, so the caller skips the document's changes
    // and its save and goes straight to quitting.
    const bool stillProtected = m_guard.test(testStep, [&] { return CheckProtection(m_document, m_dialogs); });
    // A document that never opened is not protected, only missing.
    m_protected = m_protected || (stillProtected && m_document != nullptr);
    return stillProtected;
}

bool FontChangePass::save(int saveStep)
{
    // A non-empty refusal text turns the save into a reported failure with that text, and saveAs
    // is never called.
    const bool saved = m_guard.step(saveStep, [&] {
        if (!m_saveRefusal.isEmpty()) {
            throw core::Failure(m_saveRefusal);
        }
        word().activeDocument().saveAs(m_target);
    });
    m_saved = m_saved || saved;
    return saved;
}

void FontChangePass::runFixed()
{
    auto& g = m_guard;
    startAndOpen(step::FixedStart, m_source);
    // A document judged protected skips all formatting and the save; the quit step still runs so
    // that the started application is closed.
    if (!isProtected(step::FixedProtection)) {
        g.step(step::FixedFrames, [&] { RemoveFrames(require(m_document)); });
        if (g.test(step::FixedTestBody, [&] { return m_settings.changeBody; })) {
            g.step(step::FixedBodyStory, [&] { selection().wholeStory(); });
            directFormatting(step::FixedBodyFormatting);
        }
        // The header and the footer share this body: select the whole story of the view that was
        // sought, then format it from the next step on.
        const auto storyThenFormatting = [&](int first) {
            g.step(first + step::fixedView::Story, [&] { selection().wholeStory(); });
            directFormatting(first + step::fixedView::Formatting);
        };
        headerOrFooter(step::FixedHeader, m_settings.changeHeader, word::wdSeekCurrentPageHeader, step::fixedView::Span,
                       storyThenFormatting);
        headerOrFooter(step::FixedFooter, m_settings.changeFooter, word::wdSeekCurrentPageFooter, step::fixedView::Span,
                       storyThenFormatting);
        g.step(step::FixedAlerts, [&] { word().setDisplayAlerts(false); });
        save(step::FixedSave);
    }
    g.step(step::FixedQuit, [&] { word().quit(); });
}

void FontChangePass::directFormatting(int firstStep)
{
    auto& g = m_guard;
    const int s = firstStep;
    if (g.test(s + step::direct::TestName, [&] { return m_settings.changeFontName; })) {
        g.step(s + step::direct::SetName, [&] { selection().setFontName(m_settings.fontName.toStdString()); });
    }
    if (g.test(s + step::direct::TestSize, [&] { return m_settings.changeFontSize; })) {
        g.step(s + step::direct::SetSize, [&] { selection().setFontSize(fixedSize(m_settings)); });
    }
    if (g.test(s + step::direct::TestColor, [&] { return m_settings.changeFontColor; })) {
        g.step(s + step::direct::SetColor,
               [&] { selection().setFontColor(static_cast<std::int32_t>(m_settings.fontColor)); });
    }
}

template <typename Body>
void FontChangePass::headerOrFooter(int first, bool wanted, int seekView, int bodySpan, Body&& body)
{
    auto& g = m_guard;
    // An unwanted header or footer uses only its Test step; its other numbers stay reserved, so
    // the numbers after it do not move.
    if (!g.test(first + step::view::Test, [&] { return wanted; })) {
        return;
    }
    // The view type is kept in the pass, so the restore goes back to it even if body steps fail;
    // if this step fails, the restore reuses whatever an earlier block saved.
    g.step(first + step::view::SaveView, [&] { m_savedViewType = word().viewType(); });
    g.step(first + step::view::PrintView, [&] { word().setViewType(word::wdPrintView); });
    g.step(first + step::view::Seek, [&] { word().setSeekView(seekView); });
    body(first + step::view::Body);
    g.step(first + step::view::Body + bodySpan, [&] { word().setViewType(m_savedViewType); });
}

void FontChangePass::runConditional()
{
    auto& g = m_guard;
    // ConditionLoop is marked once, before the loop starts.
    g.mark(step::ConditionLoop);
    const qsizetype conditionCount = m_settings.sizeConditions.size();
    bool targetSaved = false;
    for (qsizetype index = 0; index < conditionCount; ++index) {
        // Once a condition has saved the target, the next one builds on that result, as it
        // does when the target is the source itself; otherwise only the last would count.
        startAndOpen(step::ConditionalStart, targetSaved ? m_target : m_source);
        if (!isProtected(step::ConditionalProtection)) {
            g.step(step::ConditionalFrames, [&] { RemoveFrames(require(m_document)); });
            g.mark(step::PiecesLoop);
            // Index 0 of the pieces is the size searched for and index 1 the replacement size; if
            // this step fails, m_sizePieces keeps the previous condition's pieces.
            g.step(step::Pieces, [&] { m_sizePieces = sizePieces(m_settings.sizeConditions.at(index)); });
            if (g.test(step::ConditionalTestBody, [&] { return m_settings.changeBody; })) {
                // The selection stays where opening left it, collapsed in the main text.
                replaceBlock(step::BodyReplace);
                textBoxPass();
            }
            const auto replace = [&](int first) { replaceBlock(first); };
            headerOrFooter(step::ConditionalHeader, m_settings.changeHeader, word::wdSeekCurrentPageHeader,
                           step::replace::Span, replace);
            headerOrFooter(step::ConditionalFooter, m_settings.changeFooter, word::wdSeekCurrentPageFooter,
                           step::replace::Span, replace);
            g.step(step::ConditionalAlerts, [&] { word().setDisplayAlerts(false); });
            // targetSaved stays true after a later failed save, so the next condition still opens
            // the target an earlier one saved.
            targetSaved = save(step::ConditionalSave) || targetSaved;
        }
        g.step(step::ConditionalQuit, [&] { word().quit(); });
        g.mark(step::NextCondition);
    }
}

void FontChangePass::replaceBlock(int firstStep)
{
    namespace r = step::replace;
    auto& g = m_guard;
    const int s = firstStep;
    // Clearing both formats first keeps an earlier block's search and replacement formatting from
    // carrying over.
    g.step(s + r::ClearSearch, [&] { find().clearFormatting(); });
    g.step(s + r::ClearReplacement, [&] { find().replacement().clearFormatting(); });
    if (g.test(s + r::TestName, [&] { return m_settings.changeFontName; })) {
        g.step(s + r::SetName, [&] { find().replacement().setFontName(m_settings.fontName.toStdString()); });
    }
    // Without its search size the block would give every run the replacement size.
    bool searchSizeSet = true;
    if (g.test(s + r::TestSize, [&] { return m_settings.changeFontSize; })) {
        const core::SizeNotation notation = m_settings.sizeNotation;
        // The notation is read once and used by both size steps.
        searchSizeSet =
            g.step(s + r::SearchSize, [&] { find().setFontSize(conditionSize(m_sizePieces, 0, notation)); });
        g.step(s + r::ReplacementSize,
               [&] { find().replacement().setFontSize(conditionSize(m_sizePieces, 1, notation)); });
    }
    if (g.test(s + r::TestColor, [&] { return m_settings.changeFontColor; })) {
        g.step(s + r::SetColor,
               [&] { find().replacement().setFontColor(static_cast<std::int32_t>(m_settings.fontColor)); });
    }
    // search is taken once so that the text and option steps all act on the same Find; if taking
    // it fails, each of those steps fails with the unset-handle report.
    word::Find* search = nullptr;
    g.step(s + r::TakeFind, [&] { search = &find(); });
    g.step(s + r::SearchText, [&] { require(search).setText(""); });
    g.step(s + r::ReplacementText, [&] { require(search).replacement().setText(""); });
    g.step(s + r::Forward, [&] { require(search).setForward(true); });
    g.step(s + r::Wrap, [&] { require(search).setWrap(word::wdFindContinue); });
    g.step(s + r::Format, [&] { require(search).setFormat(true); });
    g.step(s + r::MatchCase, [&] { require(search).setMatchCase(false); });
    g.step(s + r::MatchWholeWord, [&] { require(search).setMatchWholeWord(false); });
    g.step(s + r::MatchWildcards, [&] { require(search).setMatchWildcards(false); });
    g.step(s + r::MatchSoundsLike, [&] { require(search).setMatchSoundsLike(false); });
    g.step(s + r::MatchAllWordForms, [&] { require(search).setMatchAllWordForms(false); });
    // The replace-all runs only when the search size was set or no size change was asked for; it
    // fetches Find again rather than using search.
    if (searchSizeSet) {
        g.step(s + r::Execute, [&] { find().execute(word::wdReplaceAll); });
    }
}

// Every text box of the active document, in shape order.
void FontChangePass::textBoxPass()
{
    auto& g = m_guard;
    std::int32_t shapeCount = 0;
    if (!g.step(step::ShapeCount, [&] { shapeCount = word().activeDocument().shapesCount(); })) {
        shapeCount = 0;
    }
    // Shapes are numbered from 1, and every box reuses steps 244 through 294, so the reports do
    // not tell the boxes apart.
    for (std::int32_t index = 1; index <= shapeCount; ++index) {
        if (g.test(step::TestTextBox, [&] { return IsTextBoxShape(word().activeDocument(), index); })) {
            g.step(step::SelectTextBox, [&] { require(word().activeDocument().shape(index).get()).select(); });
            g.step(step::TextBoxStory, [&] { selection().wholeStory(); });
            replaceBlock(step::TextBoxReplace);
        }
        g.mark(step::NextShape);
    }
}

} // namespace

// The pass's recorder hands each failure to the caller's sink as it happens and also returns all
// of them in the result.
PassResult ChangeFont(word::Automation& automation, core::Dialogs& dialogs, core::FailureSink& failures,
                      const core::JobSettings& settings, const QString& source, const QString& target,
                      const QString& saveRefusal)
{
    return FontChangePass(automation, dialogs, failures, settings, source, target, saveRefusal).run();
}

PassResult ChangeFont(word::Automation& automation, core::Dialogs& dialogs, const core::JobSettings& settings,
                      const QString& source, const QString& target, const QString& saveRefusal)
{
    // Each failing step shows its own error report box at once, and the result still lists every
    // failure.
    core::ErrorReportSink reports(dialogs);
    return ChangeFont(automation, dialogs, reports, settings, source, target, saveRefusal);
}

bool IsTextBoxShape(word::Document& document, std::int32_t index)
{
    try {
        const std::unique_ptr<word::Shape> shape = document.shape(index);
        // A shape that cannot be read, a null one or one of another type counts as no text box, so
        // the guarded test never reports a failure from here.
        return shape && shape->type() == word::msoTextBox;
    } catch (const std::exception&) { // word::Error from the operations, or no memory
        return false;
    }
}

} // namespace engine
