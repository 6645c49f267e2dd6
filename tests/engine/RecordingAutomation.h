#pragma once

#include "engine/word/WordApi.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <memory>
#include <string>
#include <vector>

namespace testsupport {

// A back end that does nothing but write each operation, with its arguments, as one
// line of log() ("Documents.Open(C:/a.docx)", "Find.Wrap=1", "Quit"), and that fails
// any operation it is told to. Objects that are only fetched on the way to an operation
// (ActiveDocument, Selection, Selection.Find, Find.Replacement) are not logged but can
// be failed too.
class RecordingAutomation : public word::Automation {
public:
    // What every document opened by any instance starts as.
    struct DocumentState {
        std::string name = "report.docx";
        int protectionType = word::wdNoProtection;
        bool hasPassword = false;         // Unprotect then fails and protection stays
        std::vector<bool> framesInTable;  // one entry per frame, in order
        bool framesResistRemoval = false; // neither Delete nor WrapAroundText removes a frame
        std::vector<int> shapeTypes;      // Shapes(1).Type, Shapes(2).Type, ...
    };

    DocumentState document;
    std::string viewType = "1";
    std::vector<std::string> fontNames;
    std::string runningName; // what runningWordProcessor() answers

    // Makes call number `nth` (1-based; 0 = every call) of an operation fail with a
    // word::Error. `operation` is a whole log line ("Shapes(2).Type") or its name up to
    // the "=" or "(" that starts the arguments ("ActiveDocument.SaveAs").
    void failOn(const QString& operation, int nth = 0);

    const QStringList& log() const { return m_recorder->log; }
    // Log lines starting with `prefix`.
    QStringList logOf(const QString& prefix) const;

    std::unique_ptr<word::Application> start() override;
    std::string runningWordProcessor() override;

    // Shared with the objects an instance hands out.
    struct Recorder {
        QStringList log;
        struct Failure {
            QString operation;
            int nth = 0;
            int seen = 0;
        };
        std::vector<Failure> failures;

        // Logs the operation (when `logged`) and throws when it is told to fail.
        void call(const QString& line, bool logged = true);
    };

private:
    std::shared_ptr<Recorder> m_recorder = std::make_shared<Recorder>();
};

} // namespace testsupport
