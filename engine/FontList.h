#pragma once

#include "engine/word/WordApi.h"

#include <QString>
#include <functional>

namespace core {
class Dialogs;
}

namespace engine {

// The message shown before the program ends because no instance could be started.
QString wordNotInstalledMessage();

// Starts an instance and hands each of its font names, in its order, to addItem
// (duplicates included; nothing is cleared first). Guarded as Word1.GetFonts; without
// an instance it says "No MS Word installed.".
void GetFonts(word::Automation& automation, core::Dialogs& dialogs, const std::function<void(const QString&)>& addItem);

// Starts and quits an instance. When none can be started it shows
// wordNotInstalledMessage() and then calls endProcess, which must not return to the
// start-up. Reports nothing else.
void CheckWordInstalled(word::Automation& automation, core::Dialogs& dialogs, const std::function<void()>& endProcess);

} // namespace engine
