#pragma once

// The instance, document, selection and search of the office back end, over Writer's
// text model. Internal to engine/office.

#include "engine/office/DocumentContents.h"
#include "engine/office/DocumentLoading.h"
#include "engine/office/SourceBytes.h"
#include "engine/office/SymbolFontSearch.h"
#include "engine/office/TextPortions.h"
#include "engine/office/Uno.h"
#include "engine/office/platform/OfficeProcess.h"
#include "engine/word/StoryKind.h"
#include "engine/word/WordApi.h"

#include <atomic>
#include <chrono>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/text/XText.hpp>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <type_traits>
#include <vector>

namespace office {

// A started office and our connection to it.
struct OfficeSession {
    std::unique_ptr<OfficeProcess> process;
    Reference<css::uno::XComponentContext> context;
    Reference<css::frame::XComponentLoader> desktop;
    std::chrono::seconds timeLimit{};
    // Set when the watchdog ended the office for making no progress.
    std::atomic<bool> timedOut = false;
    // Set when the office is gone: its connection closed, or its process ended.
    std::atomic<bool> lost = false;

    // Whether it still answers: a cheap call over the pipe, which a dead office fails.
    bool usable();
    ~OfficeSession();
};

struct SelectionState {
    word::StoryKind story = word::StoryKind::Main;
    std::int32_t shape = 0; // 1-based, for a text box
    bool whole = false;
};

class OfficeApplication;

class OfficeDocument : public word::Document {
public:
    // `source`: the document the user named (the office works on a copy of it); its
    // permissions go to the result.
    OfficeDocument(OfficeApplication& application, Reference<css::lang::XComponent> component, std::string source,
                   FilterInfo filter, bool encrypted);

    int protectionType() override;
    void unprotect() override;
    std::string name() override { return m_fileName; }
    int framesCount() override;
    std::unique_ptr<word::Frame> frame(std::int16_t index) override;
    int shapesCount() override;
    std::unique_ptr<word::Shape> shape(std::int32_t index) override;
    void saveAs(const std::string& path) override;

    // The texts a story of this document consists of.
    std::vector<Reference<css::text::XText>> storyTexts(const SelectionState& selection);
    void close();
    // What the document holds as loaded, before any change or layout (its result is
    // compared with that), and what the source's bytes say beyond it.
    void keepLoadedContents(std::string_view sourceBytes);
    // Where the document's text has symbol fonts, found by the office's search; none
    // when the search cannot tell (SymbolFontRanges::find). Throws what the office throws.
    const std::optional<SymbolFontRanges>& symbolFontRanges(const std::function<void()>& progress);

private:
    Reference<css::beans::XPropertySet> settings();
    // Gives the document a hidden window, and with it a layout; once. False where it
    // must not have one.
    bool giveLayout();
    bool mayLayOut() const;
    void layOutIfItHoldsObjects();
    // Stores the result into a file of the work folder and checks it there.
    void storeChecked(const std::string& result);
    // What the office did not even load: formulas and objects the source declares.
    std::string objectsNotLoaded() const;
    Reference<css::lang::XComponent> loadAgain(const std::string& result);

    OfficeApplication& m_application;
    Reference<css::lang::XComponent> m_component;
    std::string m_source;
    std::string m_fileName;
    // The filter the office read the document with; it writes the result too.
    FilterInfo m_filter;
    bool m_encrypted;
    bool m_laidOut = false;
    bool m_symbolFontsSearched = false;
    std::optional<SymbolFontRanges> m_symbolFontRanges;
    std::optional<DocumentContents> m_loadedContents;
    DeclaredObjects m_declaredObjects;
    bool m_onlyRecommendsReadOnly = false;
    int m_rtfPasswordProtection = word::wdNoProtection;
    bool m_formProtectionLifted = false;
};

class OfficeReplacement : public word::Replacement {
public:
    void clearFormatting() override { m_change = {}; }
    void setText(const std::string&) override {}
    void setFontName(const std::string& name) override { m_change.name = name; }
    void setFontSize(word::FontSize size) override { m_change.height = static_cast<float>(size.points()); }
    void setFontColor(std::int32_t bgr) override { m_change.color = bgr; }

    const FontChange& change() const { return m_change; }

private:
    FontChange m_change;
};

class OfficeFind : public word::Find {
public:
    explicit OfficeFind(OfficeApplication& application) : m_application(application) {}

    void clearFormatting() override { m_fromHeight.reset(); }
    void setFontSize(word::FontSize size) override { m_fromHeight = static_cast<float>(size.points()); }
    word::Replacement& replacement() override { return m_replacement; }
    // A replace-all of formatting in a whole story: direction, wrap and the Match*
    // options change nothing.
    void setText(const std::string&) override {}
    void setForward(bool) override {}
    void setWrap(std::int32_t) override {}
    void setFormat(bool) override {}
    void setMatchCase(bool) override {}
    void setMatchWholeWord(bool) override {}
    void setMatchWildcards(bool) override {}
    void setMatchSoundsLike(bool) override {}
    void setMatchAllWordForms(bool) override {}
    void execute(std::int32_t replace) override;

private:
    OfficeApplication& m_application;
    OfficeReplacement m_replacement;
    std::optional<float> m_fromHeight;
};

class OfficeSelection : public word::Selection {
public:
    explicit OfficeSelection(OfficeApplication& application) : m_application(application), m_find(application) {}

    void wholeStory() override;
    void setFontName(const std::string& name) override;
    void setFontSize(word::FontSize size) override;
    void setFontColor(std::int32_t bgr) override;
    word::Find& find() override { return m_find; }

private:
    void apply(const FontChange& change);

    OfficeApplication& m_application;
    OfficeFind m_find;
};

// A private folder in the office's work folder for one document: the copy the office
// opens (so that its lock file and anything else it writes never land beside the
// user's document, and a read-only source opens like any other) and the result it
// stores. Removed with everything in it.
class WorkFolder {
public:
    explicit WorkFolder(const std::string& parent);
    ~WorkFolder();
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;

    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

// One instance: a document opened in the shared office, watched by a clock that runs
// only while we wait on the office and ends it when it makes no progress for too long.
class OfficeApplication : public word::Application {
public:
    explicit OfficeApplication(std::shared_ptr<OfficeSession> session);
    ~OfficeApplication() override;

    word::Document& open(const std::string& path) override;
    word::Document& activeDocument() override;
    word::Selection& selection() override { return m_selection; }
    std::string viewType() override { return std::to_string(m_viewType); }
    void setViewType(std::int32_t type) override { m_viewType = type; }
    void setViewType(const std::string& type) override;
    void setSeekView(std::int32_t view) override;
    void setDisplayAlerts(bool) override {}
    std::vector<std::string> fontNames() override;
    void quit() override;

    const SelectionState& selectionState() const { return m_selectionState; }
    // Selects a story (whole: all of it, else an insertion point in it); the portions
    // collected for the previous selection are let go.
    void selectStory(word::StoryKind story, std::int32_t shape, bool whole);
    const Reference<css::uno::XComponentContext>& context() const { return m_session->context; }
    const Reference<css::frame::XComponentLoader>& desktop() const { return m_session->desktop; }
    const WorkFolder& workFolder() const { return *m_work; }
    // Applies a change to every text portion of the selected story.
    void applyToStory(const FontChange& change);

    // Runs an operation on the office, turning its failures into word::Error. When the
    // office is gone, its document is lost: the operation and every later one do nothing
    // and return an empty value, and the save says what happened, once.
    template <typename Operation> auto call(Operation operation) -> decltype(operation());
    bool officeLost() const { return m_lost; }
    // Why the document was lost, as one line; `doing`: "opening", "changing".
    std::string lossMessage(const char* doing) const;
    // A sign of progress from a long operation: the clock starts again.
    void madeProgress();

private:
    // Copies the document into a new work folder and sets the time limit for its size.
    std::string copyIntoWorkFolder(const std::string& path);
    word::Document& openEncrypted(const std::string& path, const FilterInfo& filter);
    void noteFailure(bool disposed);
    void closeDocument();
    TextPortions::SymbolFontFinder symbolFontFinder();
    void startWaiting();
    void stopWaiting();

    std::shared_ptr<OfficeSession> m_session;
    // Steady-clock nanoseconds of the last progress while waiting on the office; 0 idle.
    std::shared_ptr<std::atomic<std::int64_t>> m_waitingSince;
    std::shared_ptr<std::atomic<std::int64_t>> m_allowedNanoseconds;
    int m_callDepth = 0;
    bool m_lost = false;
    std::jthread m_watchdog;
    std::unique_ptr<WorkFolder> m_work;
    std::unique_ptr<OfficeDocument> m_document;
    OfficeSelection m_selection;
    SelectionState m_selectionState;
    std::optional<TextPortions> m_portions; // of the selection, once a change needed them
    int m_viewType = word::wdPrintView;
};

template <typename Operation> auto OfficeApplication::call(Operation operation) -> decltype(operation())
{
    using Result = decltype(operation());
    if (!m_lost) {
        startWaiting();
        try {
            if constexpr (std::is_void_v<Result>) {
                operation();
                stopWaiting();
                return;
            } else {
                Result result = operation();
                stopWaiting();
                return result;
            }
        } catch (const css::lang::DisposedException&) {
            stopWaiting();
            noteFailure(true);
        } catch (const css::uno::Exception&) {
            stopWaiting();
            noteFailure(false);
        } catch (...) {
            stopWaiting();
            throw;
        }
    }
    if constexpr (!std::is_void_v<Result>) {
        return Result{};
    }
}

} // namespace office
