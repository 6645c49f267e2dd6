/*
 * Stands in for the word automation interfaces. Each call records a line written like a Word
 * object-model expression in a shared Recorder, and canned state comes back from
 * RecordingAutomation. Recorder::call also throws word::Error for lines registered with failOn, so
 * a test can make the nth matching call fail. start hands a FakeApplication the shared recorder
 * and a reference to the automation, so the automation must outlive it. open copies the
 * automation's document state into a new FakeDocument, and the frames of that document change its
 * copy by reference, never the automation's.
 */
#include "RecordingAutomation.h"

namespace testsupport {

namespace {

using Recorder = RecordingAutomation::Recorder;

QString boolText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

QString text(const std::string& value)
{
    return QString::fromStdString(value);
}

class FakeReplacement : public word::Replacement {
public:
    explicit FakeReplacement(Recorder& r) : m_r(r) {}
    // Replacement colours are logged as the integer BGR value given.
    void clearFormatting() override { m_r.call("Find.Replacement.ClearFormatting"); }
    void setText(const std::string& value) override { m_r.call("Find.Replacement.Text=" + text(value)); }
    void setFontName(const std::string& name) override { m_r.call("Find.Replacement.Font.Name=" + text(name)); }
    void setFontSize(word::FontSize size) override { m_r.call("Find.Replacement.Font.Size=" + text(size.text())); }
    void setFontColor(std::int32_t bgr) override { m_r.call(QString("Find.Replacement.Font.Color=%1").arg(bgr)); }

private:
    Recorder& m_r;
};

class FakeFind : public word::Find {
public:
    explicit FakeFind(Recorder& r) : m_r(r), m_replacement(r) {}
    void clearFormatting() override { m_r.call("Find.ClearFormatting"); }
    void setFontSize(word::FontSize size) override { m_r.call("Find.Font.Size=" + text(size.text())); }
    word::Replacement& replacement() override
    {
        // Accessors pass false and so stay out of the log, but call still checks them against
        // failOn.
        m_r.call("Find.Replacement", false);
        return m_replacement;
    }
    void setText(const std::string& value) override { m_r.call("Find.Text=" + text(value)); }
    void setForward(bool value) override { m_r.call("Find.Forward=" + boolText(value)); }
    void setWrap(std::int32_t value) override { m_r.call(QString("Find.Wrap=%1").arg(value)); }
    void setFormat(bool value) override { m_r.call("Find.Format=" + boolText(value)); }
    void setMatchCase(bool value) override { m_r.call("Find.MatchCase=" + boolText(value)); }
    void setMatchWholeWord(bool value) override { m_r.call("Find.MatchWholeWord=" + boolText(value)); }
    void setMatchWildcards(bool value) override { m_r.call("Find.MatchWildcards=" + boolText(value)); }
    void setMatchSoundsLike(bool value) override { m_r.call("Find.MatchSoundsLike=" + boolText(value)); }
    void setMatchAllWordForms(bool value) override { m_r.call("Find.MatchAllWordForms=" + boolText(value)); }
    void execute(std::int32_t replace) override { m_r.call(QString("Find.Execute(Replace:=%1)").arg(replace)); }

private:
    Recorder& m_r;
    FakeReplacement m_replacement;
};

class FakeSelection : public word::Selection {
public:
    explicit FakeSelection(Recorder& r) : m_r(r), m_find(r) {}
    void wholeStory() override { m_r.call("Selection.WholeStory"); }
    void setFontName(const std::string& name) override { m_r.call("Selection.Font.Name=" + text(name)); }
    void setFontSize(word::FontSize size) override { m_r.call("Selection.Font.Size=" + text(size.text())); }
    void setFontColor(std::int32_t bgr) override { m_r.call(QString("Selection.Font.Color=%1").arg(bgr)); }
    word::Find& find() override
    {
        m_r.call("Selection.Find", false);
        return m_find;
    }

private:
    Recorder& m_r;
    FakeFind m_find;
};

class FakeFrame : public word::Frame {
public:
    FakeFrame(Recorder& r, RecordingAutomation::DocumentState& state) : m_r(r), m_state(state) {}
    // Ignores item and which frame was asked for: every FakeFrame answers from the front of the
    // shared framesInTable list.
    bool information(int item) override
    {
        m_r.call(QString("Frame.Range.Information(%1)").arg(item));
        return m_state.framesInTable.front();
    }
    void setFirstTableRowsWrapAroundText(bool value) override
    {
        m_r.call("Frame.Range.Tables(1).Rows.WrapAroundText=" + boolText(value));
        removeFirst();
    }
    void remove() override
    {
        m_r.call("Frame.Delete");
        removeFirst();
    }

private:
    // With framesResistRemoval set, neither removal shortens the list, so framesCount stays the
    // same and a removal loop never ends.
    void removeFirst()
    {
        if (!m_state.framesResistRemoval) {
            m_state.framesInTable.erase(m_state.framesInTable.begin());
        }
    }

    Recorder& m_r;
    RecordingAutomation::DocumentState& m_state;
};

class FakeShape : public word::Shape {
public:
    FakeShape(Recorder& r, std::int32_t index, int type) : m_r(r), m_index(index), m_type(type) {}
    int type() override
    {
        m_r.call(QString("Shapes(%1).Type").arg(m_index));
        return m_type;
    }
    void select() override { m_r.call(QString("Shapes(%1).Select").arg(m_index)); }

private:
    Recorder& m_r;
    std::int32_t m_index;
    int m_type;
};

class FakeDocument : public word::Document {
public:
    // The state is a copy, so unprotect and frame removal change only this document.
    FakeDocument(Recorder& r, RecordingAutomation::DocumentState state) : m_r(r), m_state(std::move(state)) {}
    int protectionType() override
    {
        m_r.call("ProtectionType");
        return m_state.protectionType;
    }
    void unprotect() override
    {
        m_r.call("Unprotect");
        if (m_state.hasPassword) {
            // With a password, the throw leaves protectionType unchanged. Without one, the
            // document ends up with no protection.
            throw word::Error("The password is incorrect.");
        }
        m_state.protectionType = word::wdNoProtection;
    }
    std::string name() override
    {
        m_r.call("Name");
        return m_state.name;
    }
    int framesCount() override
    {
        m_r.call("Frames.Count");
        return static_cast<int>(m_state.framesInTable.size());
    }
    std::unique_ptr<word::Frame> frame(std::int16_t index) override
    {
        m_r.call(QString("Frames(%1)").arg(index));
        return std::make_unique<FakeFrame>(m_r, m_state);
    }
    int shapesCount() override
    {
        m_r.call("Shapes.Count");
        return static_cast<int>(m_state.shapeTypes.size());
    }
    std::unique_ptr<word::Shape> shape(std::int32_t index) override
    {
        m_r.call(QString("Shapes(%1)").arg(index), false);
        // Shapes are numbered from 1. at() throws std::out_of_range for an index outside
        // shapeTypes.
        return std::make_unique<FakeShape>(m_r, index, m_state.shapeTypes.at(static_cast<size_t>(index - 1)));
    }
    void saveAs(const std::string& path) override { m_r.call("ActiveDocument.SaveAs(" + text(path) + ")"); }

private:
    Recorder& m_r;
    RecordingAutomation::DocumentState m_state;
};

class FakeApplication : public word::Application {
public:
    // m_r is bound to *m_recorder, which works only because m_recorder is declared before m_r and
    // so is initialised first.
    FakeApplication(std::shared_ptr<Recorder> r, const RecordingAutomation& automation)
        : m_recorder(std::move(r)), m_r(*m_recorder), m_automation(automation), m_selection(m_r),
          m_viewType(automation.viewType)
    {
    }
    word::Document& open(const std::string& path) override
    {
        m_r.call("Documents.Open(" + text(path) + ")");
        // Every open replaces the previous FakeDocument, so a reference returned by an earlier
        // open no longer refers to a live object.
        m_document = std::make_unique<FakeDocument>(m_r, m_automation.document);
        return *m_document;
    }
    word::Document& activeDocument() override
    {
        m_r.call("ActiveDocument", false);
        if (!m_document) {
            // Before any open, this throws like Word does when no document is open.
            throw word::Error("This command is not available because no document is open.");
        }
        return *m_document;
    }
    word::Selection& selection() override
    {
        m_r.call("Selection", false);
        return m_selection;
    }
    std::string viewType() override
    {
        m_r.call("View.Type");
        return m_viewType;
    }
    void setViewType(std::int32_t type) override
    {
        m_r.call(QString("View.Type=%1").arg(type));
        // A numeric view type is stored as its decimal text, so viewType returns text after either
        // setter.
        m_viewType = std::to_string(type);
    }
    void setViewType(const std::string& type) override
    {
        m_r.call("View.Type=\"" + text(type) + "\"");
        m_viewType = type;
    }
    void setSeekView(std::int32_t view) override { m_r.call(QString("View.SeekView=%1").arg(view)); }
    void setDisplayAlerts(bool value) override { m_r.call("DisplayAlerts=" + boolText(value)); }
    std::vector<std::string> fontNames() override
    {
        m_r.call("FontNames");
        return m_automation.fontNames;
    }
    void quit() override { m_r.call("Quit"); }

private:
    std::shared_ptr<Recorder> m_recorder;
    Recorder& m_r;
    const RecordingAutomation& m_automation;
    FakeSelection m_selection;
    std::unique_ptr<FakeDocument> m_document;
    std::string m_viewType;
};

// An operation matches the line itself, or a line where it is followed by '=' or '('. "Find.Text"
// matches "Find.Text=abc" but not "Find.TextX". "Find.Replacement" does not match
// "Find.Replacement.Text=x".
bool matches(const QString& line, const QString& operation)
{
    if (line == operation) {
        return true;
    }
    return line.startsWith(operation) && line.size() > operation.size() &&
           (line.at(operation.size()) == QLatin1Char('=') || line.at(operation.size()) == QLatin1Char('('));
}

} // namespace

void RecordingAutomation::Recorder::call(const QString& line, bool logged)
{
    if (logged) {
        log << line;
    }
    for (Failure& failure : failures) {
        // seen counts only matching lines, and the throw comes after the line is logged. With nth
        // at 2, the second match throws. With nth at 0, every match throws, though seen is still
        // incremented first.
        if (matches(line, failure.operation) && (++failure.seen == failure.nth || failure.nth == 0)) {
            throw word::Error(line.toStdString() + " failed");
        }
    }
}

void RecordingAutomation::failOn(const QString& operation, int nth)
{
    m_recorder->failures.push_back({operation, nth, 0});
}

// A plain prefix filter, unlike matches: "Find" also returns the "Find.Replacement" lines.
QStringList RecordingAutomation::logOf(const QString& prefix) const
{
    QStringList lines;
    for (const QString& line : log()) {
        if (line.startsWith(prefix)) {
            lines << line;
        }
    }
    return lines;
}

std::unique_ptr<word::Application> RecordingAutomation::start()
{
    // "Start" is logged and can be made to fail before any application exists.
    m_recorder->call("Start");
    return std::make_unique<FakeApplication>(m_recorder, *this);
}

std::string RecordingAutomation::runningWordProcessor()
{
    m_recorder->call("RunningWordProcessor", false);
    return runningName;
}

} // namespace testsupport
