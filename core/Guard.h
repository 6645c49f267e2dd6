#pragma once

#include <QList>
#include <QString>
#include <exception>
#include <memory>
#include <utility>

namespace core {

class Dialogs;

// One failing step of a guarded procedure, as facts: each front end words it its own way.
struct StepFailure {
    QString location; // the procedure's location string, see core::location
    int step = 0;
    QString description;
};

// Where a guard sends its failures, the moment they happen.
class FailureSink {
public:
    virtual ~FailureSink() = default;
    virtual void stepFailed(const StepFailure& failure) = 0;
};

// Failures as the window presents them: the error report box, shown at once.
class ErrorReportSink : public FailureSink {
public:
    explicit ErrorReportSink(Dialogs& dialogs) : m_dialogs(dialogs) {}
    void stepFailed(const StepFailure& failure) override;

private:
    Dialogs& m_dialogs;
};

// Keeps the failures for whoever asks afterwards, and passes each on to `next` if given.
class FailureRecorder : public FailureSink {
public:
    explicit FailureRecorder(FailureSink* next = nullptr) : m_next(next) {}
    void stepFailed(const StepFailure& failure) override;
    const QList<StepFailure>& failures() const { return m_failures; }

private:
    FailureSink* m_next;
    QList<StepFailure> m_failures;
};

// A failure raised by the program's own code; what() carries the description as UTF-8.
class Failure : public std::exception {
public:
    explicit Failure(QString description) : m_description(std::move(description)), m_utf8(m_description.toUtf8()) {}
    const char* what() const noexcept override { return m_utf8.constData(); }
    const QString& description() const { return m_description; }

private:
    QString m_description;
    QByteArray m_utf8;
};

// Runs the numbered steps of one guarded procedure. A step that throws is reported to the
// guard's sink with the procedure's location and the step's number, and the procedure
// goes on with its next step; nothing reaches the caller. Given dialogs, the guard reports
// through an ErrorReportSink on them. Failures deep inside unguarded callees are
// reported with the number of the step that called them.
//
//     Guard g(dialogs, location("Form1", "Form_Load"));
//     g.step(100, [&] { applySkin(); });
//     if (g.test(188, [&] { return fontSizeOption() == 1; })) { ... }
class Guard {
public:
    Guard(Dialogs& dialogs, QString location);
    Guard(FailureSink& sink, QString location);

    // Runs one step; true when it completed without a failure.
    template <typename Body> bool step(int number, Body&& body)
    {
        m_step = number;
        try {
            std::forward<Body>(body)();
            return true;
        } catch (...) {
            reportCurrent();
            return false;
        }
    }

    // The test of a choice. A test that fails is reported and counts as holding, so
    // execution enters the choice's "then" branch.
    template <typename Test> bool test(int number, Test&& condition)
    {
        m_step = number;
        try {
            return static_cast<bool>(std::forward<Test>(condition)());
        } catch (...) {
            reportCurrent();
            return true;
        }
    }

    // Records a step number for a step that cannot fail (loop heads, "next" steps).
    void mark(int number) { m_step = number; }

    int currentStep() const { return m_step; }
    const QString& location() const { return m_location; }

private:
    void reportCurrent();

    std::unique_ptr<FailureSink> m_ownSink;
    FailureSink& m_sink;
    QString m_location;
    int m_step = 0;
};

// The description of the exception being handled, for use inside a catch block.
QString describeCurrentException();

} // namespace core
