#pragma once

#include "engine/docx/automation/EditableDocument.h"
#include "engine/word/WordApi.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace docx {

class NativeDocument;

// Where the selection stands: which story, and whether it covers all of it (a collapsed
// selection is an insertion point, and setting its font changes no text).
struct SelectionState {
    StoryChoice story;
    bool wholeStory = false;
};

// Opens a document of one native format; failures throw word::Error naming the file.
using DocumentOpener = std::function<std::unique_ptr<EditableDocument>(const std::string& path)>;

// Opens word-processing packages with DocxDocument.
std::unique_ptr<EditableDocument> openPackage(const std::string& path);

// The state of one started instance, shared with the objects it hands out so that they
// fail cleanly instead of dangling once the instance has quit.
struct Session {
    std::vector<std::unique_ptr<NativeDocument>> documents;
    NativeDocument* active = nullptr;
    SelectionState selection;
    int viewType = word::wdPrintView;
    bool displayAlerts = true;
    bool ended = false;

    void ensureRunning() const;
    NativeDocument& activeDocument() const;
    // Replaces formatting in the selected story (see EditableDocument::replaceFormatting).
    void replaceFormatting(std::optional<int> findHalfPoints, const FontChange& change) const;
};

class NativeDocument : public word::Document {
public:
    NativeDocument(std::shared_ptr<EditableDocument> document, std::weak_ptr<Session> session);

    int protectionType() override;
    void unprotect() override;
    std::string name() override;
    int framesCount() override;
    std::unique_ptr<word::Frame> frame(std::int16_t index) override;
    int shapesCount() override;
    std::unique_ptr<word::Shape> shape(std::int32_t index) override;
    void saveAs(const std::string& path) override;

    EditableDocument& editable() const;
    void release() { m_document.reset(); }

private:
    std::shared_ptr<EditableDocument> m_document;
    std::weak_ptr<Session> m_session;
};

class NativeReplacement : public word::Replacement {
public:
    void clearFormatting() override { m_change = {}; }
    void setText(const std::string& text) override { m_text = text; }
    void setFontName(const std::string& name) override;
    void setFontSize(word::FontSize size) override { m_change.halfPoints = size.halfPoints(); }
    void setFontColor(std::int32_t bgr) override;

    const FontChange& change() const { return m_change; }
    const std::string& text() const { return m_text; }

private:
    FontChange m_change;
    std::string m_text;
};

class NativeFind : public word::Find {
public:
    explicit NativeFind(std::shared_ptr<Session> session);

    void clearFormatting() override { m_findHalfPoints.reset(); }
    void setFontSize(word::FontSize size) override { m_findHalfPoints = size.halfPoints(); }
    word::Replacement& replacement() override { return m_replacement; }
    void setText(const std::string& text) override { m_text = text; }
    // Direction, wrap and the Match* options do not matter when replacing formatting in
    // a whole story.
    void setForward(bool) override {}
    void setWrap(std::int32_t) override {}
    void setFormat(bool value) override { m_format = value; }
    void setMatchCase(bool) override {}
    void setMatchWholeWord(bool) override {}
    void setMatchWildcards(bool) override {}
    void setMatchSoundsLike(bool) override {}
    void setMatchAllWordForms(bool) override {}
    void execute(std::int32_t replace) override;

private:
    std::shared_ptr<Session> m_session;
    NativeReplacement m_replacement;
    std::optional<int> m_findHalfPoints;
    std::string m_text;
    bool m_format = false;
};

class NativeSelection : public word::Selection {
public:
    explicit NativeSelection(std::shared_ptr<Session> session);

    void wholeStory() override;
    void setFontName(const std::string& name) override;
    void setFontSize(word::FontSize size) override;
    void setFontColor(std::int32_t bgr) override;
    word::Find& find() override { return m_find; }

private:
    void apply(const FontChange& change);

    std::shared_ptr<Session> m_session;
    NativeFind m_find;
};

class NativeApplication : public word::Application {
public:
    explicit NativeApplication(DocumentOpener opener = openPackage);
    ~NativeApplication() override;

    word::Document& open(const std::string& path) override;
    word::Document& activeDocument() override;
    word::Selection& selection() override;
    std::string viewType() override;
    void setViewType(std::int32_t type) override;
    void setViewType(const std::string& type) override;
    void setSeekView(std::int32_t view) override;
    void setDisplayAlerts(bool value) override;
    std::vector<std::string> fontNames() override;
    void quit() override;

private:
    DocumentOpener m_opener;
    std::shared_ptr<Session> m_session;
    NativeSelection m_selection;
};

// Word's colour value (0x00BBGGRR, or wdColorAutomatic) as w:color text.
std::string colorText(std::int32_t bgr);

} // namespace docx
