/*
 * Drives the lobby built from the real content and checks how tiles are spread over pages, which
 * page it opens on, what a tap on a locked tile does, and how a save restored from a backup is
 * reported. OpenLobby is the common way in: it loads the start scene, then the lobby, and keeps
 * the tiles' scroll view in scroll for the page checks. Whatever the start scene has to find, such
 * as save files on disk, must therefore be in place before that call.
 */
#include "SlotScreenFixture.h"

#include "alerts/CSAlert.h"
#include "alerts/CSAlertsManager.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "player/SaveBackups.h"
#include "player/SaveFile.h"
#include "support/Layout.h"

namespace {

// The lobby on the real content: machines in pages of four behind arrows.
class LobbyTest : public SlotScreenFixture {
protected:
    void OpenLobby()
    {
        // Start comes first because its services are what the lobby works with; the frames after
        // each load let the scene be built before anything is looked up in it.
        World().Scenes().LoadScene("Start");
        StepFrames(2);
        World().Scenes().LoadScene("GameLobby");
        StepFrames(3);
        auto* tiles = World().Find("Canvas/Tiles");
        ASSERT_NE(tiles, nullptr);
        scroll = tiles->GetComponent<engine::ScrollView>();
        ASSERT_NE(scroll, nullptr);
    }

    // False means either that the object is missing or that it, or a parent, is inactive. The
    // const_cast is needed because World() is not const.
    bool Shown(std::string const& path) const
    {
        auto* object = const_cast<LobbyTest*>(this)->World().Find(path);
        return object && object->ActiveInHierarchy();
    }

    engine::ScrollView* scroll = nullptr;
};

TEST_F(LobbyTest, EveryMachineHasATileOnItsPageAndTheArrowsTurnThePages)
{
    // A failed ASSERT inside OpenLobby leaves only that helper, so this wrapper is what stops the
    // test before scroll is used as null.
    ASSERT_NO_FATAL_FAILURE(OpenLobby());
    size_t const machines = content->machines.size();
    ASSERT_GT(machines, 4u) << "the paging needs more machines than one page holds";
    // Rounds up to whole pages of four: 8 machines give 11 / 4 = 2 pages, 9 give 12 / 4 = 3.
    int const pages = static_cast<int>((machines + 3) / 4);
    EXPECT_EQ(scroll->PageCount(), pages);
    // Pages are numbered from 1 and filled in content order: the fifth machine, index 4, belongs
    // on Page2.
    for (size_t i = 0; i < machines; ++i)
        EXPECT_NE(World().Find("Canvas/Tiles/Pages/Page" + std::to_string(i / 4 + 1) + "/" + content->machines[i]->name), nullptr)
            << content->machines[i]->name;

    // A new player starts on the first page, with the opening machine.
    EXPECT_EQ(scroll->CurrentPage(), 0);
    EXPECT_FALSE(Shown("Canvas/PreviousPage"));
    EXPECT_TRUE(Shown("Canvas/NextPage"));

    // Half a second after each tap gives the page turn time to end before CurrentPage is read.
    for (int page = 1; page < pages; ++page) {
        Tap("Canvas/NextPage");
        Step(0.5);
        EXPECT_EQ(scroll->CurrentPage(), page);
    }
    EXPECT_TRUE(Shown("Canvas/PreviousPage"));
    EXPECT_FALSE(Shown("Canvas/NextPage"));
    Tap("Canvas/PreviousPage");
    Step(0.5);
    // CurrentPage counts from 0, so the last page is pages - 1 and one step back from it is pages
    // - 2.
    EXPECT_EQ(scroll->CurrentPage(), pages - 2);
}

TEST_F(LobbyTest, ComingBackFromAMachineShowsItsPage)
{
    // Settings() dereferences the settings instance, so the start scene runs before the theme is
    // chosen. OpenLobby then loads Start again, and the choice has to survive that.
    World().Scenes().LoadScene("Start");
    StepFrames(2);
    auto const& last = content->machines.back();
    Settings().SetSelectedTheme(last->name);
    ASSERT_NO_FATAL_FAILURE(OpenLobby());
    EXPECT_EQ(scroll->CurrentPage(), scroll->PageCount() - 1);
    EXPECT_FALSE(Shown("Canvas/NextPage"));
}

TEST_F(LobbyTest, ALockedTileSaysWhatOpensItAndStaysInTheLobby)
{
    ASSERT_NO_FATAL_FAILURE(OpenLobby());
    auto const& locked = content->machines.back();
    // The tile is locked only while the player's level is below the machine's opening level;
    // without this the tap could start the machine.
    ASSERT_GT(locked->openLevel, Settings().level());
    // The last machine's tile is on the last page, which must be on screen for the tap to reach
    // it.
    scroll->GoToPage(scroll->PageCount() - 1, false);
    StepFrames(2);
    Tap("Canvas/Tiles/Pages/Page" + std::to_string(scroll->PageCount()) + "/" + locked->name);
    Step(1.0);
    EXPECT_EQ(World().Scenes().ActiveScene()->Name(), "GameLobby");
    ASSERT_TRUE(Shown("Canvas/Toast"));
    // Not over a tile (whose name is painted at its foot), nor over the logo.
    auto const toast = testing_support::ScreenRect(*World().Find("Canvas/Toast"));
    auto* page = World().Find("Canvas/Tiles/Pages/Page" + std::to_string(scroll->PageCount()));
    ASSERT_NE(page, nullptr);
    for (auto const& tile : page->Children())
        EXPECT_FALSE(testing_support::Overlap(toast, testing_support::ScreenRect(*tile)))
            << tile->Name() << " " << testing_support::Describe(testing_support::ScreenRect(*tile));
    EXPECT_FALSE(testing_support::Overlap(toast, testing_support::ScreenRect(*World().Find("Canvas/Logo"))));
}

// A save the start could not read and replaced with its newest backup: the lobby says so in a
// window of the queue, once, with what came back and where the unreadable file went.
TEST_F(LobbyTest, TheLobbyTellsWhatBackupReplacedAnUnreadableSave)
{
    std::string const save = (DataDir() / "settings.dat").string();
    CSGameData backup;
    backup.level = 12;
    backup.coins_double = 123456;
    // Both files are written before the start scene runs, since that is when the save is read: a
    // good backup in slot 1, then a main file with unreadable content.
    ASSERT_TRUE(SaveFile::Store(SaveBackups::PathOf(save, 1), backup).IsOk());
    ASSERT_TRUE(SaveFile::WriteAtomically(save, "damaged").IsOk());

    ASSERT_NO_FATAL_FAILURE(OpenLobby());
    Step(1.0);
    auto* window = World().Find("Windows/SaveNotice");
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->ActiveInHierarchy());
    // The cast brings the window to the interface type that Head() returns, so both sides compare
    // the same base pointer.
    EXPECT_EQ(CSAlertsManager::Instance()->Head(), static_cast<IAlert*>(window->GetComponent<CSAlert>()));
    auto* text = window->FindDeep("Text");
    ASSERT_NE(text, nullptr);
    std::string const shown = text->GetComponent<engine::Text>()->String();
    EXPECT_NE(shown.find("level 12, 123 456 coins"), std::string::npos) << shown;
    // Only the fixed beginning of the set-aside file's name is checked, up to the dash.
    EXPECT_NE(shown.find("settings.dat.unreadable-"), std::string::npos) << shown;
    EXPECT_EQ(Settings().level(), 12);

    // Told once: the next visit of the lobby has no such window.
    World().Scenes().LoadScene("GameLobby");
    StepFrames(3);
    EXPECT_EQ(World().Find("Windows/SaveNotice"), nullptr);
}

} // namespace
