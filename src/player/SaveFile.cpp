#include "player/SaveFile.h"

#include "engine/core/RunState.h"
#include "player/GameDataRanges.h"
#include "player/GameDataSerializer.h"
#include "player/SaveDirectory.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <linux/magic.h>
#include <mutex>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace {

engine::Error SystemError(std::string_view what, const std::string& path)
{
    return engine::Error::Make(std::string(what) + " " + path + ": " + std::strerror(errno));
}

} // namespace

bool SaveFile::IsMemoryBacked(const std::string& directory)
{
    // Asked once per directory: the answer cannot change while the game runs. Saves go to one
    // directory again and again, so each run keeps its last answer at hand.
    struct LastAnswer {
        std::string directory;
        bool memory = false;
    };
    auto& last = engine::RunState::Current().Get<LastAnswer>();
    std::string& lastDirectory = last.directory;
    bool& lastAnswer = last.memory;
    if (!lastDirectory.empty() && lastDirectory == directory)
        return lastAnswer;
    static std::mutex mutex;
    static std::unordered_map<std::string, bool> known;
    std::lock_guard const lock(mutex);
    if (auto const it = known.find(directory); it != known.end()) {
        lastDirectory = directory;
        lastAnswer = it->second;
        return it->second;
    }
    struct statfs info { };
    bool const memory = ::statfs(directory.c_str(), &info) == 0 &&
        (static_cast<unsigned long>(info.f_type) == TMPFS_MAGIC || static_cast<unsigned long>(info.f_type) == RAMFS_MAGIC);
    known.emplace(directory, memory);
    lastDirectory = directory;
    lastAnswer = memory;
    return memory;
}

namespace {

// Opens the temporary beside the save: its usual name, unless something that is not a file
// (a directory, a link, a pipe) holds that name; then a name of its own that nothing holds.
int OpenTemporary(const SaveDirectory& dir, const std::string& preferred, std::string& name)
{
    name = preferred;
    int fd = ::openat(dir.Fd(), name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    if (fd >= 0) {
        struct stat info { };
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode))
            return fd;
        ::close(fd);
        fd = -1;
    } else if (errno != EISDIR && errno != ELOOP && errno != ENXIO && errno != ETXTBSY) {
        return -1;
    }
    // A few tries at a name nobody holds; a clash means another writer took it just now.
    for (unsigned attempt = 0; attempt < 16; ++attempt) {
        char suffix[32];
        std::snprintf(suffix, sizeof suffix, "-%d-%u", static_cast<int>(::getpid()), attempt);
        name = preferred + suffix;
        fd = ::openat(dir.Fd(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

} // namespace

engine::Result<void> SaveFile::WriteAtomically(const std::string& path, std::string_view bytes, FlushToDisk flush)
{
    std::string const directory = SaveDirectory::DirectoryOf(path);
    std::string const name = SaveDirectory::NameOf(path);
    // Nothing on a memory-backed filesystem outlives the machine, so flushing it buys nothing;
    // the rename still keeps every save whole.
    if (flush == FlushToDisk::Yes && IsMemoryBacked(directory))
        flush = FlushToDisk::No;
    SaveDirectory const dir(path);
    if (!dir.IsOpen())
        return SystemError("cannot create", TemporaryPath(path));
    std::string temporaryName;
    int const fd = OpenTemporary(dir, TemporaryPath(name), temporaryName);
    std::string const temporary = SaveDirectory::Beside(path, temporaryName);
    if (fd < 0)
        return SystemError("cannot create", TemporaryPath(path));

    auto fail = [&](std::string_view what) {
        engine::Error error = SystemError(what, temporary);
        ::close(fd);
        ::unlinkat(dir.Fd(), temporaryName.c_str(), 0);
        return error;
    };

    size_t written = 0;
    while (written < bytes.size()) {
        ssize_t const n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail("cannot write");
        }
        written += static_cast<size_t>(n);
    }
    if (flush == FlushToDisk::Yes && ::fsync(fd) != 0)
        return fail("cannot flush");
    if (::close(fd) != 0) {
        engine::Error error = SystemError("cannot close", temporary);
        ::unlinkat(dir.Fd(), temporaryName.c_str(), 0);
        return error;
    }
    if (::renameat(dir.Fd(), temporaryName.c_str(), dir.Fd(), name.c_str()) != 0) {
        engine::Error error = SystemError("cannot rename the new save over", path);
        ::unlinkat(dir.Fd(), temporaryName.c_str(), 0);
        return error;
    }
    if (flush == FlushToDisk::Yes)
        dir.Flush();
    return {};
}

void SaveFile::RemoveStaleTemporaries(const std::string& path)
{
    SaveDirectory const dir(path);
    if (!dir.IsOpen())
        return;
    int const listing = ::openat(dir.Fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* entries = listing >= 0 ? ::fdopendir(listing) : nullptr;
    if (!entries) {
        if (listing >= 0)
            ::close(listing);
        return;
    }
    std::string const prefix = TemporaryPath(SaveDirectory::NameOf(path)) + "-";
    std::string const mine = prefix + std::to_string(::getpid()) + "-";
    std::vector<std::string> stale;
    while (dirent const* entry = ::readdir(entries)) {
        std::string_view const name = entry->d_name;
        if (!name.starts_with(prefix) || name.starts_with(mine) ||
            name.find_first_not_of("0123456789-", prefix.size()) != std::string_view::npos)
            continue;
        struct stat info { };
        if (::fstatat(dir.Fd(), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode))
            stale.emplace_back(name);
    }
    ::closedir(entries);
    for (auto const& name : stale)
        ::unlinkat(dir.Fd(), name.c_str(), 0);
}

engine::Result<std::string> SaveFile::ReadAll(const std::string& path, size_t maxBytes)
{
    int const fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return SystemError("cannot open", path);
    return ReadOpen(fd, path, maxBytes);
}

engine::Result<std::string> SaveFile::ReadOpen(int fd, const std::string& path, size_t maxBytes)
{
    // A regular file is read straight into a buffer of its size and one byte more: a read that
    // comes back short at that size has met the end, and no further read is needed. Anything
    // else (a pipe, a file that grew meanwhile) is read on until a read returns nothing.
    struct stat info { };
    bool const regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    size_t const expected = regular ? static_cast<size_t>(info.st_size) : 0;
    if (regular && expected > maxBytes) {
        ::close(fd);
        return engine::Error::Make(
            path + " holds " + std::to_string(expected) + " bytes, more than the " + std::to_string(maxBytes) + " it may have");
    }
    std::string bytes(std::min(expected, maxBytes) + (regular ? 1 : std::min<size_t>(16384, maxBytes + 1)), '\0');
    size_t have = 0;
    for (;;) {
        if (have == bytes.size()) {
            if (have > maxBytes) {
                ::close(fd);
                return engine::Error::Make(path + " holds more than the " + std::to_string(maxBytes) + " bytes it may have");
            }
            bytes.resize(std::min(2 * bytes.size(), maxBytes + 1));
        }
        size_t const wanted = bytes.size() - have;
        ssize_t const n = ::read(fd, bytes.data() + have, wanted);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            engine::Error error = SystemError("cannot read", path);
            ::close(fd);
            return error;
        }
        if (n == 0)
            break;
        have += static_cast<size_t>(n);
        if (regular && static_cast<size_t>(n) < wanted && have == expected)
            break;
    }
    ::close(fd);
    if (have > maxBytes)
        return engine::Error::Make(path + " holds more than the " + std::to_string(maxBytes) + " bytes it may have");
    bytes.resize(have);
    return bytes;
}

engine::Result<std::string> SaveFile::ReadSave(const std::string& path)
{
    // Not blocking: a pipe in the save's place must not wait for a writer that never comes.
    int const fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return SystemError("cannot open", path);
    struct stat info { };
    if (::fstat(fd, &info) != 0) {
        engine::Error error = SystemError("cannot read", path);
        ::close(fd);
        return error;
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return engine::Error::Make(path + " is not a regular file but " + FileKind(info.st_mode));
    }
    int const flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return ReadOpen(fd, path, kMaxSaveBytes);
}

std::string SaveFile::FileKind(unsigned mode)
{
    switch (mode & S_IFMT) {
    case S_IFREG: return "a file";
    case S_IFDIR: return "a directory";
    case S_IFIFO: return "a pipe";
    case S_IFCHR: return "a character device";
    case S_IFBLK: return "a block device";
    case S_IFSOCK: return "a socket";
    case S_IFLNK: return "a link";
    default: return "of an unknown kind";
    }
}

engine::Result<CSGameData> SaveFile::Read(const std::string& path)
{
    auto bytes = ReadSave(path);
    if (bytes.IsError())
        return bytes.GetError();
    auto record = GameDataSerializer::Deserialize(bytes.Value());
    if (record.IsError())
        return engine::Error::Make(path + ": " + record.GetError().message);
    return record;
}

engine::Result<CSGameData> SaveFile::Load(const std::string& path)
{
    auto record = Read(path);
    if (record.IsError())
        return record;
    if (auto const playable = GameDataRanges::CheckPlayable(record.Value()); playable.IsError())
        return engine::Error::Make(path + ": " + playable.GetError().message);
    return record;
}

engine::Result<void> SaveFile::Store(const std::string& path, const CSGameData& data, FlushToDisk flush)
{
    TRY_VOID(GameDataRanges::CheckPlayable(data));
    return WriteAtomically(path, GameDataSerializer::Serialize(data), flush);
}

engine::Result<std::string> SaveFile::KeepUnreadable(const std::string& path, DateTime utcNow)
{
    char stamp[64];
    auto const date = utcNow.Date();
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02dT%02d%02d%02dZ", date.year, date.month, date.day, utcNow.Hour(), utcNow.Minute(),
        utcNow.Second());
    std::string const name = SaveDirectory::NameOf(path);
    std::string const base = name + ".unreadable-" + stamp;
    SaveDirectory const dir(path);
    if (!dir.IsOpen())
        return SystemError("cannot move the unreadable save aside to", SaveDirectory::Beside(path, base));
    std::string kept = base;
    for (int n = 2;; ++n) {
        // Never over an earlier kept copy: the name is taken only when nothing holds it.
        int const moved = ::renameat2(dir.Fd(), name.c_str(), dir.Fd(), kept.c_str(), RENAME_NOREPLACE);
        if (moved == 0)
            break;
        if (errno == EINVAL || errno == ENOSYS) {
            // A filesystem that cannot refuse to replace: look first.
            struct stat info { };
            if (::fstatat(dir.Fd(), kept.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT) {
                if (::renameat(dir.Fd(), name.c_str(), dir.Fd(), kept.c_str()) == 0)
                    break;
                return SystemError("cannot move the unreadable save aside to", SaveDirectory::Beside(path, kept));
            }
        } else if (errno != EEXIST) {
            return SystemError("cannot move the unreadable save aside to", SaveDirectory::Beside(path, kept));
        }
        if (n >= 1000)
            return engine::Error::Make(
                "cannot move the unreadable save aside: every name up to " + SaveDirectory::Beside(path, kept) + " is taken");
        kept = base + "-" + std::to_string(n);
    }
    dir.Flush();
    return SaveDirectory::Beside(path, kept);
}
