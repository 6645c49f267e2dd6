#pragma once

#include "engine/shared/Status.h"

#include <string>

// Plain questions and chores about files that both back ends ask the operating system.
// Each platform has its own implementation file beside this one (FilesPosix.cpp).
namespace docx::platform {

// True when `path` is a program this process may run.
bool isExecutableFile(const std::string& path);

// A new folder inside `parent` that only this user may enter, named `prefix` and six
// characters more (its path).
Result<std::string> makePrivateFolder(const std::string& parent, const std::string& prefix);

// Copies the file at `from` to `to`, made or emptied first, readable and writable by this
// user alone. A short write is reported by its cause (a full disk says so).
Status copyFile(const std::string& from, const std::string& to);

// Removes a file when it goes out of scope; a file already gone is no failure.
class RemovedFile {
public:
    explicit RemovedFile(std::string path) : m_path(std::move(path)) {}
    ~RemovedFile();
    RemovedFile(const RemovedFile&) = delete;
    RemovedFile& operator=(const RemovedFile&) = delete;

private:
    std::string m_path;
};

} // namespace docx::platform
