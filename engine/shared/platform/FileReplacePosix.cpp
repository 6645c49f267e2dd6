#include "engine/shared/FileReplace.h"
#include "engine/shared/platform/PosixFile.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace docx {

namespace {

namespace fs = std::filesystem;

// The temporary files saves are writing now, so that a process ending on a signal can
// remove them. Files are made under the same lock, so none appears after the removal.
class LiveTemporaryFiles {
public:
    // Creates the file with `create` (which returns a descriptor). Once the process is
    // ending, a save waits for that end instead: it would only fail, and a batch whose
    // saves all fail could finish before the process ends, as if it were not interrupted.
    template <typename Create> int create(const std::string& path, Create&& create)
    {
        const std::lock_guard lock(m_mutex);
        while (m_ending) {
            std::this_thread::sleep_for(std::chrono::hours(1));
        }
        const int descriptor = create();
        if (descriptor >= 0) {
            m_paths.insert(path);
        }
        return descriptor;
    }
    void forget(const std::string& path)
    {
        const std::lock_guard lock(m_mutex);
        m_paths.erase(path);
    }
    void removeAll()
    {
        const std::lock_guard lock(m_mutex);
        m_ending = true;
        for (const std::string& path : m_paths) {
            ::unlink(path.c_str());
        }
        m_paths.clear();
    }

private:
    std::mutex m_mutex;
    std::set<std::string> m_paths;
    bool m_ending = false;
};

LiveTemporaryFiles& liveTemporaryFiles()
{
    static LiveTemporaryFiles files;
    return files;
}

// Closes the descriptor, and removes the file unless it was kept.
class TemporaryFile {
public:
    TemporaryFile(int descriptor, std::string path) : m_descriptor(descriptor), m_path(std::move(path)) {}
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile()
    {
        close();
        if (!m_kept) {
            ::unlink(m_path.c_str());
        }
        liveTemporaryFiles().forget(m_path);
    }

    int descriptor() const { return m_descriptor; }
    const std::string& path() const { return m_path; }
    // Reports a failure to close: some file systems report a failed write only then.
    int close()
    {
        const int result = m_descriptor >= 0 ? ::close(m_descriptor) : 0;
        m_descriptor = -1;
        return result;
    }
    // Renamed to the target: nothing to remove any more.
    void keep()
    {
        m_kept = true;
        liveTemporaryFiles().forget(m_path);
    }

private:
    int m_descriptor;
    std::string m_path;
    bool m_kept = false;
};

// The file a chain of symbolic links ends at; the path itself when it is not a link.
Status resolveLinks(fs::path& path)
{
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(path, error))) {
            return Status::success();
        }
        const fs::path target = fs::read_symlink(path, error);
        if (error) {
            return Status::failure(error.message());
        }
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    return Status::failure(errnoText(ELOOP));
}

std::string randomSuffix()
{
    static constexpr char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937_64 random{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, sizeof letters - 2);
    std::string suffix(temporaryFileSuffixLength, ' ');
    for (char& c : suffix) {
        c = letters[pick(random)];
    }
    return suffix;
}

// Whether the name is one of our temporary files for some target: ".NAME.marrowby-XXXXXX".
bool isOurTemporaryName(const std::string& name)
{
    static const std::string marker = ".marrowby-";
    const std::size_t tail = marker.size() + temporaryFileSuffixLength;
    return name.size() > tail + 1 && name.front() == '.' &&
           name.compare(name.size() - tail, marker.size(), marker) == 0;
}

// The temporary files of ours that a folder held when this process first saved into it.
// A folder is listed once, not once per save: a batch saved into a folder of thousands
// of documents would otherwise list it thousands of times. A save killed after that
// listing is another process's, and the next run cleans up after it.
class StaleCandidates {
public:
    std::vector<fs::path> take(const fs::path& folder, const std::string& prefix)
    {
        const std::lock_guard lock(m_mutex);
        std::error_code error;
        const std::string key = fs::absolute(folder, error).lexically_normal().string();
        auto [listed, first] = m_byFolder.try_emplace(key);
        if (first) {
            for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
                if (isOurTemporaryName(entry->path().filename().string())) {
                    listed->second.push_back(entry->path());
                }
            }
        }
        std::vector<fs::path> taken;
        std::erase_if(listed->second, [&](const fs::path& path) {
            const std::string name = path.filename().string();
            const bool ours = name.size() == prefix.size() + temporaryFileSuffixLength && name.starts_with(prefix);
            if (ours) {
                taken.push_back(path);
            }
            return ours;
        });
        return taken;
    }

private:
    std::mutex m_mutex;
    std::unordered_map<std::string, std::vector<fs::path>> m_byFolder;
};

// Each save holds a lock on its temporary file while it writes, so a file of ours that
// can be locked was left by a save that was killed.
void removeStaleTemporaryFiles(const fs::path& folder, const std::string& prefix)
{
    static StaleCandidates candidates;
    for (const fs::path& path : candidates.take(folder, prefix)) {
        const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat status;
        if (file.get() >= 0 && ::fstat(file.get(), &status) == 0 && S_ISREG(status.st_mode) &&
            ::flock(file.get(), LOCK_EX | LOCK_NB) == 0) {
            ::unlink(path.c_str());
        }
    }
}

Status createTemporaryFile(const fs::path& folder, const std::string& prefix, std::unique_ptr<TemporaryFile>& file)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string path = (folder / (prefix + randomSuffix())).string();
        // 0666 before the umask, as any new file; a replaced file's mode is copied later.
        const int descriptor = liveTemporaryFiles().create(
            path, [&] { return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666); });
        if (descriptor >= 0) {
            file = std::make_unique<TemporaryFile>(descriptor, path);
            ::flock(descriptor, LOCK_EX);
            return Status::success();
        }
        if (errno != EEXIST) {
            return Status::failure(errnoText(errno));
        }
    }
    return Status::failure(errnoText(EEXIST));
}

Status writeAll(int descriptor, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written < 0) {
            return Status::failure(errnoText(errno));
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return Status::success();
}

// The permission bits and group the result takes: the source's when given, else those
// of the file it replaces; the owner only when replacing that file (which only the
// superuser may keep for another user). Failures are not errors: a user outside the
// group keeps the file in their own group, as a copy would.
void takeOwnershipAndMode(int descriptor, const std::string& source, const struct stat* replaced)
{
    struct stat model;
    const bool fromSource = !source.empty() && ::stat(source.c_str(), &model) == 0 && S_ISREG(model.st_mode);
    if (!fromSource) {
        if (!replaced || !S_ISREG(replaced->st_mode)) {
            return;
        }
        model = *replaced;
    }
    const bool sameOwner = replaced && replaced->st_uid == model.st_uid;
    const uid_t owner = ::geteuid() == 0 && sameOwner ? model.st_uid : static_cast<uid_t>(-1);
    if (::fchown(descriptor, owner, model.st_gid) != 0) {
        // Not in that group: the user's own group stays.
    }
    // After the change of group, which clears set-id bits; a copy made elsewhere gets
    // no set-id bits at all.
    ::fchmod(descriptor, model.st_mode & (fromSource ? 0777 : 07777));
}

// Flushes a folder's entries, so that a rename in it survives a power loss.
void flushFolder(const fs::path& folder)
{
    const FileDescriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.get() >= 0) {
        ::fsync(directory.get());
    }
}

} // namespace

void removeTemporaryFilesNow()
{
    liveTemporaryFiles().removeAll();
}

std::string temporaryFilePrefix(std::string_view fileName)
{
    std::string prefix(".");
    prefix.append(fileName).append(".marrowby-");
    return prefix;
}

Status replaceFile(const std::string& path, std::string_view bytes, const std::string& source)
{
    return replaceFileWith(path, [bytes](int descriptor) { return writeAll(descriptor, bytes); }, source);
}

Status replaceFileWith(const std::string& path, const WriteTemporaryFile& write, const std::string& source)
{
    fs::path target = path;
    if (Status resolved = resolveLinks(target); !resolved) {
        return resolved;
    }
    struct stat existing;
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode)) {
        return Status::failure("a folder of that name is in the way");
    }
    if (exists && S_ISREG(existing.st_mode) && existing.st_nlink > 1) {
        return Status::failure("the file has " + std::to_string(existing.st_nlink) +
                               " hard links, which replacing it would break; save it to another folder");
    }
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    const std::string prefix = temporaryFilePrefix(target.filename().string());
    removeStaleTemporaryFiles(folder, prefix);

    std::unique_ptr<TemporaryFile> temporary;
    if (Status created = createTemporaryFile(folder, prefix, temporary); !created) {
        return created;
    }
    takeOwnershipAndMode(temporary->descriptor(), source, exists ? &existing : nullptr);
    if (Status written = write(temporary->descriptor()); !written) {
        return written;
    }
    if (::fsync(temporary->descriptor()) != 0 || temporary->close() != 0 ||
        ::rename(temporary->path().c_str(), target.c_str()) != 0) {
        return Status::failure(errnoText(errno));
    }
    temporary->keep();
    flushFolder(folder);
    return Status::success();
}

} // namespace docx
