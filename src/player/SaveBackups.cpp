#include "player/SaveBackups.h"

#include "player/SaveDirectory.h"
#include "player/SaveFile.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::string_view kInfix = ".backup-";
// Unix time 0 in ticks of 100 ns since 0001-01-01.
constexpr int64_t kUnixEpochTicks = 621'355'968'000'000'000;

engine::Error SystemError(std::string_view what, const std::string& path)
{
    return engine::Error::Make(std::string(what) + " " + path + ": " + std::strerror(errno));
}

// The number of a backup's name, or 0 for any other name.
uint64_t NumberOf(std::string_view entry, std::string_view saveName)
{
    if (entry.size() <= saveName.size() + kInfix.size() || !entry.starts_with(saveName) ||
        entry.substr(saveName.size(), kInfix.size()) != kInfix)
        return 0;
    std::string_view const digits = entry.substr(saveName.size() + kInfix.size());
    if (digits.size() > 18 || digits.front() == '0')
        return 0;
    uint64_t number = 0;
    auto const [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    return ec == std::errc() && end == digits.data() + digits.size() ? number : 0;
}

} // namespace

std::string SaveBackups::PathOf(const std::string& savePath, uint64_t number)
{
    return savePath + std::string(kInfix) + std::to_string(number);
}

std::vector<SaveBackup> SaveBackups::List(const std::string& savePath)
{
    std::vector<SaveBackup> found;
    SaveDirectory const dir(savePath);
    if (!dir.IsOpen())
        return found;
    int const listing = ::openat(dir.Fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* entries = listing >= 0 ? ::fdopendir(listing) : nullptr;
    if (!entries) {
        if (listing >= 0)
            ::close(listing);
        return found;
    }
    std::string const saveName = SaveDirectory::NameOf(savePath);
    while (dirent const* entry = ::readdir(entries)) {
        uint64_t const number = NumberOf(entry->d_name, saveName);
        if (number == 0)
            continue;
        struct stat info { };
        if (::fstatat(dir.Fd(), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode))
            continue;
        int64_t const ticks = kUnixEpochTicks + static_cast<int64_t>(info.st_mtim.tv_sec) * TimeSpan::kTicksPerSecond +
            static_cast<int64_t>(info.st_mtim.tv_nsec) / 100;
        found.push_back({ PathOf(savePath, number), number, DateTime { ticks, DateTimeKind::Utc } });
    }
    ::closedir(entries);
    std::sort(found.begin(), found.end(), [](const SaveBackup& a, const SaveBackup& b) { return a.number > b.number; });
    return found;
}

engine::Result<std::string> SaveBackups::Add(const std::string& savePath, std::string_view bytes, int keep, int mostDropped)
{
    auto const existing = List(savePath);
    uint64_t number = existing.empty() ? 1 : existing.front().number + 1;
    SaveDirectory const dir(savePath);
    if (!dir.IsOpen())
        return SystemError("cannot back up into", dir.Path());
    std::string const saveName = SaveDirectory::NameOf(savePath);
    std::string backup;
    for (int attempt = 0;; ++attempt, ++number) {
        backup = PathOf(saveName, number);
        if (::linkat(dir.Fd(), saveName.c_str(), dir.Fd(), backup.c_str(), 0) == 0)
            break;
        if (errno == EEXIST && attempt < 16)
            continue; // taken meanwhile (a file the listing did not count): the next number
        if (errno == EPERM || errno == EMLINK || errno == ENOTSUP || errno == EOPNOTSUPP || errno == EXDEV) {
            // No second names here: a copy, as whole as any save.
            TRY_VOID(SaveFile::WriteAtomically(SaveDirectory::Beside(savePath, backup), bytes));
            break;
        }
        return SystemError("cannot back up the save as", SaveDirectory::Beside(savePath, backup));
    }
    dir.Flush();
    if (keep > 0) {
        // The oldest good ones go once the new one stands. A backup that cannot be read
        // counts for nothing and is left as it is: it never pushes out a good one.
        std::vector<std::string> good;
        for (auto const& older : List(savePath))
            if (SaveFile::Load(older.path).IsOk())
                good.push_back(older.path);
        for (size_t i = good.size(); i > static_cast<size_t>(keep) && mostDropped > 0; --i, --mostDropped)
            ::unlinkat(dir.Fd(), SaveDirectory::NameOf(good[i - 1]).c_str(), 0);
    }
    return SaveDirectory::Beside(savePath, backup);
}
