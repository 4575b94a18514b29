#include "SoundFixture.h"

#include "engine/audio/AudioSource.h"

#include <gtest/gtest.h>

namespace {

using CSSoundManagerTest = SoundFixture;

TEST_F(CSSoundManagerTest, EachEntryGetsItsOwnSourceOnTheServiceWithItsClipLoopAndVolume)
{
    auto sources = sound->Owner().GetComponents<engine::AudioSource>();
    ASSERT_EQ(sources.size(), sound->sounds.size());
    for (size_t i = 0; i < sources.size(); ++i) {
        EXPECT_EQ(sources[i]->clip, sound->sounds[i].name());
        EXPECT_EQ(sound->sounds[i].source.Get(), sources[i]);
        EXPECT_FALSE(sources[i]->playOnAwake);
    }
    EXPECT_TRUE(Audio().Calls().empty()) << "nothing plays by itself";

    sound->Play("reel_spin");
    ASSERT_EQ(Audio().Calls().size(), 1u);
    EXPECT_EQ(Audio().Calls()[0].clip, "reel_spin");
    EXPECT_FLOAT_EQ(Audio().Calls()[0].volume, 0.7f);
    EXPECT_TRUE(Audio().Calls()[0].loop);
    EXPECT_TRUE(sound->IsPlaying("reel_spin"));
    Step(5);
    EXPECT_TRUE(sound->IsPlaying("reel_spin")) << "a looping entry keeps playing";
}

TEST_F(CSSoundManagerTest, TheSoundSwitchSilencesPlayButNeverStop)
{
    sound->Play("reel_spin");
    ASSERT_TRUE(Sounding("reel_spin"));

    settings->SetSound(false);
    sound->Play("spin_start");
    sound->Play("Win_1");
    sound->Tap();
    EXPECT_EQ(Plays("spin_start"), 0u);
    EXPECT_EQ(Plays("Win_1"), 0u);
    EXPECT_EQ(Plays("move"), 0u);

    sound->Stop("reel_spin");
    EXPECT_EQ(Count("stop", "reel_spin"), 1u);
    EXPECT_FALSE(Sounding("reel_spin"));
    EXPECT_FALSE(sound->IsPlaying("reel_spin"));

    settings->SetSound(true);
    sound->Tap();
    EXPECT_EQ(Plays("move"), 1u) << "the tap is the sound \"move\"";
}

TEST_F(CSSoundManagerTest, ANameOnNoEntryDoesNothing)
{
    sound->Play("no_such_sound");
    sound->Stop("no_such_sound");
    sound->Pause("no_such_sound");
    bool ran = false;
    sound->ClipForName("no_such_sound", [&](Sound&) { ran = true; });
    EXPECT_FALSE(ran);
    EXPECT_FALSE(sound->IsPlaying("no_such_sound"));
    EXPECT_TRUE(Audio().Calls().empty());
}

TEST_F(CSSoundManagerTest, PlayStartsTheSoundAgainFromItsStart)
{
    sound->Play("Win_1");
    Step(0.2);
    ASSERT_TRUE(Sounding("Win_1"));
    sound->Play("Win_1");
    EXPECT_EQ(Plays("Win_1"), 2u);
    EXPECT_EQ(Count("stop", "Win_1"), 1u) << "one voice per entry";
}

TEST_F(CSSoundManagerTest, PauseAllHoldsOnlyTheRollingReels)
{
    sound->Play("reel_spin");
    sound->Play("Win_1");
    sound->PauseAll(true);
    EXPECT_EQ(Count("pause", "reel_spin"), 1u);
    EXPECT_EQ(Count("pause", "Win_1"), 0u);
    EXPECT_FALSE(Sounding("reel_spin"));
    EXPECT_TRUE(Sounding("Win_1"));
    sound->PauseAll(false);
    EXPECT_EQ(Count("resume", "reel_spin"), 1u);
    EXPECT_TRUE(Sounding("reel_spin"));
}

TEST_F(CSSoundManagerTest, PlayMusicStartsANewNameOnceAndAgainAfterStopMusic)
{
    sound->PlayMusic("music/lobby");
    sound->PlayMusic("music/lobby");
    EXPECT_EQ(Plays("music/lobby"), 1u);
    EXPECT_EQ(sound->playingMusic(), "music/lobby");

    sound->StopMusic();
    EXPECT_TRUE(LogContains("IN STOP MUSIC"));
    EXPECT_EQ(Count("stop", "music/lobby"), 1u);
    EXPECT_EQ(sound->playingMusic(), "");
    EXPECT_FALSE(LogContains("Found Empty String"));

    sound->PlayMusic("music/lobby");
    EXPECT_EQ(Plays("music/lobby"), 2u);

    // A new music does not stop the one before here: the backend's one stream does.
    sound->PlayMusic("music/egypt");
    EXPECT_EQ(Plays("music/egypt"), 1u);
    EXPECT_EQ(Count("stop", "music/lobby"), 1u);

    sound->StopMusic();
    ClearLog();
    sound->StopMusic();
    EXPECT_TRUE(LogContains("Found Empty String"));
    EXPECT_EQ(Count("stop", "music/egypt"), 1u);
}

TEST_F(CSSoundManagerTest, MusicNeedsBothSwitchesAndReturnsWhenTheyAllowIt)
{
    settings->SetMusic(false);
    sound->PlayMusic("music/lobby");
    EXPECT_EQ(Plays("music/lobby"), 0u);
    EXPECT_EQ(sound->playingMusic(), "");

    settings->SetMusic(true);
    sound->ApplySwitches();
    EXPECT_EQ(Plays("music/lobby"), 1u) << "the screen's music starts when the switch comes on";
    EXPECT_TRUE(Sounding("music/lobby"));

    settings->SetSound(false);
    sound->ApplySwitches();
    EXPECT_FALSE(Sounding("music/lobby"));
    EXPECT_FLOAT_EQ(Master(), 0);
    sound->PlayMusic("music/egypt"); // the next screen, while silent
    EXPECT_EQ(Plays("music/egypt"), 0u);

    settings->SetSound(true);
    sound->ApplySwitches();
    EXPECT_EQ(Plays("music/egypt"), 1u);
    EXPECT_TRUE(Sounding("music/egypt"));
    EXPECT_FALSE(Sounding("music/lobby"));
    EXPECT_FLOAT_EQ(Master(), 1);
}

TEST_F(CSSoundManagerTest, TheRecordsSwitchesAndVolumeApplyAtTheNextStart)
{
    settings->SetVolume(0.4f);
    Restart();
    EXPECT_FLOAT_EQ(Master(), 0.4f);
    EXPECT_FLOAT_EQ(sound->volume(), 0.4f);

    settings->SetSound(false);
    Restart();
    EXPECT_FALSE(sound->sound());
    EXPECT_FLOAT_EQ(Master(), 0) << "a player who turned the sound off starts silent";
}

TEST_F(CSSoundManagerTest, ALaterServiceRemovesItselfAndTheFirstKeepsPlaying)
{
    auto& copy = World().CreateObject("AnotherScenesServices");
    auto& second = copy.AddComponent<CSSoundManager>();
    second.sounds = { { "move", false, 1, {} } };
    StepFrames(2);
    EXPECT_EQ(CSSoundManager::Instance(), sound);
    EXPECT_EQ(World().Find("AnotherScenesServices"), nullptr);
    sound->Tap();
    EXPECT_EQ(Plays("move"), 1u);
}

} // namespace
