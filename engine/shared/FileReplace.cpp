#include "engine/shared/FileReplace.h"

#include "engine/shared/platform/FileReplaceCalls.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace docx {

namespace {

namespace fs = std::filesystem;
using platform::FileFacts;
using platform::WritableFile;

// Temporary files are named ".NAME.marrowby-XXXXXX": hidden, and recognisably ours.
constexpr std::string_view temporaryMarker = ".marrowby-";
constexpr std::size_t temporarySuffixLength = 6;

// The temporary files saves are writing now, so that a process ending on a signal can
// remove them. Files are made under the same lock, so none appears after the removal.
class LiveTemporaryFiles {
public:
    // Once the process is ending, a save waits for that end instead: it would only fail,
    // and a batch whose saves all fail could finish before the process ends, as if it
    // were not interrupted.
    Result<WritableFile> create(const fs::path& path)
    {
        const std::lock_guard lock(m_mutex);
        while (m_ending) {
            std::this_thread::sleep_for(std::chrono::hours(1));
        }
        Result<WritableFile> file = platform::createNewFile(path);
        if (file) {
            m_paths.insert(path);
        }
        return file;
    }
    void forget(const fs::path& path)
    {
        const std::lock_guard lock(m_mutex);
        m_paths.erase(path);
    }
    void removeAll()
    {
        const std::lock_guard lock(m_mutex);
        m_ending = true;
        for (const fs::path& path : m_paths) {
            platform::removeFile(path);
        }
        m_paths.clear();
    }

private:
    std::mutex m_mutex;
    std::set<fs::path> m_paths;
    bool m_ending = false;
};

LiveTemporaryFiles& liveTemporaryFiles()
{
    static LiveTemporaryFiles files;
    return files;
}

// Closes the file, and removes it unless it was kept.
class TemporaryFile {
public:
    TemporaryFile(WritableFile file, fs::path path) : m_file(std::move(file)), m_path(std::move(path)) {}
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile()
    {
        static_cast<void>(m_file.close());
        if (!m_kept) {
            platform::removeFile(m_path);
        }
        liveTemporaryFiles().forget(m_path);
    }

    WritableFile& file() { return m_file; }
    const fs::path& path() const { return m_path; }
    // Renamed to the target: nothing to remove any more.
    void keep()
    {
        m_kept = true;
        liveTemporaryFiles().forget(m_path);
    }

private:
    WritableFile m_file;
    fs::path m_path;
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
            return Status::failure(error.message(), error.value());
        }
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    const auto tooMany = std::make_error_code(std::errc::too_many_symbolic_link_levels);
    return Status::failure(tooMany.message(), tooMany.value());
}

fs::path::string_type randomSuffix()
{
    static constexpr char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937_64 random{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, sizeof letters - 2);
    fs::path::string_type suffix(temporarySuffixLength, ' ');
    for (auto& c : suffix) {
        c = static_cast<fs::path::value_type>(letters[pick(random)]);
    }
    return suffix;
}

fs::path::string_type nativeText(std::string_view ascii)
{
    return fs::path::string_type(ascii.begin(), ascii.end());
}

// Whether a name may end before position `at`: not inside a character's UTF-8 bytes
// (POSIX) or between the two halves of a UTF-16 surrogate pair (Windows).
bool endsACharacter(const fs::path::string_type& name, std::size_t at)
{
    if (at >= name.size()) {
        return true;
    }
    const auto unit = static_cast<std::uint32_t>(name[at]);
    if constexpr (sizeof(fs::path::value_type) == 1) {
        return (unit & 0xC0U) != 0x80U;
    } else {
        return unit < 0xDC00U || unit > 0xDFFFU;
    }
}

// ".NAME.marrowby-": the temporary files of one target, before their random suffix. The
// name is cut short where the whole would not fit the folder's longest file name, so a
// target whose own name nearly fills it can still be saved.
fs::path::string_type temporaryPrefix(const fs::path& fileName, std::size_t longestName)
{
    const std::size_t added = 1 + temporaryMarker.size() + temporarySuffixLength;
    fs::path::string_type name = fileName.native();
    if (name.size() + added > longestName) {
        std::size_t keep = longestName > added ? longestName - added : 0;
        while (keep > 0 && !endsACharacter(name, keep)) {
            --keep;
        }
        name.resize(keep);
    }
    return nativeText(".") + name + nativeText(temporaryMarker);
}

// Whether the name is one of our temporary files for some target: ".NAME.marrowby-XXXXXX".
bool isOurTemporaryName(const fs::path::string_type& name)
{
    const fs::path::string_type marker = nativeText(temporaryMarker);
    const std::size_t tail = marker.size() + temporarySuffixLength;
    return name.size() > tail + 1 && name.front() == '.' &&
           name.compare(name.size() - tail, marker.size(), marker) == 0;
}

// The temporary files of ours that a folder held when this process first saved into it.
// A folder is listed once, not once per save: a batch saved into a folder of thousands
// of documents would otherwise list it thousands of times. A save killed after that
// listing is another process's, and the next run cleans up after it.
class StaleCandidates {
public:
    std::vector<fs::path> take(const fs::path& folder, const fs::path::string_type& prefix)
    {
        const std::lock_guard lock(m_mutex);
        std::error_code error;
        const fs::path key = fs::absolute(folder, error).lexically_normal();
        auto [listed, first] = m_byFolder.try_emplace(key.native());
        if (first) {
            for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
                if (isOurTemporaryName(entry->path().filename().native())) {
                    listed->second.push_back(entry->path());
                }
            }
        }
        std::vector<fs::path> taken;
        std::erase_if(listed->second, [&](const fs::path& path) {
            const fs::path::string_type name = path.filename().native();
            const bool ours = name.size() == prefix.size() + temporarySuffixLength && name.starts_with(prefix);
            if (ours) {
                taken.push_back(path);
            }
            return ours;
        });
        return taken;
    }

private:
    std::mutex m_mutex;
    std::unordered_map<fs::path::string_type, std::vector<fs::path>> m_byFolder;
};

void removeStaleTemporaryFiles(const fs::path& folder, const fs::path::string_type& prefix)
{
    static StaleCandidates candidates;
    for (const fs::path& path : candidates.take(folder, prefix)) {
        platform::removeIfAbandoned(path);
    }
}

Status createTemporaryFile(const fs::path& folder, const fs::path::string_type& prefix,
                           std::unique_ptr<TemporaryFile>& file)
{
    Status failed = Status::success();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path path = folder / (prefix + randomSuffix());
        Result<WritableFile> created = liveTemporaryFiles().create(path);
        if (created) {
            file = std::make_unique<TemporaryFile>(std::move(*created), path);
            return Status::success();
        }
        failed = Status::failure(created);
        if (created.error().code != platform::alreadyExists) {
            break;
        }
    }
    return failed;
}

// The access the result takes: the source's when given, else that of the file it
// replaces; the owner only when replacing that file (which only the superuser may keep
// for another user). A copy made elsewhere gets no set-id bits.
void takeAccess(WritableFile& file, const fs::path& source, const FileFacts& replaced)
{
    const FileFacts sourceFacts = source.empty() ? FileFacts{} : platform::factsOf(source);
    const bool fromSource = sourceFacts.kind == FileFacts::Kind::Regular;
    if (!fromSource && replaced.kind != FileFacts::Kind::Regular) {
        return;
    }
    const FileFacts& model = fromSource ? sourceFacts : replaced;
    const bool sameOwner = replaced.kind != FileFacts::Kind::Missing && replaced.owner == model.owner;
    platform::copyAccess(file, model, sameOwner, !fromSource);
}

using WriteContents = std::function<Status(WritableFile&)>;

Status replace(const fs::path& path, const WriteContents& write, const fs::path& source)
{
    fs::path target = path;
    if (Status resolved = resolveLinks(target); !resolved) {
        return resolved;
    }
    const FileFacts existing = platform::factsOf(target);
    if (existing.kind == FileFacts::Kind::Folder) {
        return Status::failure("a folder of that name is in the way");
    }
    if (existing.kind == FileFacts::Kind::Regular && existing.hardLinks > 1) {
        return Status::failure("the file has " + std::to_string(existing.hardLinks) +
                               " hard links, which replacing it would break; save it to another folder");
    }
    // A document's own file that the user may not write to is not saved over, as the
    // word processor would not either: in place, that is the source.
    if (existing.kind == FileFacts::Kind::Regular && existing.readOnly && !source.empty() &&
        platform::sameFile(source, target)) {
        return Status::failure("the file is read-only; make it writable, or save the result to another folder");
    }
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    const fs::path::string_type prefix = temporaryPrefix(target.filename(), platform::longestFileName(folder));
    removeStaleTemporaryFiles(folder, prefix);

    std::unique_ptr<TemporaryFile> temporary;
    if (Status created = createTemporaryFile(folder, prefix, temporary); !created) {
        return created;
    }
    takeAccess(temporary->file(), source, existing);
    if (Status written = write(temporary->file()); !written) {
        return written;
    }
    if (Status flushed = platform::flushToDisk(temporary->file()); !flushed) {
        return flushed;
    }
    if (Status closed = temporary->file().close(); !closed) {
        return closed;
    }
    if (Status renamed = platform::renameOver(temporary->path(), target); !renamed) {
        return renamed;
    }
    temporary->keep();
    platform::flushFolder(folder);
    return Status::success();
}

} // namespace

void removeTemporaryFilesNow()
{
    liveTemporaryFiles().removeAll();
}

Status replaceFile(const fs::path& path, std::string_view bytes, const fs::path& source)
{
    return replace(
        path, [bytes](WritableFile& file) { return platform::writeAll(file, bytes); }, source);
}

Status replaceFileWithCopy(const fs::path& path, const fs::path& from, const fs::path& source)
{
    return replace(
        path, [&from](WritableFile& file) { return platform::copyInto(file, from); }, source);
}

} // namespace docx
