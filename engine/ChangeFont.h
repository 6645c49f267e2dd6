#pragma once

#include "core/Guard.h"
#include "engine/word/WordApi.h"

#include <QList>
#include <QString>
#include <cstdint>

namespace core {
class Dialogs;
struct JobSettings;
} // namespace core

namespace engine {

// What became of one document in the font change pass.
struct PassResult {
    enum class Fate {
        Saved,     // a result was saved under the target
        Protected, // protected with a password and left alone
        NotSaved,  // no result: a step failed (see failures) or there was nothing to do
    };
    Fate fate = Fate::NotSaved;
    QList<core::StepFailure> failures; // in the order they happened
};

// Changes the fonts of one document and saves the result under `target`, in an instance
// of its own (Fixed) or one instance per size condition (Conditional). Guarded as
// Word1.ChangeFont: every failing step goes to `failures` the moment it happens and the
// pass goes on; nothing reaches the caller. Messages (the protection notice) go to
// `dialogs`. `settings` is what the window's controls said when this document started. A
// non-empty `saveRefusal` makes every save step fail with that description, the target
// untouched.
PassResult ChangeFont(word::Automation& automation, core::Dialogs& dialogs, core::FailureSink& failures,
                      const core::JobSettings& settings, const QString& source, const QString& target,
                      const QString& saveRefusal = {});

// The same, each failing step shown as the error report box on `dialogs`.
PassResult ChangeFont(word::Automation& automation, core::Dialogs& dialogs, const core::JobSettings& settings,
                      const QString& source, const QString& target, const QString& saveRefusal = {});

// True when shape number `index` (1-based) is a text box; false for any other type and
// whenever the type cannot be read.
bool IsTextBoxShape(word::Document& document, std::int32_t index);

} // namespace engine
