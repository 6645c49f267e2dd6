#include "engine/office/OfficeDocument.h"

#include "engine/office/DocumentContents.h"
#include "engine/office/DocumentParts.h"
#include "engine/shared/FileReplace.h"
#include "engine/shared/platform/Files.h"

#include <cerrno>
#include <charconv>
#include <com/sun/star/drawing/XShape.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/text/XTextDocument.hpp>
#include <com/sun/star/text/XTextFrame.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <rtl/ref.hxx>
#include <system_error>
#include <vector>

namespace office {

namespace {

using css::beans::XPropertySet;

[[noreturn]] void fail(const std::string& description)
{
    throw word::Error(description);
}

std::string readWhole(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::string baseName(const std::string& path)
{
    return std::filesystem::path(path).filename().string();
}

// A shape's type as Word numbers it: frames and drawing shapes that hold text are text
// boxes, groups and pictures are what they are, anything else a plain shape.
int shapeType(const Reference<css::drawing::XShape>& shape)
{
    const Reference<css::lang::XServiceInfo> info(shape, UNO_QUERY);
    if (Reference<css::text::XTextFrame>(shape, UNO_QUERY).is()) {
        return word::msoTextBox;
    }
    if (info.is() && info->supportsService("com.sun.star.drawing.GroupShape")) {
        return word::msoGroup;
    }
    if (isPicture(Any(shape))) {
        return word::msoPicture;
    }
    const Reference<css::text::XText> text(shape, UNO_QUERY);
    if (text.is() && !text->getString().isEmpty()) {
        return word::msoTextBox;
    }
    return word::msoAutoShape;
}

class OfficeShape : public word::Shape {
public:
    OfficeShape(OfficeApplication& application, Reference<css::drawing::XShape> shape, std::int32_t index)
        : m_application(application), m_shape(std::move(shape)), m_index(index)
    {
    }
    int type() override
    {
        return m_application.call([&] { return shapeType(m_shape); });
    }
    void select() override { m_application.selectStory(word::StoryKind::TextBox, m_index, false); }

private:
    OfficeApplication& m_application;
    Reference<css::drawing::XShape> m_shape;
    std::int32_t m_index;
};

} // namespace

// Document

OfficeDocument::OfficeDocument(OfficeApplication& application, Reference<css::lang::XComponent> component,
                               std::string source, FilterInfo filter, bool encrypted)
    : m_application(application), m_component(std::move(component)), m_source(std::move(source)),
      m_fileName(baseName(m_source)), m_filter(std::move(filter)), m_encrypted(encrypted)
{
}

Reference<XPropertySet> OfficeDocument::settings()
{
    const Reference<css::lang::XMultiServiceFactory> factory(m_component, UNO_QUERY_THROW);
    return Reference<XPropertySet>(factory->createInstance("com.sun.star.text.DocumentSettings"), UNO_QUERY_THROW);
}

int OfficeDocument::protectionType()
{
    if (m_encrypted) {
        return word::wdAllowOnlyReading;
    }
    if (m_rtfPasswordProtection != word::wdNoProtection) {
        return m_rtfPasswordProtection;
    }
    return m_application.call([&] {
        // A password to modify makes the office open the document read-only; so does a
        // mere recommendation to, which a person may pass over as well.
        if (Reference<css::frame::XStorable>(m_component, UNO_QUERY_THROW)->isReadonly() && !m_onlyRecommendsReadOnly) {
            return word::wdAllowOnlyReading;
        }
        const Reference<XPropertySet> document(m_component, UNO_QUERY_THROW);
        if (propertyOr<Sequence<sal_Int8>>(document, "RedlineProtectionKey", {}).hasElements()) {
            return word::wdAllowOnlyRevisions;
        }
        if (propertyOr<bool>(settings(), "ProtectForm", false)) {
            return word::wdAllowOnlyFormFields;
        }
        return word::wdNoProtection;
    });
}

void OfficeDocument::unprotect()
{
    if (m_encrypted) {
        return;
    }
    // Form protection without a password is lifted for the changes and put back before
    // storing, as the native engine keeps it in its result; a password (to modify, to
    // track changes, to protect the forms) cannot be passed over, and stays.
    if (m_rtfPasswordProtection != word::wdNoProtection) {
        return;
    }
    m_application.call([&] {
        if (propertyOr<bool>(settings(), "ProtectForm", false)) {
            settings()->setPropertyValue("ProtectForm", Any(false));
            m_formProtectionLifted = true;
        }
    });
}

// A frame the office imported from a Word frame cannot be told apart from a text box it
// imported, and its text cannot be put back into the flow where it stood; every frame
// is therefore treated as a text box, and none as a Word frame.
int OfficeDocument::framesCount()
{
    return 0;
}

std::unique_ptr<word::Frame> OfficeDocument::frame(std::int16_t index)
{
    fail("The document has no frame " + std::to_string(index) + ".");
}

int OfficeDocument::shapesCount()
{
    return m_application.call([&] { return static_cast<int>(drawPage(m_component)->getCount()); });
}

std::unique_ptr<word::Shape> OfficeDocument::shape(std::int32_t index)
{
    return m_application.call([&] {
        const auto shapes = drawPage(m_component);
        if (index < 1 || index > shapes->getCount()) {
            fail("The document has no shape " + std::to_string(index) + ".");
        }
        const Reference<css::drawing::XShape> shape(shapes->getByIndex(index - 1), UNO_QUERY_THROW);
        return std::make_unique<OfficeShape>(m_application, shape, index);
    });
}

std::vector<Reference<css::text::XText>> OfficeDocument::storyTexts(const SelectionState& selection)
{
    switch (selection.story) {
    case word::StoryKind::Main:
        return {Reference<css::text::XTextDocument>(m_component, UNO_QUERY_THROW)->getText()};
    case word::StoryKind::Header:
    case word::StoryKind::Footer:
        return headerFooterTexts(m_component, selection.story == word::StoryKind::Footer);
    case word::StoryKind::TextBox: {
        const auto shapes = drawPage(m_component);
        if (selection.shape < 1 || selection.shape > shapes->getCount()) {
            return {};
        }
        const auto text = objectText(shapes->getByIndex(selection.shape - 1));
        return text.is() ? std::vector{text} : std::vector<Reference<css::text::XText>>{};
    }
    }
    return {};
}

void OfficeDocument::saveAs(const std::string& path)
{
    if (m_application.officeLost()) {
        fail(m_application.lossMessage("changing"));
    }
    // Stored into the work folder and checked there, then copied into the temporary file
    // the native engine's saves use, renamed over the real target (links followed).
    const std::string result =
        m_application.workFolder().path() + "/result" + std::filesystem::path(path).extension().string();
    const docx::platform::RemovedFile removeResult(result);
    storeChecked(result);
    const docx::Status saved = docx::replaceFileWithCopy(std::filesystem::absolute(path), result, m_source);
    if (!saved) {
        fail("\"" + path + "\" cannot be saved: " + saved.description());
    }
}

// Documents are loaded without a window, so without a layout. Two things need one: the
// office's search (it finds nothing in a document without a view) and the export of
// frames and drawing objects (without a layout the Word export writes a text frame as
// an empty shape). The window, hidden, is given when first needed; its layout then
// takes as long as it takes, once, and locking the controllers spares the office laying
// the document out again after every later change.
bool OfficeDocument::giveLayout()
{
    if (m_laidOut) {
        return true;
    }
    if (!mayLayOut()) {
        return false;
    }
    const Reference<css::frame::XModel> model(m_component, UNO_QUERY_THROW);
    m_application.desktop()->loadComponentFromURL(
        "private:object", "_blank", 0, properties({property("Model", Any(model)), property("Hidden", Any(true))}));
    model->lockControllers();
    m_laidOut = true;
    return true;
}

// The hidden window lays comments out in panes of their own, and the office dies doing
// so (every time, once the document also holds a picture or a shape): a document with
// comments is never laid out. Its symbol fonts are then found portion by portion, and
// its frames' text is checked like any other.
bool OfficeDocument::mayLayOut() const
{
    return m_loadedContents && m_loadedContents->comments.empty();
}

void OfficeDocument::keepLoadedContents(std::string_view sourceBytes)
{
    m_declaredObjects = declaredObjects(sourceBytes);
    m_onlyRecommendsReadOnly = onlyRecommendsReadOnly(sourceBytes);
    m_rtfPasswordProtection = rtfPasswordProtection(sourceBytes);
    m_loadedContents = m_application.call([&] { return std::optional(readContents(m_component)); });
}

std::string OfficeDocument::objectsNotLoaded() const
{
    const auto loaded = static_cast<int>(m_loadedContents->objects.size());
    if (loaded < m_declaredObjects.objects) {
        return "embedded objects";
    }
    if (loaded < m_declaredObjects.objects + m_declaredObjects.formulas) {
        return "formulas";
    }
    return {};
}

// Found once for the whole document, before the first new name hides them: every story
// changed later still has them where they were.
const std::optional<SymbolFontRanges>& OfficeDocument::symbolFontRanges(const std::function<void()>& progress)
{
    if (!m_symbolFontsSearched) {
        m_symbolFontRanges =
            SymbolFontRanges::find(m_component, m_application.context(), progress, [this] { return giveLayout(); });
        m_symbolFontsSearched = true;
    }
    return m_symbolFontRanges;
}

// Pictures are written whole without a layout; frames and drawing shapes are not.
void OfficeDocument::layOutIfItHoldsObjects()
{
    m_application.call([&] {
        const Reference<css::container::XIndexAccess> objects = drawPage(m_component);
        for (sal_Int32 i = 0; i < objects->getCount(); ++i) {
            if (!isPicture(objects->getByIndex(i))) {
                giveLayout();
                return;
            }
        }
    });
}

void OfficeDocument::storeChecked(const std::string& result)
{
    if (!m_loadedContents) {
        fail("LibreOffice cannot read what this document holds; not saved.");
    }
    if (const std::string lost = objectsNotLoaded(); !lost.empty()) {
        fail("LibreOffice would lose " + lost + " of this document in its own format; not saved.");
    }
    layOutIfItHoldsObjects();
    m_application.call([&] {
        if (m_formProtectionLifted) {
            settings()->setPropertyValue("ProtectForm", Any(true));
        }
        const Reference<css::frame::XStorable> storable(m_component, UNO_QUERY_THROW);
        storable->storeToURL(fileUrl(result), properties({property("FilterName", Any(m_filter.name)),
                                                          property("Overwrite", Any(true))}));
    });
    // The office's own filter may drop text it reads but cannot write (runs of a Word 2003
    // XML paragraph, tables in tables): what it wrote is read back and compared.
    const Reference<css::lang::XComponent> reloaded = loadAgain(result);
    if (m_application.officeLost()) {
        fail(m_application.lossMessage("changing"));
    }
    if (!reloaded.is()) {
        fail("LibreOffice cannot read back what it wrote for this document; not saved.");
    }
    // Compared with the document as it was loaded: what its text holds, not what a
    // layout made of it since.
    std::string lost;
    try {
        lost = m_application.call([&] { return lostContent(*m_loadedContents, readContents(reloaded)); });
    } catch (const word::Error&) {
        lost = "text"; // what cannot be read cannot be shown to be kept
    }
    try {
        m_application.call([&] { Reference<css::util::XCloseable>(reloaded, UNO_QUERY_THROW)->close(true); });
    } catch (const word::Error&) {
        // Left to the office, which ends with the run; the result itself is sound.
    }
    if (m_application.officeLost()) {
        fail(m_application.lossMessage("changing"));
    }
    if (!lost.empty()) {
        fail("LibreOffice would lose " + lost + " of this document in its own format; not saved.");
    }
}

Reference<css::lang::XComponent> OfficeDocument::loadAgain(const std::string& result)
{
    const rtl::Reference<Unattended> handler(new Unattended);
    return m_application.call(
        [&] { return loadWithoutWindow(m_application.context(), fileUrl(result), m_filter, *handler, true); });
}

void OfficeDocument::close()
{
    try {
        const Reference<css::util::XCloseable> closeable(m_component, UNO_QUERY);
        if (closeable.is()) {
            closeable->close(true);
        } else if (m_component.is()) {
            m_component->dispose();
        }
    } catch (const css::uno::Exception&) {
        // An office that is gone or hanging loses the document with itself.
    }
    m_component.clear();
}

// Find, selection

void OfficeFind::execute(std::int32_t replace)
{
    if (replace != word::wdReplaceAll) {
        fail("Find.Execute Replace:=" + std::to_string(replace) + " is not supported.");
    }
    FontChange change = m_replacement.change();
    change.fromHeight = m_fromHeight;
    m_application.applyToStory(change);
}

void OfficeSelection::wholeStory()
{
    m_application.selectStory(m_application.selectionState().story, m_application.selectionState().shape, true);
}

void OfficeSelection::apply(const FontChange& change)
{
    // A collapsed selection is an insertion point: setting its font changes no text.
    if (m_application.selectionState().whole) {
        m_application.applyToStory(change);
    }
}

void OfficeSelection::setFontName(const std::string& name)
{
    if (name.empty()) {
        fail("The font name is empty.");
    }
    FontChange change;
    change.name = name;
    apply(change);
}

void OfficeSelection::setFontSize(word::FontSize size)
{
    FontChange change;
    change.height = static_cast<float>(size.points());
    apply(change);
}

void OfficeSelection::setFontColor(std::int32_t bgr)
{
    FontChange change;
    change.color = bgr;
    apply(change);
}

// Work folder

WorkFolder::WorkFolder(const std::string& parent)
{
    const docx::Result<std::string> made = docx::platform::makePrivateFolder(parent, "document-");
    if (!made) {
        fail("LibreOffice's work folder cannot be used: " + made.description() + ".");
    }
    m_path = *made;
}

WorkFolder::~WorkFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

// Application

namespace {

// How long the office may go without progress on one operation: the limit set, and more
// for a large document, which one call (opening it, storing it) reads or writes whole.
constexpr std::chrono::seconds extraTimePerMegabyte{5};

std::int64_t steadyNow()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

OfficeApplication::OfficeApplication(std::shared_ptr<OfficeSession> session)
    : m_session(std::move(session)), m_waitingSince(std::make_shared<std::atomic<std::int64_t>>(0)),
      m_allowedNanoseconds(std::make_shared<std::atomic<std::int64_t>>(
          std::chrono::duration_cast<std::chrono::nanoseconds>(m_session->timeLimit).count())),
      m_selection(*this)
{
    m_watchdog = std::jthread(
        [session = m_session, since = m_waitingSince, allowed = m_allowedNanoseconds](std::stop_token stop) {
            std::mutex mutex;
            std::unique_lock lock(mutex);
            std::condition_variable_any never;
            while (!never.wait_for(lock, stop, std::chrono::milliseconds(250), [] { return false; }) &&
                   !stop.stop_requested()) {
                const std::int64_t waiting = since->load();
                if (waiting != 0 && steadyNow() - waiting > allowed->load()) {
                    session->timedOut = true;
                    session->process->kill();
                    return;
                }
            }
        });
}

OfficeApplication::~OfficeApplication()
{
    quit();
}

void OfficeApplication::startWaiting()
{
    if (m_callDepth++ == 0) {
        m_waitingSince->store(steadyNow());
    }
}

void OfficeApplication::stopWaiting()
{
    if (--m_callDepth == 0) {
        m_waitingSince->store(0);
    }
}

void OfficeApplication::madeProgress()
{
    if (m_callDepth > 0) {
        m_waitingSince->store(steadyNow());
    }
}

// A disposed connection, an office ended for taking too long or one whose process is
// gone: the office is lost, and is ended for good so that the next document starts
// another. Anything else is this document's failure, in words of our own: the office's
// exception texts speak of its internals.
void OfficeApplication::noteFailure(bool disposed)
{
    if (disposed || m_session->timedOut || !m_session->process->running()) {
        m_session->lost = true;
        m_session->process->kill();
        m_lost = true;
        return;
    }
    fail("LibreOffice could not carry out a change to this document.");
}

std::string OfficeApplication::lossMessage(const char* doing) const
{
    const std::string again = "; not saved. It starts again for the next document.";
    if (m_session->timedOut) {
        const auto seconds =
            std::chrono::duration_cast<std::chrono::seconds>(std::chrono::nanoseconds(m_allowedNanoseconds->load()));
        return "LibreOffice made no progress " + std::string(doing) + " this document for " +
               std::to_string(seconds.count()) + " seconds and was ended" + again;
    }
    return "LibreOffice stopped while " + std::string(doing) + " this document" + again;
}

// The office works on a private copy: its lock file and anything else it writes never
// land beside the user's document, and a read-only source opens like any other.
std::string OfficeApplication::copyIntoWorkFolder(const std::string& path)
{
    const std::string fileName = baseName(path);
    if (std::ifstream probe(path, std::ios::binary); !probe) {
        fail("\"" + fileName + "\" cannot be opened: " + std::generic_category().message(errno) + ".");
    }
    m_work = std::make_unique<WorkFolder>(m_session->process->workFolder());
    const std::string copy = m_work->path() + "/" + fileName;
    // Writable, whatever the source: the office opens a read-only file read-only, which
    // is how it shows a password to modify.
    if (const docx::Status copied = docx::platform::copyFile(path, copy); !copied) {
        fail("\"" + fileName + "\" cannot be opened: " + copied.description() + ".");
    }
    std::error_code error;
    const auto size = std::filesystem::file_size(copy, error);
    m_allowedNanoseconds->store(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                    m_session->timeLimit + extraTimePerMegabyte * (error ? 0 : size >> 20))
                                    .count());
    return copy;
}

word::Document& OfficeApplication::open(const std::string& path)
{
    const std::string fileName = baseName(path);
    const std::string copy = copyIntoWorkFolder(path);
    const auto failIfLost = [&] {
        if (m_lost) {
            fail("\"" + fileName + "\" cannot be opened: " + lossMessage("opening"));
        }
    };
    const rtl::Reference<Unattended> handler(new Unattended);
    const OUString url = fileUrl(copy);
    const FilterInfo filter = call([&] { return detectFilter(context(), url, *handler); });
    failIfLost();
    if (filter.name.isEmpty()) {
        if (handler->askedForPassword()) {
            return openEncrypted(path, filter);
        }
        fail("\"" + fileName + "\" cannot be opened: LibreOffice cannot read it.");
    }
    if (!filter.makesText()) {
        fail("\"" + fileName + "\" cannot be opened: it is not a word-processing document.");
    }
    // Writing another format under the same name would mislead every program that
    // opens the file by its name; such a document is left as it is.
    if (!filter.canExport) {
        fail("\"" + fileName + "\" cannot be changed: it is in the format " + filter.uiName +
             ", which LibreOffice reads but cannot write.");
    }
    // Without a window, hence without a layout: the first call after loading with one
    // waited for the whole document to be laid out (half a minute for 2,000 pages).
    const Reference<css::lang::XComponent> component =
        call([&] { return loadWithoutWindow(context(), url, filter, *handler, false); });
    failIfLost();
    if (!component.is()) {
        if (handler->askedForPassword()) {
            return openEncrypted(path, filter);
        }
        fail("\"" + fileName + "\" cannot be opened: LibreOffice cannot read it.");
    }
    m_document = std::make_unique<OfficeDocument>(*this, component, path, filter, false);
    if (!Reference<css::text::XTextDocument>(component, UNO_QUERY).is()) {
        closeDocument();
        fail("\"" + fileName + "\" cannot be opened: it is not a word-processing document.");
    }
    m_document->keepLoadedContents(readWhole(copy));
    failIfLost();
    selectStory(word::StoryKind::Main, 0, false);
    return *m_document;
}

// A document the office could not read without its password: reported as protected.
word::Document& OfficeApplication::openEncrypted(const std::string& path, const FilterInfo& filter)
{
    m_document = std::make_unique<OfficeDocument>(*this, Reference<css::lang::XComponent>(), path, filter, true);
    return *m_document;
}

// Under the clock too: an office that hangs would hold the closing forever.
void OfficeApplication::closeDocument()
{
    call([&] { m_document->close(); });
    m_document.reset();
}

word::Document& OfficeApplication::activeDocument()
{
    if (!m_document) {
        fail("No document is open.");
    }
    return *m_document;
}

void OfficeApplication::setViewType(const std::string& type)
{
    int value = 0;
    const auto [rest, error] = std::from_chars(type.data(), type.data() + type.size(), value);
    if (error != std::errc() || rest != type.data() + type.size()) {
        fail("The view type \"" + type + "\" is not valid.");
    }
    m_viewType = value;
}

void OfficeApplication::setSeekView(std::int32_t view)
{
    constexpr int lastHeaderView = 3; // wdSeekFirstPageHeader
    constexpr int lastFooterView = 6; // wdSeekEvenPagesFooter
    if (view == word::wdSeekMainDocument) {
        selectStory(word::StoryKind::Main, 0, false);
    } else if (view == word::wdSeekCurrentPageHeader || (view >= 1 && view <= lastHeaderView)) {
        selectStory(word::StoryKind::Header, 0, false);
    } else if (view == word::wdSeekCurrentPageFooter || (view > lastHeaderView && view <= lastFooterView)) {
        selectStory(word::StoryKind::Footer, 0, false);
    } else {
        fail("SeekView " + std::to_string(view) + " is not supported.");
    }
}

std::vector<std::string> OfficeApplication::fontNames()
{
    return {};
}

void OfficeApplication::applyToStory(const FontChange& change)
{
    if (!m_document) {
        fail("No document is open.");
    }
    call([&] {
        if (!m_portions) {
            m_portions = TextPortions::collect(
                m_document->storyTexts(m_selectionState), [this] { madeProgress(); }, symbolFontFinder());
        }
        m_portions->apply(change);
    });
}

// The search by attribute reaches Writer's own texts (body, tables, headers and
// footers, frames), not the text of drawing shapes.
TextPortions::SymbolFontFinder OfficeApplication::symbolFontFinder()
{
    if (m_selectionState.story == word::StoryKind::TextBox) {
        return {};
    }
    return [this](const std::function<void()>& progress) { return m_document->symbolFontRanges(progress); };
}

void OfficeApplication::selectStory(word::StoryKind story, std::int32_t shape, bool whole)
{
    m_selectionState = {story, shape, whole};
    m_portions.reset();
}

void OfficeApplication::quit()
{
    m_portions.reset();
    if (m_document) {
        closeDocument();
    }
    m_work.reset();
    m_watchdog.request_stop();
    if (m_watchdog.joinable()) {
        m_watchdog.join();
    }
}

} // namespace office
