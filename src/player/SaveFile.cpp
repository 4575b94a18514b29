#include "player/SaveFile.h"

#include "engine/core/RunState.h"
#include "player/GameDataSerializer.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <linux/magic.h>
#include <mutex>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>
#include <unordered_map>

namespace {

engine::Error SystemError(std::string_view what, const std::string& path)
{
    return engine::Error::Make(std::string(what) + " " + path + ": " + std::strerror(errno));
}

std::string DirectoryOf(const std::string& path)
{
    size_t const slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// The directory entry of a rename is only durable once the directory itself is flushed.
void FlushDirectory(const std::string& dir)
{
    int const fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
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

engine::Result<void> SaveFile::WriteAtomically(const std::string& path, std::string_view bytes, FlushToDisk flush)
{
    std::string const temporary = TemporaryPath(path);
    std::string const directory = DirectoryOf(path);
    // Nothing on a memory-backed filesystem outlives the machine, so flushing it buys nothing;
    // the rename still keeps every save whole.
    if (flush == FlushToDisk::Yes && IsMemoryBacked(directory))
        flush = FlushToDisk::No;
    int const fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return SystemError("cannot create", temporary);

    auto fail = [&](std::string_view what) {
        engine::Error error = SystemError(what, temporary);
        ::close(fd);
        ::unlink(temporary.c_str());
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
        ::unlink(temporary.c_str());
        return error;
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        engine::Error error = SystemError("cannot rename the new save over", path);
        ::unlink(temporary.c_str());
        return error;
    }
    if (flush == FlushToDisk::Yes)
        FlushDirectory(directory);
    return {};
}

engine::Result<std::string> SaveFile::ReadAll(const std::string& path)
{
    int const fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return SystemError("cannot open", path);
    // A regular file is read straight into a buffer of its size and one byte more: a read that
    // comes back short at that size has met the end, and no further read is needed. Anything
    // else (a pipe, a file that grew meanwhile) is read on until a read returns nothing.
    struct stat info { };
    bool const regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    size_t const expected = regular ? static_cast<size_t>(info.st_size) : 0;
    std::string bytes(expected + (regular ? 1 : 16384), '\0');
    size_t have = 0;
    for (;;) {
        if (have == bytes.size())
            bytes.resize(2 * bytes.size());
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
    bytes.resize(have);
    return bytes;
}

engine::Result<CSGameData> SaveFile::Load(const std::string& path)
{
    auto bytes = ReadAll(path);
    if (bytes.IsError())
        return bytes.GetError();
    auto record = GameDataSerializer::Deserialize(bytes.Value());
    if (record.IsError())
        return engine::Error::Make(path + ": " + record.GetError().message);
    return record;
}

engine::Result<void> SaveFile::Store(const std::string& path, const CSGameData& data, FlushToDisk flush)
{
    return WriteAtomically(path, GameDataSerializer::Serialize(data), flush);
}

engine::Result<std::string> SaveFile::KeepUnreadable(const std::string& path, DateTime utcNow)
{
    char stamp[64];
    auto const date = utcNow.Date();
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02dT%02d%02d%02dZ", date.year, date.month, date.day, utcNow.Hour(), utcNow.Minute(),
        utcNow.Second());
    std::string const base = path + ".unreadable-" + stamp;
    std::string kept = base;
    for (int n = 2; std::filesystem::exists(kept) && n < 1000; ++n)
        kept = base + "-" + std::to_string(n);
    if (::rename(path.c_str(), kept.c_str()) != 0)
        return SystemError("cannot move the unreadable save aside to", kept);
    return kept;
}
