/*
 * Makes the checks done around a run: whether a word processor already runs, whether a document
 * stays protected, and the removal of frames. The protection helpers catch every std::exception
 * and turn it into the cautious answer, protected or no name, so CheckProtection cannot throw.
 * IsWordRunning likewise answers false on failure. RemoveFrames instead lets failures propagate
 * and throws core::Failure itself when its loop cannot finish.
 */
#include "engine/WordChecks.h"

#include "core/AppTitle.h"
#include "core/Dialogs.h"
#include "core/Guard.h"

#include <optional>

namespace engine {

namespace {

// A document whose protection cannot be read counts as protected.
bool stillProtected(word::Document* document)
{
    // A null document counts as protected, so CheckProtection answers true for it.
    if (document == nullptr) {
        return true;
    }
    try {
        return document->protectionType() != word::wdNoProtection;
    } catch (const std::exception&) { // word::Error from the operations, or no memory
        return true;
    }
}

void tryUnprotect(word::Document* document)
{
    if (document == nullptr) {
        return;
    }
    try {
        document->unprotect();
    } catch (const std::exception&) { // word::Error from the operations, or no memory
        // A password keeps the protection; the second reading tells.
    }
}

std::optional<QString> tryName(word::Document* document)
{
    if (document == nullptr) {
        return std::nullopt;
    }
    try {
        // The name serves only the message; without it no message is shown.
        return QString::fromStdString(document->name());
    } catch (const std::exception&) { // word::Error from the operations, or no memory
        return std::nullopt;
    }
}

} // namespace

QString wordRunningQuestion()
{
    return QStringLiteral("Word may be open. It is recommended that you close Word first. Use Ctrl+Alt+Del > Task "
                          "Manager > WINWORD.EXE if necessary.\r\n\r\nWould you like to proceed anyway?");
}

QString protectedDocumentMessage(const QString& name)
{
    return name + QStringLiteral(" is protected. \r\n\r\nPlease remove read-only protection");
}

bool IsWordRunning(word::Automation& automation)
{
    try {
        return !automation.runningWordProcessor().empty();
    } catch (const std::exception&) { // word::Error from the operations, or no memory
        return false;
    }
}

bool CheckRunningWord(word::Automation& automation, core::Dialogs& dialogs)
{
    if (!IsWordRunning(automation)) {
        return false;
    }
    const core::Answer answer =
        dialogs.message(wordRunningQuestion(), core::applicationTitle(), core::Buttons::YesNo, core::Icon::None);
    // Any answer but Yes, including a dismissed box, stops the run.
    return answer != core::Answer::Yes;
}

bool CheckProtection(word::Document* document, core::Dialogs& dialogs)
{
    // Unprotecting is tried only when protection is read; the second reading then decides.
    if (stillProtected(document)) {
        tryUnprotect(document);
    }
    if (!stillProtected(document)) {
        return false;
    }
    // With no readable name the document still counts as protected, only silently.
    if (const auto name = tryName(document)) {
        dialogs.message(protectedDocumentMessage(*name), core::applicationTitle(), core::Buttons::Ok, core::Icon::None);
    }
    return true;
}

void RemoveFrames(word::Document& document)
{
    // The pass counter bounds the loop: when frames remain after 10000 attempts, the check at the
    // top throws before another try.
    for (int pass = 0; document.framesCount() != 0; ++pass) {
        if (pass == kMaxFrameRemovalPasses) {
            throw core::Failure(QStringLiteral("The frames of the document could not be removed: %1 remain after "
                                               "%2 attempts")
                                    .arg(document.framesCount())
                                    .arg(kMaxFrameRemovalPasses));
        }
        // Frame 1 is always taken, because each removal moves the next frame to the front.
        const std::unique_ptr<word::Frame> frame = document.frame(1);
        if (!frame) {
            throw core::Failure(QStringLiteral("The document gave no first frame"));
        }
        // A frame in a table is not removed; turning off its rows' text wrapping is expected to
        // clear it from the count.
        if (frame->information(word::wdWithInTable)) {
            frame->setFirstTableRowsWrapAroundText(false);
        } else {
            frame->remove();
        }
    }
}

} // namespace engine
