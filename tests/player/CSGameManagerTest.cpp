/*
 * Drives the game manager in a test world: it sets the frame rate when added, reports loaded
 * scenes by name, stays the only instance and hands its store link to an opener.
 */
#include "support/FrameFixture.h"

#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "player/CSGameManager.h"

#include <gtest/gtest.h>

namespace {

class CSGameManagerTest : public testing_support::FrameFixture { };

TEST_F(CSGameManagerTest, ReportsEveryLoadedSceneAndSurvivesTheLoads)
{
    World().Scenes().Register("GameLobby", [](engine::Scene&) {});
    World().Scenes().Register("EgyptSlot", [](engine::Scene&) {});
    // Starts from a rate other than 60, so the check below shows that adding the manager changes
    // it.
    World().GetTime().targetFrameRate = 30;
    auto& manager = World().CreateObject("GameManager").AddComponent<CSGameManager>();
    EXPECT_EQ(World().GetTime().targetFrameRate, 60);

    std::vector<std::string> started;
    auto subscription = manager.levelStarted.Subscribe([&](const std::string& name) { started.push_back(name); });
    World().Scenes().LoadScene("GameLobby");
    // Frames are stepped between the loads so that the first can finish before the second is
    // requested.
    StepFrames(2);
    World().Scenes().LoadScene("EgyptSlot");
    StepFrames(2);
    EXPECT_EQ(started, (std::vector<std::string> { "GameLobby", "EgyptSlot" }));
    EXPECT_EQ(CSGameManager::Instance(), &manager);

    // The later manager has to give way together with its whole object, which is gone after one
    // frame.
    World().CreateObject("AnotherManager").AddComponent<CSGameManager>();
    StepFrames(1);
    EXPECT_EQ(CSGameManager::Instance(), &manager);
    EXPECT_EQ(World().Find("AnotherManager"), nullptr);
}

TEST_F(CSGameManagerTest, RateOpensTheStorePage)
{
    auto& manager = World().CreateObject("GameManager").AddComponent<CSGameManager>();
    // Without an opener Rate only logs, so openUrl has to be set before the link can go anywhere.
    manager.Rate();
    EXPECT_TRUE(LogContains("Rate: no URL opener is installed"));

    std::string opened;
    manager.openUrl = [&](const std::string& url) { opened = url; };
    manager.androidAppLink = "market://details?id=test.app";
    manager.Rate();
    EXPECT_EQ(opened, "market://details?id=test.app");
}

} // namespace
