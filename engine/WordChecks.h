#pragma once

#include "engine/word/WordApi.h"

#include <QString>

namespace core {
class Dialogs;
}

namespace engine {

// Passes of the frame removal loop after which RemoveFrames gives up, so that a frame
// the back end cannot remove never hangs the run.
inline constexpr int kMaxFrameRemovalPasses = 10000;

// Whether a running word processor matters before a run. A Word back end on Windows
// drives Word itself, which the user's own Word can disturb; elsewhere the engines never
// talk to a running word processor, so its process says nothing about the run.
#ifdef _WIN32
inline constexpr bool kRunningWordProcessorMatters = true;
#else
inline constexpr bool kRunningWordProcessorMatters = false;
#endif

// The question asked before a run when a word processor already runs.
QString wordRunningQuestion();

// The message of a document that stays protected; `name` is the document's file name.
QString protectedDocumentMessage(const QString& name);

// True when a word processor that may hold the listed documents is running. Any
// failure answers false.
bool IsWordRunning(word::Automation& automation);

// True when the run must not start: a word processor runs and the user did not answer
// Yes to going on anyway.
bool CheckRunningWord(word::Automation& automation, core::Dialogs& dialogs);

// Unprotects the document when no password guards it. True when it is still protected
// afterwards (then the message is shown) or when it cannot be read at all, including an
// unset document. Reports nothing else and never throws.
bool CheckProtection(word::Document* document, core::Dialogs& dialogs);

// Removes every frame, or makes the table holding it an ordinary table. The first
// failing operation ends it by throwing; so does a loop that has not cleared the frames
// after kMaxFrameRemovalPasses passes.
void RemoveFrames(word::Document& document);

} // namespace engine
