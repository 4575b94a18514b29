#include "player/SaveFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Saves on a memory-backed folder skip their flushes (nothing there survives the machine) but
// stay whole: the temporary is still renamed over the save. Everywhere else nothing changes.
TEST(SaveFileTest, SavesOnAMemoryBackedFolderSkipTheFlushesAndStayWhole)
{
    struct Place {
        fs::path directory;
        bool memoryBacked;
    };
    std::vector<Place> places;
    if (fs::is_directory("/dev/shm"))
        places.push_back({ fs::path("/dev/shm") / ("slots-savefile-" + std::to_string(::getpid())), true });
    // The build tree lies on the disk the sources are on.
    places.push_back({ fs::current_path() / ("savefile-test-" + std::to_string(::getpid())), false });

    for (auto const& place : places) {
        SCOPED_TRACE(place.directory.string());
        fs::create_directories(place.directory);
        EXPECT_EQ(SaveFile::IsMemoryBacked(place.directory.string()), place.memoryBacked);
        EXPECT_EQ(SaveFile::IsMemoryBacked(place.directory.string()), place.memoryBacked); // asked again: the same answer
        std::string const path = (place.directory / "settings.dat").string();
        ASSERT_TRUE(SaveFile::WriteAtomically(path, std::string(5000, 'a')).IsOk());
        ASSERT_TRUE(SaveFile::WriteAtomically(path, "shorter").IsOk());
        EXPECT_EQ(SaveFile::ReadAll(path).Value(), "shorter");
        EXPECT_FALSE(fs::exists(SaveFile::TemporaryPath(path)));
        fs::remove_all(place.directory);
    }

    // A bare file name saves into the working directory.
    std::string const bare = "savefile-test-bare-" + std::to_string(::getpid()) + ".dat";
    ASSERT_TRUE(SaveFile::WriteAtomically(bare, "here").IsOk());
    EXPECT_EQ(SaveFile::ReadAll(bare).Value(), "here");
    fs::remove(bare);

    // A folder that does not exist is no memory; the save fails as before, naming the file.
    auto const missing = SaveFile::WriteAtomically("/nonexistent-slots-folder/settings.dat", "x");
    ASSERT_TRUE(missing.IsError());
    EXPECT_EQ(missing.GetError().message.rfind("cannot create /nonexistent-slots-folder/settings.dat.tmp", 0), 0u)
        << missing.GetError().message;
}

// A regular file is read into a buffer of its size; what is not a regular file, or misstates
// its size, is read on to its end.
TEST(SaveFileTest, ReadAllReadsEveryKindOfFileToItsEnd)
{
    std::string pattern(70000, '\0');
    for (size_t i = 0; i < pattern.size(); ++i)
        pattern[i] = static_cast<char>('a' + (i * 7) % 26);

    std::string const big = (fs::current_path() / ("savefile-test-big-" + std::to_string(::getpid()))).string();
    ASSERT_TRUE(SaveFile::WriteAtomically(big, pattern, FlushToDisk::No).IsOk());
    EXPECT_EQ(SaveFile::ReadAll(big).Value(), pattern);
    ASSERT_TRUE(SaveFile::WriteAtomically(big, "", FlushToDisk::No).IsOk());
    EXPECT_EQ(SaveFile::ReadAll(big).Value(), "");
    fs::remove(big);

    // A pipe has no size; this one holds more than a first read takes.
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    std::string const piped = pattern.substr(0, 40000);
    std::thread writer([&] {
        for (size_t done = 0; done < piped.size();) {
            ssize_t const n = ::write(ends[1], piped.data() + done, piped.size() - done);
            if (n <= 0)
                break;
            done += static_cast<size_t>(n);
        }
        ::close(ends[1]);
    });
    auto const fromPipe = SaveFile::ReadAll("/proc/self/fd/" + std::to_string(ends[0]));
    writer.join();
    ::close(ends[0]);
    ASSERT_TRUE(fromPipe.IsOk()) << fromPipe.GetError().message;
    EXPECT_EQ(fromPipe.Value(), piped);

    // A kernel file states a size of 0 and has text all the same.
    auto const cmdline = SaveFile::ReadAll("/proc/self/cmdline");
    ASSERT_TRUE(cmdline.IsOk()) << cmdline.GetError().message;
    EXPECT_FALSE(cmdline.Value().empty());

    auto const missing = SaveFile::ReadAll("/nonexistent-slots-folder/settings.dat");
    ASSERT_TRUE(missing.IsError());
    EXPECT_EQ(missing.GetError().message.rfind("cannot open /nonexistent-slots-folder/settings.dat: ", 0), 0u)
        << missing.GetError().message;
}

} // namespace
