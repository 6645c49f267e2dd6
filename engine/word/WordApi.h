#pragma once

// The word-processor operations the font change pass drives, shaped on Word's
// automation object model. The native .docx engine is one back end; a Word automation
// back end could be another. Plain C++: no Qt. Texts are UTF-8.
//
// Every operation may fail by throwing word::Error, whose what() is the description
// shown in the error report.

#include "engine/word/FontSize.h"

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace word {

class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Documents.Open of a back end that cannot change this document faithfully, though
// another back end may: what() says why, as the end of a sentence.
class Unsupported : public Error {
public:
    using Error::Error;
};

// Word's constants, with the values the pass passes.
inline constexpr int wdNoProtection = -1;
inline constexpr int wdAllowOnlyRevisions = 0;
inline constexpr int wdAllowOnlyComments = 1;
inline constexpr int wdAllowOnlyFormFields = 2;
inline constexpr int wdAllowOnlyReading = 3;
inline constexpr int wdNormalView = 1;
inline constexpr int wdOutlineView = 2;
inline constexpr int wdPrintView = 3;
inline constexpr int wdMasterView = 5;
inline constexpr int wdWebView = 6;
inline constexpr int wdSeekMainDocument = 0;
inline constexpr int wdSeekCurrentPageHeader = 9;
inline constexpr int wdSeekCurrentPageFooter = 10;
inline constexpr int wdWithInTable = 12;
inline constexpr int msoAutoShape = 1;
inline constexpr int msoGroup = 6;
inline constexpr int msoPicture = 13;
inline constexpr int msoTextBox = 17;
inline constexpr int wdFindContinue = 1;
inline constexpr int wdReplaceAll = 2;

// Find.Replacement
class Replacement {
public:
    virtual ~Replacement() = default;
    virtual void clearFormatting() = 0;
    virtual void setText(const std::string& text) = 0;
    virtual void setFontName(const std::string& name) = 0;
    virtual void setFontSize(FontSize size) = 0;
    virtual void setFontColor(std::int32_t bgr) = 0;
};

// Selection.Find
class Find {
public:
    virtual ~Find() = default;
    virtual void clearFormatting() = 0;
    virtual void setFontSize(FontSize size) = 0; // Find.Font.Size
    virtual Replacement& replacement() = 0;
    virtual void setText(const std::string& text) = 0;
    virtual void setForward(bool value) = 0;
    virtual void setWrap(std::int32_t value) = 0;
    virtual void setFormat(bool value) = 0;
    virtual void setMatchCase(bool value) = 0;
    virtual void setMatchWholeWord(bool value) = 0;
    virtual void setMatchWildcards(bool value) = 0;
    virtual void setMatchSoundsLike(bool value) = 0;
    virtual void setMatchAllWordForms(bool value) = 0;
    // Execute Replace:=value; the only argument passed.
    virtual void execute(std::int32_t replace) = 0;
};

class Selection {
public:
    virtual ~Selection() = default;
    virtual void wholeStory() = 0;
    // Selection.Font.Name / Size / Color.
    virtual void setFontName(const std::string& name) = 0;
    virtual void setFontSize(FontSize size) = 0;
    virtual void setFontColor(std::int32_t bgr) = 0;
    virtual Find& find() = 0;
};

// One of Document.Frames.
class Frame {
public:
    virtual ~Frame() = default;
    // Range.Information(item); only wdWithInTable is asked.
    virtual bool information(int item) = 0;
    // Range.Tables(1).Rows.WrapAroundText = value
    virtual void setFirstTableRowsWrapAroundText(bool value) = 0;
    // Frame.Delete: the frame goes, its text stays.
    virtual void remove() = 0;
};

// One of Document.Shapes.
class Shape {
public:
    virtual ~Shape() = default;
    virtual int type() = 0;
    virtual void select() = 0;
};

class Document {
public:
    virtual ~Document() = default;
    virtual int protectionType() = 0;
    virtual void unprotect() = 0; // no password
    virtual std::string name() = 0;
    virtual int framesCount() = 0;
    virtual std::unique_ptr<Frame> frame(std::int16_t index) = 0; // 1-based
    virtual int shapesCount() = 0;
    virtual std::unique_ptr<Shape> shape(std::int32_t index) = 0; // 1-based
    virtual void saveAs(const std::string& path) = 0;
};

// One started instance.
class Application {
public:
    virtual ~Application() = default;
    // Documents.Open(path): the opened document, which also becomes the active one.
    virtual Document& open(const std::string& path) = 0;
    virtual Document& activeDocument() = 0;
    virtual Selection& selection() = 0;
    // ActiveWindow.ActivePane.View.Type, read as text and written as a number or as
    // the text read earlier.
    virtual std::string viewType() = 0;
    virtual void setViewType(std::int32_t type) = 0;
    virtual void setViewType(const std::string& type) = 0;
    // ActiveWindow.ActivePane.View.SeekView
    virtual void setSeekView(std::int32_t view) = 0;
    virtual void setDisplayAlerts(bool value) = 0;
    virtual std::vector<std::string> fontNames() = 0;
    // Ends the instance; nothing reaches disk except through SaveAs.
    virtual void quit() = 0;
};

// Starts instances ("CreateObject") and detects one the user already runs.
class Automation {
public:
    virtual ~Automation() = default;
    virtual std::unique_ptr<Application> start() = 0;
    // The name of a word processor already running that may hold the user's
    // documents, or empty when none runs.
    virtual std::string runningWordProcessor() = 0;
    // The run is over: ends what was kept alive for its documents (an office process).
    virtual void endRun() {}
};

} // namespace word
