#include "player/SaveFile.h"

#include <gtest/gtest.h>

#include <filesystem>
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
    EXPECT_EQ(missing.GetError().message.rfind("cannot create /nonexistent-slots-folder/settings.dat.tmp", 0), 0u) << missing.GetError().message;
}

} // namespace
