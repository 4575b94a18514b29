#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/render/SpriteLibrary.h"
#include "support/FrameFixture.h"

#include <gmock/gmock.h>

#include <fstream>

using namespace engine;
using testing::ElementsAre;

namespace {

// Calls as "op clip volume" (and "loop" for looping plays), the master volume left out.
std::vector<std::string> Ops(backends::HeadlessAudioDevice const& device)
{
    std::vector<std::string> ops;
    for (auto const& call : device.Calls()) {
        if (call.op == "master")
            continue;
        std::ostringstream line;
        line << call.op << " " << call.clip;
        if (call.op == "play" || call.op == "volume")
            line << " " << call.volume;
        if (call.loop)
            line << " loop";
        ops.push_back(line.str());
    }
    return ops;
}

class AudioSourceTest : public testing_support::FrameFixture {
protected:
    void SetUp() override
    {
        FrameFixture::SetUp();
        std::ofstream(DataDir() / "manifest.json") << R"({"sounds": {
            "music_lobby": { "file": "music_lobby.ogg", "seconds": 60, "music": true },
            "coin": { "file": "coin.wav", "seconds": 0.25 } }})";
        ASSERT_TRUE(World().Sprites().LoadManifest(DataDir()).IsOk());
        Audio().SetClipLength("coin", 0.25f);
        Audio().ClearCalls();
    }

    // Built from a template, so that the fields are set before it is first enabled.
    AudioSource& MakeSource(std::string clip, bool loop, bool playOnAwake = true)
    {
        Template speaker { "Speaker", [&](GameObject& root) {
                              auto& source = root.AddComponent<AudioSource>();
                              source.clip = clip;
                              source.loop = loop;
                              source.playOnAwake = playOnAwake;
                          } };
        return *World().Instantiate(speaker).GetComponent<AudioSource>();
    }
};

} // namespace

TEST_F(AudioSourceTest, PlaysWhenEnabledAndItsVoiceStopsOnDisableAndDestroy)
{
    Template speaker { "Speaker", [](GameObject& root) {
                          auto& source = root.AddComponent<AudioSource>();
                          source.clip = "music_lobby";
                          source.loop = true;
                          source.SetVolume(0.5f);
                      } };
    auto& object = World().Instantiate(speaker);
    auto* source = object.GetComponent<AudioSource>();
    EXPECT_TRUE(source->IsPlaying());
    object.SetActive(false);
    EXPECT_FALSE(source->IsPlaying());
    object.SetActive(true);
    World().Destroy(&object);
    StepFrames(1);
    EXPECT_THAT(
        Ops(Audio()), ElementsAre("play music_lobby 0.5 loop", "stop music_lobby", "play music_lobby 0.5 loop", "stop music_lobby"));
    EXPECT_TRUE(Audio().Playing().empty());
}

TEST_F(AudioSourceTest, PauseResumeVolumeAndMuteReachTheVoiceAndMasterStaysWithTheDevice)
{
    auto& source = MakeSource("music_lobby", true, false);
    source.Play();
    source.Pause();
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_TRUE(source.IsPaused());
    source.UnPause();
    EXPECT_TRUE(source.IsPlaying());
    source.SetVolume(0.25f);
    source.SetMute(true);
    source.SetMute(false);
    World().Audio().SetMasterVolume(0.5f);
    EXPECT_FLOAT_EQ(Audio().MasterVolume(), 0.5f);
    source.Play(); // again: from the start, one voice
    EXPECT_THAT(Ops(Audio()),
        ElementsAre("play music_lobby 1 loop", "pause music_lobby", "resume music_lobby", "volume music_lobby 0.25", "volume music_lobby 0",
            "volume music_lobby 0.25", "stop music_lobby", "play music_lobby 0.25 loop"));
    EXPECT_EQ(Audio().Playing().size(), 1u);
}

TEST_F(AudioSourceTest, OneShotsPlayBesideTheClipEndOnTheirOwnAndStopWithTheSource)
{
    auto& source = MakeSource("music_lobby", true);
    source.SetVolume(0.5f);
    source.PlayOneShot("coin", 0.5f);
    EXPECT_THAT(Audio().Playing(), testing::UnorderedElementsAre("music_lobby", "coin"));
    Step(0.5); // the coin has ended on the device's clock
    source.PlayOneShot("coin");
    source.Stop();
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_THAT(Ops(Audio()),
        ElementsAre(
            "play music_lobby 1 loop", "volume music_lobby 0.5", "play coin 0.25", "play coin 0.5", "stop music_lobby", "stop coin"));

    source.PlayOneShot("no_such_sound");
    EXPECT_TRUE(LogContains("Sound 'no_such_sound' is not in the asset manifest"));
    source.SetEnabled(false);
    source.PlayOneShot("coin");
    source.Play();
    EXPECT_EQ(Audio().CountOf("play", "coin"), 2u);
    EXPECT_TRUE(LogContains("AudioSource on Speaker cannot play while disabled"));
}
