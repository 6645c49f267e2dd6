#pragma once

#include <QString>

namespace job {

// The default output folder, in native form with the native separator appended: the
// desktop folder the desktop environment names (XDG user dirs on Linux) when it is there
// as a folder, else the home folder. Many Linux accounts have no desktop folder, and a
// default that does not exist would fail the first run. Throws core::Failure when
// neither can be determined.
QString desktopFolder();

} // namespace job
