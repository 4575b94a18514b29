#include "player/SaveFile.h"
#include "player/GameDataSerializer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <sys/stat.h>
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

class SaveFileFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        _dir = fs::temp_directory_path() /
            ("slots-savefile-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(_dir);
        fs::create_directories(_dir);
    }
    void TearDown() override { fs::remove_all(_dir); }

    std::string Path(const std::string& name) const { return (_dir / name).string(); }

private:
    fs::path _dir;
};

struct OddSave {
    const char* name;
    std::function<void(const std::string& path)> make;
    const char* reason;
};

// What stands at the save's place is read only when it is a regular file of a save's size: a
// pipe would wait for a writer, a device or a huge sparse file would never end or fill memory.
TEST_F(SaveFileFolder, OnlyARegularFileOfASavesSizeIsRead)
{
    const OddSave cases[] = {
        { "a pipe", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, "is not a regular file but a pipe" },
        { "a link to /dev/zero", [](const std::string& p) { fs::create_symlink("/dev/zero", p); },
            "is not a regular file but a character device" },
        { "a directory", [](const std::string& p) { fs::create_directory(p); }, "is not a regular file but a directory" },
        { "a 3 GB sparse file",
            [](const std::string& p) {
                std::ofstream { p };
                fs::resize_file(p, 3ull << 30);
            },
            "holds 3221225472 bytes, more than the 16777216 it may have" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        std::string const path = Path("settings.dat");
        c.make(path);
        // A pipe's writer comes and goes: a reader that waits for one is let through to fail
        // on what it reads instead of hanging the test.
        std::atomic<bool> done { false };
        std::thread writer([&] {
            while (!done) {
                int const fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) {
                    ::close(fd);
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
        auto const loaded = SaveFile::Load(path);
        done = true;
        writer.join();
        ASSERT_TRUE(loaded.IsError());
        EXPECT_NE(loaded.GetError().message.find(c.reason), std::string::npos) << loaded.GetError().message;
        fs::remove_all(path);
    }
}

// Whatever holds the temporary's usual name, the save goes through a name of its own and that
// thing is left as it was.
TEST_F(SaveFileFolder, ATemporaryNameHeldByAnotherThingDoesNotStopSaves)
{
    const OddSave cases[] = {
        { "a directory", [](const std::string& p) { fs::create_directories(p + "/inside"); }, "" },
        { "a link", [](const std::string& p) { fs::create_symlink("elsewhere.dat", p); }, "" },
        { "a pipe", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, "" },
    };
    std::string const path = Path("settings.dat");
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        std::string const temporary = SaveFile::TemporaryPath(path);
        c.make(temporary);
        auto const kind = fs::symlink_status(temporary).type();
        for (std::string const text : { "first", "second" }) {
            auto const written = SaveFile::WriteAtomically(path, text);
            ASSERT_TRUE(written.IsOk()) << written.GetError().message;
            EXPECT_EQ(SaveFile::ReadAll(path).Value(), text);
        }
        EXPECT_EQ(fs::symlink_status(temporary).type(), kind);
        EXPECT_FALSE(fs::exists(Path("elsewhere.dat")));
        size_t entries = 0;
        for ([[maybe_unused]] auto const& entry : fs::directory_iterator(Path("")))
            ++entries;
        EXPECT_EQ(entries, 2u); // the save and the odd thing: no temporary left behind
        fs::remove_all(temporary);
    }

    // What a run killed in the middle of such a save leaves is removed later; nothing else is.
    for (std::string const name : { "settings.dat.tmp-4000001-0", "settings.dat.tmp-4000001-x", "settings.dat.tmp", "other.tmp-1-0" })
        ASSERT_TRUE(SaveFile::WriteAtomically(Path(name), "left").IsOk());
    SaveFile::RemoveStaleTemporaries(path);
    EXPECT_FALSE(fs::exists(Path("settings.dat.tmp-4000001-0")));
    for (std::string const name : { "settings.dat.tmp-4000001-x", "settings.dat.tmp", "other.tmp-1-0", "settings.dat" })
        EXPECT_TRUE(fs::exists(Path(name))) << name;
}

// A balance that is not a number can be neither stored nor loaded; `Read` still shows it.
TEST_F(SaveFileFolder, ABalanceThatIsNotANumberIsNeverStoredNorLoaded)
{
    std::string const path = Path("settings.dat");
    ASSERT_TRUE(SaveFile::Store(path, CSGameData {}).IsOk());
    for (double const balance :
        { std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN() }) {
        SCOPED_TRACE(balance);
        CSGameData record;
        record.coins_double = balance;
        auto const stored = SaveFile::Store(path, record);
        ASSERT_TRUE(stored.IsError());
        EXPECT_NE(stored.GetError().message.find("CSGameData.coins_double: "), std::string::npos) << stored.GetError().message;
        EXPECT_NE(stored.GetError().message.find("is not a balance"), std::string::npos) << stored.GetError().message;
        EXPECT_EQ(SaveFile::Load(path).Value().coins_double, 100000); // the stored save is untouched

        std::string const other = Path("written.dat");
        ASSERT_TRUE(SaveFile::WriteAtomically(other, GameDataSerializer::Serialize(record)).IsOk());
        auto const loaded = SaveFile::Load(other);
        ASSERT_TRUE(loaded.IsError());
        EXPECT_NE(loaded.GetError().message.find("is not a balance"), std::string::npos) << loaded.GetError().message;
        auto const read = SaveFile::Read(other);
        ASSERT_TRUE(read.IsOk());
        EXPECT_EQ(std::isnan(read->coins_double), std::isnan(balance));
    }
}

} // namespace
