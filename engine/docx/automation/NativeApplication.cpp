/*
 * Implements the Word application, document, selection and find objects over an EditableDocument.
 * A Session shared between them holds the open documents, the active one, the selection's story,
 * the view type and whether quit has run. Each call first checks the session, so once quit has run
 * every later call throws word::Error. Font settings on the selection and Find.Execute both end in
 * one call to EditableDocument::replaceFormatting, applied to the story the selection stands in.
 * SeekView and the view type decide that story.
 */
#include "engine/docx/automation/NativeApplication.h"

#include "engine/docx/automation/DocxEditable.h"
#include "engine/docx/automation/FontCatalog.h"

#include <charconv>
#include <cstdio>
#include <new>

namespace docx {

namespace {

// Word's automatic colour; colorText writes it as "auto".
constexpr std::int32_t wdColorAutomatic = -16777216;
constexpr int wdSeekPrimaryHeader = 1;
constexpr int wdSeekEvenPagesFooter = 6;
constexpr int wdSeekFootnotes = 7;
constexpr int wdSeekEndnotes = 8;
constexpr int firstViewType = word::wdNormalView;
constexpr int lastViewType = 8; // wdConflictView

// Marked noreturn, so callers can use it where they would otherwise need a return.
[[noreturn]] void fail(const std::string& description)
{
    throw word::Error(description);
}

// Seek views 1 to 6 name one kind of header or footer; 9 and 10 reach them all.
StoryChoice headerFooterOf(int view)
{
    static const char* const types[] = {"default", "first", "even"};
    if (view == word::wdSeekCurrentPageHeader || view == word::wdSeekCurrentPageFooter) {
        return {view == word::wdSeekCurrentPageFooter ? word::StoryKind::Footer : word::StoryKind::Header, {}, 0};
    }
    // Only setSeekView calls this, and only after checking the range, so offset stays within 0 to
    // 5. Example: view 1 gives offset 0, a header of type "default"; view 6 gives offset 5, a
    // footer of type types[2], "even".
    const int offset = view - wdSeekPrimaryHeader;
    return {offset >= 3 ? word::StoryKind::Footer : word::StoryKind::Header, types[offset % 3], 0};
}

class NativeFrame : public word::Frame {
public:
    NativeFrame(std::shared_ptr<EditableDocument> document, std::size_t index)
        : m_document(std::move(document)), m_index(index)
    {
    }

    bool information(int item) override
    {
        // Only the in-table query is answered; any other item throws.
        if (item != word::wdWithInTable) {
            fail("Range.Information(" + std::to_string(item) + ") is not supported.");
        }
        return m_document->frameLiesInTable(m_index);
    }

    void setFirstTableRowsWrapAroundText(bool value) override
    {
        if (!m_document->frameLiesInTable(m_index)) {
            fail("The frame does not lie in a table.");
        }
        // Setting true on a frame that lies in a table leaves the table as it is; only false
        // changes the document.
        if (!value) {
            m_document->makeFrameTableInline(m_index);
        }
    }

    void remove() override { m_document->removeFrame(m_index); }

private:
    std::shared_ptr<EditableDocument> m_document;
    std::size_t m_index;
};

class NativeShape : public word::Shape {
public:
    NativeShape(std::weak_ptr<Session> session, std::size_t index, int type)
        : m_session(std::move(session)), m_index(index), m_type(type)
    {
    }

    int type() override { return m_type; }

    void select() override
    {
        // The shape holds the session weakly, so a shape that outlives the application throws
        // instead of keeping the session alive.
        const std::shared_ptr<Session> session = m_session.lock();
        if (!session) {
            fail("The word processor has quit.");
        }
        session->ensureRunning();
        // The selection stays collapsed in the shape's text, so font settings change nothing until
        // WholeStory is called.
        session->selection = {{word::StoryKind::TextBox, {}, m_index}, false};
    }

private:
    std::weak_ptr<Session> m_session;
    std::size_t m_index;
    int m_type;
};

} // namespace

std::string colorText(std::int32_t bgr)
{
    if (bgr == wdColorAutomatic) {
        return "auto";
    }
    // Only the automatic value may be negative; anything above 0xFFFFFF would have bits outside
    // the three colour bytes.
    if (bgr < 0 || bgr > 0xFFFFFF) {
        fail("The colour " + std::to_string(bgr) + " is not an RGB colour.");
    }
    char text[7];
    // The bytes are swapped from BGR to RRGGBB. Example: 0x0000FF yields "FF0000". The buffer
    // holds six digits and the terminator.
    std::snprintf(text, sizeof text, "%02X%02X%02X", bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
    return text;
}

// Session

void Session::ensureRunning() const
{
    if (ended) {
        fail("The word processor has quit.");
    }
}

NativeDocument& Session::activeDocument() const
{
    // Checking the session first means that after quit the error reports the quit rather than a
    // missing document.
    ensureRunning();
    if (!active) {
        fail("No document is open.");
    }
    return *active;
}

void Session::replaceFormatting(std::optional<int> findHalfPoints, const FontChange& change) const
{
    activeDocument().editable().replaceFormatting(selection.story, findHalfPoints, change);
}

// NativeDocument

NativeDocument::NativeDocument(std::shared_ptr<EditableDocument> document, std::weak_ptr<Session> session)
    : m_document(std::move(document)), m_session(std::move(session))
{
}

EditableDocument& NativeDocument::editable() const
{
    // Null only after release, which quit calls on every document.
    if (!m_document) {
        fail("The document is closed: the word processor has quit.");
    }
    return *m_document;
}

int NativeDocument::protectionType()
{
    return editable().protectionType();
}

void NativeDocument::unprotect()
{
    EditableDocument& document = editable();
    // Only a password stops the call; a document without protection is still passed on to
    // unprotect.
    if (document.protectionType() != word::wdNoProtection && document.protectionHasPassword()) {
        fail("\"" + document.fileName() + "\" is protected with a password and cannot be unprotected without it.");
    }
    document.unprotect();
}

std::string NativeDocument::name()
{
    return editable().fileName();
}

int NativeDocument::framesCount()
{
    return static_cast<int>(editable().frameCount());
}

std::unique_ptr<word::Frame> NativeDocument::frame(std::int16_t index)
{
    // Word's numbering starts at 1; the stored index starts at 0.
    if (index < 1 || static_cast<std::size_t>(index) > editable().frameCount()) {
        fail("The document has no frame number " + std::to_string(index) + ".");
    }
    return std::make_unique<NativeFrame>(m_document, static_cast<std::size_t>(index - 1));
}

int NativeDocument::shapesCount()
{
    return static_cast<int>(editable().shapeTypes().size());
}

std::unique_ptr<word::Shape> NativeDocument::shape(std::int32_t index)
{
    // The shape types are fetched anew on each call, so the count is checked against the document
    // as it is now.
    const std::vector<int> types = editable().shapeTypes();
    if (index < 1 || static_cast<std::size_t>(index) > types.size()) {
        fail("The document has no shape number " + std::to_string(index) + ".");
    }
    return std::make_unique<NativeShape>(m_session, index - 1, types[index - 1]);
}

void NativeDocument::saveAs(const std::string& path)
{
    Status saved;
    try {
        saved = editable().saveAs(path);
    } catch (const std::bad_alloc&) {
        saved = Status::failure("\"" + path + "\" cannot be saved: there is not enough memory.");
    }
    if (!saved) {
        fail(saved.description());
    }
}

// Find and replacement

void NativeReplacement::setFontName(const std::string& name)
{
    if (name.empty()) {
        fail("The font name is empty.");
    }
    m_change.name = name;
}

void NativeReplacement::setFontColor(std::int32_t bgr)
{
    m_change.color = colorText(bgr);
}

NativeFind::NativeFind(std::shared_ptr<Session> session) : m_session(std::move(session)) {}

void NativeFind::execute(std::int32_t replace)
{
    if (replace != word::wdReplaceAll) {
        fail("Find.Execute supports only Replace:=wdReplaceAll (2).");
    }
    // Only formatting can be replaced, so any search or replacement text is refused before
    // anything changes.
    if (!m_text.empty() || !m_replacement.text().empty()) {
        fail("Only formatting can be found and replaced; the search and replacement texts must be empty.");
    }
    // Called for its checks alone: it throws when the session has ended or no document is open.
    m_session->activeDocument();
    if (!m_format) {
        return; // without Format the search has nothing to look for
    }
    // An unset m_findHalfPoints reaches every run of the story.
    m_session->replaceFormatting(m_findHalfPoints, m_replacement.change());
}

// NativeSelection

NativeSelection::NativeSelection(std::shared_ptr<Session> session) : m_session(session), m_find(std::move(session)) {}

void NativeSelection::wholeStory()
{
    m_session->activeDocument();
    // Only marks the selection as covering the whole story; the story itself is the one SeekView
    // or Shape.Select chose.
    m_session->selection.wholeStory = true;
}

void NativeSelection::apply(const FontChange& change)
{
    m_session->activeDocument();
    // A collapsed selection is an insertion point, so the change is dropped without error.
    if (m_session->selection.wholeStory) {
        m_session->replaceFormatting(std::nullopt, change);
    }
}

void NativeSelection::setFontName(const std::string& name)
{
    if (name.empty()) {
        fail("The font name is empty.");
    }
    apply({name, std::nullopt, std::nullopt});
}

void NativeSelection::setFontSize(word::FontSize size)
{
    apply({std::nullopt, size.halfPoints(), std::nullopt});
}

void NativeSelection::setFontColor(std::int32_t bgr)
{
    apply({std::nullopt, std::nullopt, colorText(bgr)});
}

// NativeApplication

std::unique_ptr<EditableDocument> openPackage(const std::string& path)
{
    auto document = std::make_unique<DocxDocument>();
    Status opened;
    try {
        opened = document->open(path);
    } catch (const std::bad_alloc&) {
        // DocxDocument::open records the file name before reading, so the message can name the
        // file.
        opened = Status::failure("\"" + document->fileName() + "\" cannot be opened: there is not enough memory.");
    }
    if (!opened) {
        fail(opened.description());
    }
    return std::make_unique<DocxEditable>(std::move(document));
}

// m_selection is declared after m_session and so is built after it, receiving the session just
// created.
NativeApplication::NativeApplication(DocumentOpener opener)
    : m_opener(std::move(opener)), m_session(std::make_shared<Session>()), m_selection(m_session)
{
}

NativeApplication::~NativeApplication() = default;

word::Document& NativeApplication::open(const std::string& path)
{
    m_session->ensureRunning();
    // A failing opener throws before any session state changes.
    std::shared_ptr<EditableDocument> document = m_opener(path);
    m_session->viewType = document->viewType();
    m_session->documents.push_back(std::make_unique<NativeDocument>(std::move(document), m_session));
    // Documents accumulate until quit; the most recently opened one becomes active.
    m_session->active = m_session->documents.back().get();
    m_session->selection = {}; // collapsed at the start of the main story
    return *m_session->active;
}

word::Document& NativeApplication::activeDocument()
{
    return m_session->activeDocument();
}

word::Selection& NativeApplication::selection()
{
    m_session->ensureRunning();
    return m_selection;
}

std::string NativeApplication::viewType()
{
    // Called for its checks alone; the stored type is then returned as decimal text.
    m_session->activeDocument();
    return std::to_string(m_session->viewType);
}

void NativeApplication::setViewType(std::int32_t type)
{
    m_session->activeDocument();
    if (type < firstViewType || type > lastViewType) {
        fail("The view type " + std::to_string(type) + " is not valid.");
    }
    if (type != word::wdPrintView) {
        // Leaving print layout sends the selection back to the main story.
        m_session->selection = {}; // headers and footers are reached only in print layout
    }
    m_session->viewType = type;
}

void NativeApplication::setViewType(const std::string& type)
{
    int value = 0;
    // The whole text must be a number: "", "3 ", "+3" and values that overflow int are all
    // refused.
    const auto [end, error] = std::from_chars(type.data(), type.data() + type.size(), value);
    if (error != std::errc() || end != type.data() + type.size()) {
        fail("The view type \"" + type + "\" is not valid.");
    }
    setViewType(value);
}

void NativeApplication::setSeekView(std::int32_t view)
{
    m_session->activeDocument();
    // Only print layout can reach headers and footers, and a later change away from print layout
    // resets the selection to the main story.
    if (m_session->viewType != word::wdPrintView) {
        fail("Headers and footers can be reached only in print layout view.");
    }
    if (view == word::wdSeekMainDocument) {
        m_session->selection = {};
    } else if ((view >= wdSeekPrimaryHeader && view <= wdSeekEvenPagesFooter) ||
               view == word::wdSeekCurrentPageHeader || view == word::wdSeekCurrentPageFooter) {
        // A new story starts with a collapsed selection.
        m_session->selection = {headerFooterOf(view), false};
    } else if (view == wdSeekFootnotes || view == wdSeekEndnotes) {
        fail("Footnotes and endnotes cannot be reached by SeekView in this engine.");
    } else {
        fail("The seek view " + std::to_string(view) + " is not valid.");
    }
}

void NativeApplication::setDisplayAlerts(bool value)
{
    m_session->ensureRunning();
    // Stored only; nothing in this engine reads it.
    m_session->displayAlerts = value; // the engine never prompts either way
}

std::vector<std::string> NativeApplication::fontNames()
{
    m_session->ensureRunning();
    return installedFontFamilies();
}

void NativeApplication::quit()
{
    // A second quit throws, as every other call does once the session has ended.
    m_session->ensureRunning();
    m_session->ended = true;
    m_session->active = nullptr;
    // Objects handed out earlier stay valid, but their document calls now throw through
    // editable().
    for (const auto& document : m_session->documents) {
        document->release();
    }
}

} // namespace docx
