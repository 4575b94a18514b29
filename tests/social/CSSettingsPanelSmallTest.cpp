/*
 * Drives the small settings menu through presses and time steps and checks that its visible state,
 * its toggle button and the stored settings stay in agreement. A press changes the open state at
 * once, while the scale follows over time, so the tests step the clock before they look at the
 * size. The later tests cover the handover to the large panel, the escaping of text for URLs, and
 * the mail links sent through the manager's opener.
 */
#include "PanelTrees.h"

#include "player/CSGameManager.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using CSSettingsPanelSmallTest = PanelFixture;

TEST_F(CSSettingsPanelSmallTest, APressOutsideTheMenuClosesItAndAPressInsideDoesNot)
{
    auto menu = BuildMenu(false);
    EXPECT_FALSE(menu.menu->show());
    // A closed menu must not catch presses meant for what lies behind it.
    EXPECT_FALSE(menu.menu->GetComponent<engine::CanvasGroup>()->blocksRaycasts);

    Tap(menu.button->Owner());
    EXPECT_TRUE(menu.toggle->IsOn());
    EXPECT_TRUE(menu.menu->show());
    Step(0.5);
    EXPECT_NEAR(menu.menu->Owner().Rect().localScale.x, 1, 1e-4);
    EXPECT_TRUE(menu.menu->GetComponent<engine::CanvasGroup>()->interactable);

    Tap(*menu.inside);
    EXPECT_TRUE(menu.menu->show()) << "a press on the menu keeps it open";

    Tap(*menu.outside);
    // The toggle has to go off together with the menu; left on, the next press of the button would
    // switch it off instead of opening the menu.
    EXPECT_FALSE(menu.toggle->IsOn());
    EXPECT_FALSE(menu.menu->show());
    EXPECT_FALSE(menu.menu->GetComponent<engine::CanvasGroup>()->interactable);
    Step(0.5);
    EXPECT_NEAR(menu.menu->Owner().Rect().localScale.x, 0, 1e-4);

    // Its own button closes it too, without the outside rule opening it again.
    Tap(menu.button->Owner());
    Step(0.5);
    Tap(menu.button->Owner());
    EXPECT_FALSE(menu.menu->show());
}

TEST_F(CSSettingsPanelSmallTest, TheLobbysMenuStaysOpenUntilItsButtonIsPressed)
{
    // The flag marks the lobby's menu, which ignores presses outside it. The single press that
    // closes it afterwards shows that its toggle was still on.
    auto menu = BuildMenu(true);
    Tap(menu.button->Owner());
    Step(0.5);
    Tap(*menu.outside);
    EXPECT_TRUE(menu.menu->show());
    Tap(menu.button->Owner());
    EXPECT_FALSE(menu.menu->show());
}

TEST_F(CSSettingsPanelSmallTest, ItsSoundSwitchShowsAndWritesTheRecord)
{
    // The record is set before the menu is built, so the first check sees what the switch takes
    // over at the start.
    settings->SetVolume(0.6f);
    settings->SetSound(false);
    auto menu = BuildMenu(false);
    EXPECT_FALSE(menu.sound->IsOn()) << "the switch shows the record from the start";

    Tap(menu.button->Owner());
    Step(0.5);
    Tap(menu.sound->Owner());
    EXPECT_TRUE(LogContains("IN ON SOUND FROM SMALL SETTINGS PANEL"));
    EXPECT_TRUE(settings->sound());
    // Switching the sound on brings back the stored volume of 0.6, and switching it off sets the
    // master volume to 0 without losing it.
    EXPECT_FLOAT_EQ(Master(), 0.6f);
    Tap(menu.sound->Owner());
    EXPECT_FALSE(settings->sound());
    EXPECT_FLOAT_EQ(Master(), 0);

    // Changed elsewhere (the large panel) while the menu was closed: shown when it opens.
    Tap(*menu.outside);
    settings->SetSound(true);
    Tap(menu.button->Owner());
    EXPECT_TRUE(menu.sound->IsOn());
}

// The menu goes away under the large panel, its button with it: nothing behind the panel
// shows a switch the panel changes, and one press opens the menu again, up to date.
TEST_F(CSSettingsPanelSmallTest, OpensTheLargePanelAndClosesItself)
{
    // The large panel is built first because the menu is given a pointer to it.
    auto large = BuildLarge();
    auto menu = BuildMenu(false, large.panel);
    Tap(menu.button->Owner());
    Step(0.5);
    ASSERT_TRUE(menu.menu->show());
    menu.menu->OnSettings();
    EXPECT_TRUE(LogContains("SHOULD OPEN MAIN SETTINGS DIALOG"));
    EXPECT_TRUE(large.panel->active());
    EXPECT_FLOAT_EQ(World().GetTime().timeScale, 0);
    EXPECT_FALSE(menu.menu->show());
    Step(0.5); // the game is paused: the menu still shrinks away
    EXPECT_NEAR(menu.menu->Owner().Rect().localScale.x, 0, 1e-4);
    EXPECT_FALSE(menu.toggle->IsOn());

    // Changes the sound while the menu is closed, so the last check passes only if the menu reads
    // the record again on opening.
    large.sound->SetIsOn(false);
    large.panel->OnClose();
    Step(1);
    Tap(menu.button->Owner());
    EXPECT_TRUE(menu.menu->show()) << "one press opens it";
    EXPECT_FALSE(menu.sound->IsOn()) << "and it shows the switch as the panel left it";
}

// Letters, digits and - _ . ~ stay as they are, and other bytes become a percent sign with two hex
// digits. Text beyond ASCII is escaped byte by byte, so one accented letter gives two escapes. A
// percent sign turns into %25 and is not escaped again.
TEST(MyEscapeURLTest, BlanksBecomePercentTwentyAndEverythingElseIsEscapedOnce)
{
    struct Case {
        char const* text;
        char const* escaped;
    };
    Case const cases[] = {
        { "Hi", "Hi" },
        { "", "" },
        { "a b", "a%20b" },
        { "two  blanks", "two%20%20blanks" },
        { "a+b", "a%2Bb" }, // a real plus stays a plus, not a blank
        { "100% sure", "100%25%20sure" },
        { "x&y=z?#", "x%26y%3Dz%3F%23" },
        { "safe-_.~", "safe-_.~" },
        { "caf\xC3\xA9", "caf%C3%A9" },
        { "\xE2\x82\xAC 5", "%E2%82%AC%205" },
        { "line\nbreak", "line%0Abreak" },
    };
    for (auto const& c : cases)
        EXPECT_EQ(CSSettingsPanelSmall::MyEscapeURL(c.text), c.escaped) << c.text;
}

TEST_F(CSSettingsPanelSmallTest, ContactUsMailsTheSupportThroughTheURLOpener)
{
    auto& object = World().CreateObject("Manager");
    auto& manager = object.AddComponent<CSGameManager>();
    std::vector<std::string> opened;
    // The opener is replaced by one that records the URL, so no mail program starts. It holds a
    // reference to the list, which must outlive the calls below.
    manager.openUrl = [&](std::string const& url) { opened.push_back(url); };
    manager.supportEmail = "help@reel.example";
    auto menu = BuildMenu(false);

    menu.menu->OnContactUs();
    menu.menu->SendEmail("help@reel.example", "Coins missing", "Level 3 & up");
    ASSERT_EQ(opened.size(), 2u);
    // OnContactUs takes the address from the manager and sends a fixed subject with an empty body.
    EXPECT_EQ(opened[0], "mailto:help@reel.example?subject=Hi&body=");
    // Subject and body are escaped but the address is not. A bare & in the body would end it and
    // begin another field of the link.
    EXPECT_EQ(opened[1], "mailto:help@reel.example?subject=Coins%20missing&body=Level%203%20%26%20up");
}

} // namespace
