#pragma once

#include <QString>

namespace job {

// The user's desktop folder in native form with the native separator appended; the
// default output folder. Throws core::Failure when the desktop cannot be determined.
QString desktopFolder();

} // namespace job
