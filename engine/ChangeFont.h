#pragma once

#include "engine/word/WordApi.h"

#include <QString>
#include <cstdint>

namespace core {
class Dialogs;
struct JobSettings;
} // namespace core

namespace engine {

// Changes the fonts of one document and saves the result under `target`, in an instance
// of its own (Fixed) or one instance per size condition (Conditional). Guarded as
// Word1.ChangeFont: every failing step is reported and the pass goes on; nothing
// reaches the caller. `settings` is what the window's controls said when this document
// started.
void ChangeFont(word::Automation& automation, core::Dialogs& dialogs, const core::JobSettings& settings,
                const QString& source, const QString& target);

// True when shape number `index` (1-based) is a text box; false for any other type and
// whenever the type cannot be read.
bool IsTextBoxShape(word::Document& document, std::int32_t index);

} // namespace engine
