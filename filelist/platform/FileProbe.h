#pragma once

#include <QString>

// What the path helpers ask the operating system about one file. Each platform has its
// own implementation file beside this one (FileProbePosix.cpp).
namespace filelist::platform {

// True when `path` is a regular file (a link to one included) that can be opened for its
// attributes; false for a folder, a device, a pipe, or a path that cannot be opened.
bool isOpenableRegularFile(const QString& path);

} // namespace filelist::platform
