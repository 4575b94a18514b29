#include "player/PrivateDisk.h"
#include "player/SaveFixtures.h"
#include "support/FrameFixture.h"

#include "player/CSGameSettings.h"
#include "player/GameDataSerializer.h"
#include "player/SaveBackups.h"
#include "player/SaveDirectory.h"
#include "player/SaveFile.h"
#include "player/SaveTool.h"
#include "shared/CSTime.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <sstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

DateTime Local(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return DateTime::FromParts(y, mo, d, h, mi, s, DateTimeKind::Local);
}

CSGameData WithCoins(double coins, int32_t level = 1)
{
    CSGameData record;
    record.coins_double = coins;
    record.level = level;
    return record;
}

class SaveBackupsTest : public testing_support::FrameFixture {
protected:
    void SetUp() override
    {
        FrameFixture::SetUp();
        CSTime::SetVirtualNow(Local(2024, 4, 10, 12));
    }
    // A restart of the game: a new world on the same data directory, at the same time.
    void Restart()
    {
        auto const now = CSTime::Now();
        RestartWorld();
        CSTime::SetVirtualNow(now);
    }

    CSGameSettings& Start()
    {
        auto& object = World().CreateObject("GameSettings");
        return object.AddComponent<CSGameSettings>();
    }

    std::string SavePath() const { return (DataDir() / "settings.dat").string(); }

    double CoinsIn(const std::string& path) const
    {
        auto record = SaveFile::Load(path);
        EXPECT_TRUE(record.IsOk()) << path << ": " << (record.IsError() ? record.GetError().message : "");
        return record.IsOk() ? record->coins_double : -1;
    }

    std::vector<double> BackedUpCoins() const
    {
        std::vector<double> coins;
        for (auto const& backup : SaveBackups::List(SavePath()))
            coins.push_back(CoinsIn(backup.path));
        return coins;
    }

    void WriteFile(const std::string& path, const std::string& bytes) { ASSERT_TRUE(SaveFile::WriteAtomically(path, bytes).IsOk()); }

    std::vector<fs::path> Unreadable() const
    {
        std::vector<fs::path> kept;
        for (auto const& entry : fs::directory_iterator(DataDir()))
            if (entry.path().filename().string().starts_with("settings.dat.unreadable-"))
                kept.push_back(entry.path());
        return kept;
    }
};

// A backup is made of the save a start loads and then at most every few minutes of saves;
// the oldest beyond the kept number go.
TEST_F(SaveBackupsTest, BackupsFollowTheSavesAtMostEveryFewMinutes)
{
    CSGameSettings& s = Start();
    EXPECT_EQ(BackedUpCoins(), (std::vector<double> { 100000 })); // the first save of a new player
    s.SetCoins(1000);
    CSTime::Advance(TimeSpan::FromMinutes(4));
    s.SetCoins(900);
    EXPECT_EQ(BackedUpCoins(), (std::vector<double> { 100000 })); // not due yet
    CSTime::Advance(TimeSpan::FromMinutes(1));
    s.SetCoins(800);
    EXPECT_EQ(BackedUpCoins(), (std::vector<double> { 800, 100000 }));
    for (double coins : { 700, 600 }) {
        CSTime::Advance(TimeSpan::FromMinutes(5));
        s.SetCoins(coins);
    }
    EXPECT_EQ(BackedUpCoins(), (std::vector<double> { 600, 700, 800 })); // three kept
    EXPECT_EQ(CoinsIn(SavePath()), 600);

    // A start backs up the save it loaded, before the start's own save.
    Restart();
    CSTime::Advance(TimeSpan::FromMinutes(1));
    CSGameSettings& again = Start();
    again.SetCoins(500);
    auto const backups = SaveBackups::List(SavePath());
    ASSERT_EQ(backups.size(), 3u);
    EXPECT_EQ(CoinsIn(backups[0].path), 600);
    EXPECT_EQ(SaveFile::Load(backups[0].path)->appOpenCount, 1);
    EXPECT_EQ(CoinsIn(backups[2].path), 700); // the oldest went

    // Starts in a row (a game killed again and again) never pile backups up.
    for (int start = 0; start < 5; ++start) {
        Restart();
        Start();
    }
    EXPECT_EQ(SaveBackups::List(SavePath()).size(), 3u);

    // The content may keep none.
    Restart();
    for (auto const& backup : SaveBackups::List(SavePath()))
        fs::remove(backup.path);
    CSGameSettings& none = Start();
    none.backupKeep = 0;
    CSTime::Advance(TimeSpan::FromMinutes(10));
    none.SetCoins(400);
    EXPECT_EQ(SaveBackups::List(SavePath()).size(), 1u); // only the one of the start
}

// A corrupted save with two good backups: the newer backup is played and written as the save,
// the bad file is kept aside, both backups stay, and the player is told what came back.
TEST_F(SaveBackupsTest, ACorruptedSaveIsReplacedByTheNewestGoodBackup)
{
    ASSERT_TRUE(SaveFile::Store(SaveBackups::PathOf(SavePath(), 1), WithCoins(1111, 3)).IsOk());
    ASSERT_TRUE(SaveFile::Store(SaveBackups::PathOf(SavePath(), 2), WithCoins(2222, 4)).IsOk());
    WriteFile(SaveBackups::PathOf(SavePath(), 3), "a backup damaged on the disk");
    WriteFile(SavePath(), "not a save at all");

    CSGameSettings& s = Start();
    EXPECT_EQ(s.coins(), 2222);
    EXPECT_EQ(s.level(), 4);
    EXPECT_EQ(s.AppOpenCount(), 1);
    EXPECT_EQ(CoinsIn(SavePath()), 2222);
    auto const kept = Unreadable();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(SaveFile::ReadAll(kept[0].string()).Value(), "not a save at all");
    EXPECT_EQ(CoinsIn(SaveBackups::PathOf(SavePath(), 2)), 2222);
    EXPECT_EQ(CoinsIn(SaveBackups::PathOf(SavePath(), 1)), 1111);
    EXPECT_TRUE(LogContains("The backup cannot be read either: " + SaveBackups::PathOf(SavePath(), 3)));
    EXPECT_TRUE(LogContains("kept as " + kept[0].string() + "; its newest good backup is played"));

    auto const notice = s.TakeSaveNotice();
    ASSERT_TRUE(notice.has_value());
    EXPECT_TRUE(notice->unreadable);
    EXPECT_EQ(notice->keptAs, kept[0].string());
    ASSERT_TRUE(notice->restored.has_value());
    EXPECT_EQ(notice->restored->path, SaveBackups::PathOf(SavePath(), 2));
    EXPECT_EQ(notice->restored->level, 4);
    EXPECT_EQ(notice->restored->coins, 2222);
    EXPECT_FALSE(s.TakeSaveNotice().has_value()); // told once
}

// A missing save with backups beside it is a lost save, not a new player.
TEST_F(SaveBackupsTest, AMissingSaveWithBackupsIsRestoredToo)
{
    ASSERT_TRUE(SaveFile::Store(SaveBackups::PathOf(SavePath(), 7), WithCoins(7777)).IsOk());
    CSGameSettings& s = Start();
    EXPECT_EQ(s.coins(), 7777);
    EXPECT_EQ(CoinsIn(SavePath()), 7777);
    auto const notice = s.TakeSaveNotice();
    ASSERT_TRUE(notice && notice->restored);
    EXPECT_FALSE(notice->unreadable);
}

// Without a good backup an unreadable save still gives way to a new player, and says so.
TEST_F(SaveBackupsTest, WithoutAGoodBackupANewPlayerStartsAndIsTold)
{
    WriteFile(SavePath(), "not a save at all");
    WriteFile(SaveBackups::PathOf(SavePath(), 1), "not a backup either");
    CSGameSettings& s = Start();
    EXPECT_EQ(s.coins(), 100000);
    auto const notice = s.TakeSaveNotice();
    ASSERT_TRUE(notice.has_value());
    EXPECT_FALSE(notice->restored.has_value());
    EXPECT_FALSE(notice->keptAs.empty());
    EXPECT_EQ(SaveFile::ReadAll(notice->keptAs).Value(), "not a save at all");
}

// Removes a tree whose paths may be longer than the system takes: everything by names
// relative to an open directory.
void RemoveTree(int parent, const std::string& name)
{
    int const fd = ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
        std::vector<std::string> names;
        for (auto const& entry : fs::directory_iterator("/proc/self/fd/" + std::to_string(fd)))
            names.push_back(entry.path().filename().string());
        for (auto const& child : names)
            if (::unlinkat(fd, child.c_str(), 0) != 0)
                RemoveTree(fd, child);
        ::close(fd);
    }
    ::unlinkat(parent, name.c_str(), AT_REMOVEDIR);
}

// A data directory whose path leaves no room for the names beside the save (about 4 000
// characters): the unreadable save is still kept aside and the service keeps working.
TEST_F(SaveBackupsTest, AVeryLongDataDirectoryStillKeepsTheUnreadableSaveAside)
{
    fs::path deep = DataDir();
    while (deep.string().size() < 4070) {
        size_t const room = std::min<size_t>(200, 4070 - deep.string().size() - 1);
        deep /= std::string(std::max<size_t>(room, 1), 'd');
        fs::create_directory(deep);
    }
    std::string const save = (deep / "settings.dat").string();
    ASSERT_LT(save.size(), 4096u);
    ASSERT_GT(save.size() + std::string(".unreadable-20240410T120000Z").size(), 4095u);
    WriteFile(save, "not a save at all");

    RestartWorldIn(deep);
    CSGameSettings& s = Start();
    EXPECT_EQ(CSGameSettings::Instance(), &s);
    s.SetCoins(4321);
    EXPECT_EQ(CoinsIn(save), 4321);
    auto const notice = s.TakeSaveNotice();
    ASSERT_TRUE(notice.has_value());
    ASSERT_FALSE(notice->keptAs.empty()) << "the unreadable save was not kept";
    std::string bytes;
    {
        SaveDirectory const dir(save);
        int const fd = ::openat(dir.Fd(), SaveDirectory::NameOf(notice->keptAs).c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        char buffer[64];
        ssize_t const n = ::read(fd, buffer, sizeof buffer);
        ::close(fd);
        bytes.assign(buffer, static_cast<size_t>(std::max<ssize_t>(n, 0)));
    }
    EXPECT_EQ(bytes, "not a save at all");
    EXPECT_EQ(SaveBackups::List(save).size(), 1u);
    Restart();
    int const top = ::open(DataDir().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    RemoveTree(top, fs::relative(deep, DataDir()).begin()->string());
    ::close(top);
}

// On a disk turned read-only nothing is lost: the save stays as it was, an unreadable one is
// neither deleted nor written over, and the newest backup is played until saving works again.
TEST_F(SaveBackupsTest, AReadOnlyDiskNeverLosesTheSave)
{
    PrivateDisk disk(DataDir(), 1 << 20);
    if (!disk.Reason().empty())
        GTEST_SKIP() << disk.Reason();
    {
        CSGameSettings& s = Start();
        s.SetCoins(5000);
    }
    ASSERT_TRUE(disk.SetReadOnly(true));
    Restart();
    {
        CSGameSettings& s = Start();
        EXPECT_EQ(s.coins(), 5000);
        s.SetCoins(6000);
        EXPECT_TRUE(LogContains("Save failed, the change is kept in memory"));
        EXPECT_EQ(CoinsIn(SavePath()), 5000);
    }

    // Damaged while writable, then read-only: it cannot be moved aside, so it stays.
    ASSERT_TRUE(disk.SetReadOnly(false));
    CSTime::Advance(TimeSpan::FromMinutes(10));
    Restart();
    {
        CSGameSettings& s = Start();
        s.SetCoins(5500);
        CSTime::Advance(TimeSpan::FromMinutes(10));
        s.SetXp(1); // backed up
    }
    Restart();
    WriteFile(SavePath(), "damaged");
    ASSERT_TRUE(disk.SetReadOnly(true));
    ClearLog();
    {
        CSGameSettings& s = Start();
        EXPECT_EQ(s.coins(), 5500);
        auto const notice = s.TakeSaveNotice();
        ASSERT_TRUE(notice.has_value());
        EXPECT_TRUE(notice->SavesHeld());
        EXPECT_TRUE(LogContains("it could not be kept aside"));
        s.SetCoins(5600);
        EXPECT_EQ(SaveFile::ReadAll(SavePath()).Value(), "damaged");
        EXPECT_TRUE(Unreadable().empty());

        // Writable again: the next save moves the damaged file aside and writes the play.
        ASSERT_TRUE(disk.SetReadOnly(false));
        s.SetCoins(5700);
        EXPECT_EQ(CoinsIn(SavePath()), 5700);
        ASSERT_EQ(Unreadable().size(), 1u);
        EXPECT_EQ(SaveFile::ReadAll(Unreadable()[0].string()).Value(), "damaged");
    }
    Restart();
}

// On a full disk saves fail and the save on the disk stays whole; a damaged save moved aside
// whose backup cannot be written back is restored again at the next start, not replaced by a
// new player.
TEST_F(SaveBackupsTest, AFullDiskNeverLosesTheSave)
{
    PrivateDisk disk(DataDir(), 256 << 10);
    if (!disk.Reason().empty())
        GTEST_SKIP() << disk.Reason();
    {
        CSGameSettings& s = Start();
        s.SetCoins(5500);
        CSTime::Advance(TimeSpan::FromMinutes(10));
        s.SetXp(1); // backed up
        disk.Fill();
        s.SetCoins(6000);
        EXPECT_TRUE(LogContains("Save failed, the change is kept in memory"));
        EXPECT_EQ(CoinsIn(SavePath()), 5500);
    }
    disk.Free();
    Restart();
    WriteFile(SavePath(), "damaged");
    disk.Fill();
    {
        CSGameSettings& s = Start();
        EXPECT_EQ(s.coins(), 5500);
        ASSERT_EQ(Unreadable().size(), 1u);
    }
    Restart();
    {
        CSGameSettings& s = Start();
        EXPECT_EQ(s.coins(), 5500);
    }
    Restart();
}

class SaveRestoreTool : public SaveBackupsTest {
protected:
    int Run(std::vector<std::string> args)
    {
        out.str({});
        err.str({});
        return RunSaveCommand(args, SavePath(), out, err);
    }
    std::ostringstream out;
    std::ostringstream err;
};

TEST_F(SaveRestoreTool, ListsTheBackupsAndRestoresOneKeepingTheCurrentSave)
{
    ASSERT_TRUE(SaveFile::Store(SaveBackups::PathOf(SavePath(), 1), WithCoins(1111, 3)).IsOk());
    ASSERT_TRUE(SaveFile::Store(SaveBackups::PathOf(SavePath(), 2), WithCoins(2222, 4)).IsOk());
    WriteFile(SaveBackups::PathOf(SavePath(), 3), "damaged");
    ASSERT_TRUE(SaveFile::Store(SavePath(), WithCoins(3333, 5)).IsOk());

    ASSERT_EQ(Run({ "restore" }), 0) << err.str();
    std::string const listing = out.str();
    EXPECT_NE(listing.find("1  "), std::string::npos) << listing;
    auto const third = listing.find("settings.dat.backup-1");
    auto const second = listing.find("settings.dat.backup-2");
    auto const first = listing.find("settings.dat.backup-3");
    ASSERT_NE(first, std::string::npos) << listing;
    EXPECT_TRUE(first < second && second < third) << listing;
    EXPECT_NE(listing.find("level 4, 2 222 coins"), std::string::npos) << listing;
    EXPECT_NE(listing.find("unreadable"), std::string::npos) << listing;

    EXPECT_EQ(Run({ "restore", "1" }), 1); // the damaged one
    EXPECT_EQ(CoinsIn(SavePath()), 3333);
    EXPECT_EQ(Run({ "restore", "9" }), 1);
    EXPECT_EQ(Run({ "restore", "x" }), 2);

    ASSERT_EQ(Run({ "restore", "3" }), 0) << err.str();
    EXPECT_EQ(CoinsIn(SavePath()), 1111);
    EXPECT_NE(out.str().find("restored"), std::string::npos) << out.str();
    // The save it replaced is the newest backup now.
    auto const backups = SaveBackups::List(SavePath());
    ASSERT_EQ(backups.size(), 4u);
    EXPECT_EQ(CoinsIn(backups[0].path), 3333);
}

} // namespace
