#include "PanelTrees.h"

#include <gtest/gtest.h>

namespace {

class CSSettingsPanelTest : public PanelFixture {
protected:
    double GameTime() { return World().GetTime().time; }
    float TimeScale() { return World().GetTime().timeScale; }
};

TEST_F(CSSettingsPanelTest, OpeningDuringASpinFreezesTheGameAndTheReelsUntilItHasClosed)
{
    auto large = BuildLarge();
    EXPECT_FALSE(large.canvas->blocksRaycasts) << "closed, it lets presses through";
    EXPECT_FLOAT_EQ(large.board->Rect().localScale.x, 0);
    sound->Play("reel_spin");
    StepFrames(1);

    large.panel->Appear();
    EXPECT_TRUE(large.panel->active());
    EXPECT_FLOAT_EQ(TimeScale(), 0);
    EXPECT_EQ(Count("pause", "reel_spin"), 1u);
    EXPECT_TRUE(large.canvas->blocksRaycasts);
    EXPECT_TRUE(large.canvas->interactable);

    double const frozenAt = GameTime();
    Step(1);
    EXPECT_DOUBLE_EQ(GameTime(), frozenAt) << "game time stands still while the panel is open";
    // Its own fades and scaling ignore the pause.
    EXPECT_NEAR(large.board->Rect().localScale.x, 1, 1e-4);
    EXPECT_NEAR(large.shade->color.a, 0.75f, 1e-4);
    EXPECT_NEAR(large.board->GetComponent<engine::CanvasGroup>()->alpha, 1, 1e-4);
    EXPECT_FALSE(Sounding("reel_spin"));

    large.panel->OnClose();
    Step(0.2);
    EXPECT_TRUE(large.panel->active()) << "open until the background has faded";
    EXPECT_FLOAT_EQ(TimeScale(), 0);
    Step(0.4);
    EXPECT_FALSE(large.panel->active());
    EXPECT_FLOAT_EQ(TimeScale(), 1);
    EXPECT_EQ(Count("resume", "reel_spin"), 1u);
    EXPECT_TRUE(Sounding("reel_spin"));
    EXPECT_FALSE(large.canvas->blocksRaycasts);
    EXPECT_NEAR(large.board->Rect().localScale.x, 0, 1e-4);
    EXPECT_NEAR(large.shade->color.a, 0, 1e-4);
    Step(0.5);
    EXPECT_GT(GameTime(), frozenAt + 0.4) << "and the game runs again";
}

TEST_F(CSSettingsPanelTest, OpeningAgainDuringTheClosingFadeKeepsItOpenAndTheGamePaused)
{
    auto large = BuildLarge();
    sound->Play("reel_spin");
    large.panel->Appear();
    Step(1);
    large.panel->OnClose();
    Step(0.1);
    large.panel->Appear();
    Step(1);
    EXPECT_TRUE(large.panel->active());
    EXPECT_FLOAT_EQ(TimeScale(), 0);
    EXPECT_EQ(Count("resume", "reel_spin"), 0u);
    EXPECT_NEAR(large.shade->color.a, 0.75f, 1e-4);
    EXPECT_NEAR(large.board->Rect().localScale.x, 1, 1e-4);
}

TEST_F(CSSettingsPanelTest, APanelThatGoesWhileOpenLeavesTheGameRunning)
{
    auto large = BuildLarge();
    sound->Play("reel_spin");
    large.panel->Appear();
    World().Destroy(&large.panel->Owner());
    StepFrames(2);
    EXPECT_FLOAT_EQ(TimeScale(), 1);
    EXPECT_TRUE(Sounding("reel_spin"));
}

TEST_F(CSSettingsPanelTest, ShowsTheRecordWithoutWritingItBack)
{
    settings->SetSound(false);
    settings->SetVolume(0.3f);
    auto large = BuildLarge();
    Audio().ClearCalls();
    large.panel->Appear();
    EXPECT_FALSE(large.sound->IsOn());
    EXPECT_TRUE(large.music->IsOn());
    EXPECT_FLOAT_EQ(large.volume->Value(), 0.3f);
    EXPECT_EQ(Count("master", ""), 0u) << "showing the values must not set the master volume";
    EXPECT_FALSE(settings->sound());
    EXPECT_FLOAT_EQ(settings->volume(), 0.3f);
}

TEST_F(CSSettingsPanelTest, TheSwitchesAndTheSliderWriteTheRecordAndTheMasterVolume)
{
    auto large = BuildLarge();
    large.panel->Appear();
    Step(1);

    Tap(large.sound->Owner());
    EXPECT_FALSE(settings->sound());
    EXPECT_FLOAT_EQ(Master(), 0);

    large.volume->SetValue(0.5f);
    EXPECT_FLOAT_EQ(settings->volume(), 0.5f);
    EXPECT_FLOAT_EQ(Master(), 0) << "the volume does not unmute a switched-off sound";

    Tap(large.sound->Owner());
    EXPECT_TRUE(settings->sound());
    EXPECT_FLOAT_EQ(Master(), 0.5f) << "back on at the chosen volume";

    large.volume->SetValue(0.8f);
    EXPECT_FLOAT_EQ(Master(), 0.8f);

    Restart();
    EXPECT_TRUE(settings->sound());
    EXPECT_FLOAT_EQ(settings->volume(), 0.8f);
    EXPECT_FLOAT_EQ(Master(), 0.8f);
}

TEST_F(CSSettingsPanelTest, TheMusicSwitchSilencesOnlyTheMusic)
{
    auto large = BuildLarge();
    sound->PlayMusic("music/lobby");
    large.panel->Appear();
    Step(1);

    Tap(large.music->Owner());
    EXPECT_FALSE(settings->music());
    EXPECT_FALSE(Sounding("music/lobby"));
    EXPECT_FLOAT_EQ(Master(), 1) << "effects stay audible";
    sound->Play("Win_1");
    EXPECT_TRUE(Sounding("Win_1"));

    Tap(large.music->Owner());
    EXPECT_TRUE(settings->music());
    EXPECT_TRUE(Sounding("music/lobby")) << "the screen's music comes back";

    Restart();
    EXPECT_TRUE(settings->music());
}

} // namespace
