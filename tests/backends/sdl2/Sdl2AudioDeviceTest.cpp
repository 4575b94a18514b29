/*
 * Drives the real audio device class through SDL's dummy driver and checks what it reports: voice
 * ids, playing state, mixer volumes and log lines. The tests make their own short WAV tones in a
 * scratch folder. The driver hint is set before a device is constructed, and each device is local
 * to its test, so it is gone before TearDown removes the sink and the files.
 */
#include "backends/sdl2/Sdl2AudioDevice.h"

#include "engine/core/Log.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace sdl2_tests {
namespace {

// Always SDL's dummy driver: it takes samples at the real rate and plays them nowhere.
class Sdl2AudioDeviceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Override priority beats a driver chosen in the environment, so the tests cannot open
        // real sound hardware.
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        _dir = std::filesystem::temp_directory_path() /
            ("slots-sdl2-audio-" + std::to_string(getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(_dir);
        // Only the text is kept, without its level. The lambda writes to this fixture, so TearDown
        // must remove it.
        engine::Log::SetThreadSink([this](engine::LogLevel, std::string_view text) { _log.emplace_back(text); });
    }

    void TearDown() override
    {
        engine::Log::SetThreadSink(nullptr);
        // Hints belong to the whole process; without the reset the choice would leak into tests
        // that run later.
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
        std::error_code ec;
        std::filesystem::remove_all(_dir, ec);
    }

    // A mono 16-bit sine tone as a WAV file.
    std::string Tone(std::string const& name, float seconds, float hertz)
    {
        int const rate = 22050;
        // Two seconds make 2 * 22050 = 44100 samples, or 88200 bytes.
        auto const samples = static_cast<uint32_t>(seconds * rate);
        std::vector<int16_t> pcm(samples);
        for (uint32_t i = 0; i < samples; ++i)
            pcm[i] = static_cast<int16_t>(8000 * std::sin(6.2831853 * hertz * i / rate));
        auto const file = _dir / name;
        std::ofstream out(file, std::ios::binary);
        // Both helpers write in the machine's own byte order, which is the order WAV needs on
        // little-endian machines.
        auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<char const*>(&v), 4); };
        auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<char const*>(&v), 2); };
        uint32_t const bytes = samples * 2;
        out.write("RIFF", 4);
        // The size of everything after these first 8 bytes: 36 bytes of header and the samples,
        // 88236 for a two-second tone.
        u32(36 + bytes);
        out.write("WAVEfmt ", 8);
        u32(16);
        u16(1); // PCM
        u16(1); // mono
        u32(rate);
        // Byte rate, then bytes per frame, then bits per sample. For 16-bit mono a frame is 2
        // bytes, so the rate is 44100 bytes a second.
        u32(rate * 2);
        u16(2);
        u16(16);
        out.write("data", 4);
        u32(bytes);
        out.write(reinterpret_cast<char const*>(pcm.data()), bytes);
        // The stream closes as the function returns, so the file is complete before the caller can
        // open it.
        return file.string();
    }

    int LogCount(std::string const& fragment) const
    {
        int n = 0;
        for (auto const& line : _log)
            n += line.find(fragment) != std::string::npos ? 1 : 0;
        return n;
    }

    std::filesystem::path _dir;
    std::vector<std::string> _log;
};

TEST_F(Sdl2AudioDeviceTest, EffectsPauseResumeAndStopPerVoice)
{
    backends::Sdl2AudioDevice device;
    ASSERT_TRUE(device.IsOpen());
    std::string const tone = Tone("tone.wav", 2, 440);
    // The third argument chooses between an effect (false) and music (true), and the fourth is the
    // volume. Starting the same effect twice must give two voices that can be controlled apart.
    engine::VoiceId const a = device.Play("reel_spin", tone, false, 1, true);
    engine::VoiceId const b = device.Play("reel_spin", tone, false, 1, true);
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    EXPECT_NE(a, b);
    EXPECT_EQ(device.LoadedEffects(), 1u); // one chunk for both voices

    device.Pause(a);
    EXPECT_FALSE(device.IsPlaying(a));
    EXPECT_TRUE(device.IsPlaying(b));
    device.Tick(0.016f); // a paused voice is not over
    device.Resume(a);
    EXPECT_TRUE(device.IsPlaying(a));

    device.Stop(a);
    EXPECT_FALSE(device.IsPlaying(a));
    EXPECT_TRUE(device.IsPlaying(b));
    // Play returns 0 when it fails, and callers may pass that on. These calls only have to do
    // nothing.
    device.Stop(a); // twice, and for voices that never were
    device.Stop(0);
    device.Pause(12345);
    EXPECT_FALSE(device.IsPlaying(0));
}

TEST_F(Sdl2AudioDeviceTest, VoiceVolumeTimesMasterReachesTheMixer)
{
    backends::Sdl2AudioDevice device;
    ASSERT_TRUE(device.IsOpen());
    engine::VoiceId const effect = device.Play("click", Tone("click.wav", 2, 880), false, 0.5f, true);
    engine::VoiceId const music = device.Play("lobby", Tone("lobby.wav", 2, 220), true, 1.0f, true);
    // The mixer counts volume from 0 to 128, so 0.5 becomes 64 and 1.0 becomes 128.
    EXPECT_EQ(device.MixerVolume(effect), 64);
    EXPECT_EQ(device.MixerVolume(music), 128);

    device.SetMasterVolume(0.5f);
    // Both factors apply: 0.5 * 0.5 * 128 = 32. Raising the voice to 1.0 then gives 64 with the
    // master still at one half.
    EXPECT_EQ(device.MixerVolume(effect), 32);
    EXPECT_EQ(device.MixerVolume(music), 64);
    device.SetVolume(effect, 1.0f);
    EXPECT_EQ(device.MixerVolume(effect), 64);
    device.SetMasterVolume(0);
    EXPECT_EQ(device.MixerVolume(music), 0);
    // A voice started under the master volume gets it too.
    device.SetMasterVolume(0.25f);
    engine::VoiceId const late = device.Play("click", Tone("click.wav", 2, 880), false, 1.0f, false);
    // 1.0 * 0.25 * 128 = 32.
    EXPECT_EQ(device.MixerVolume(late), 32);
}

TEST_F(Sdl2AudioDeviceTest, SecondMusicReplacesTheFirst)
{
    backends::Sdl2AudioDevice device;
    ASSERT_TRUE(device.IsOpen());
    engine::VoiceId const lobby = device.Play("lobby", Tone("lobby.wav", 2, 220), true, 1, true);
    ASSERT_NE(lobby, 0u);
    EXPECT_TRUE(device.IsPlaying(lobby));
    engine::VoiceId const machine = device.Play("egypt", Tone("egypt.wav", 2, 330), true, 0.5f, true);
    ASSERT_NE(machine, 0u);
    // There is one music voice at a time. The old id is not reused for the new track, so it simply
    // stops being found.
    EXPECT_FALSE(device.IsPlaying(lobby));
    // -1 stands for a voice that no longer exists, which sets it apart from a silent one at 0.
    EXPECT_EQ(device.MixerVolume(lobby), -1);
    EXPECT_TRUE(device.IsPlaying(machine));

    device.Pause(machine);
    EXPECT_FALSE(device.IsPlaying(machine));
    device.Resume(machine);
    EXPECT_TRUE(device.IsPlaying(machine));
    device.Stop(lobby); // the replaced voice is gone; stopping it leaves the new music alone
    EXPECT_TRUE(device.IsPlaying(machine));
    device.Stop(machine);
    EXPECT_FALSE(device.IsPlaying(machine));
}

TEST_F(Sdl2AudioDeviceTest, MissingFilePlaysNothingAndSaysWhich)
{
    backends::Sdl2AudioDevice device;
    ASSERT_TRUE(device.IsOpen());
    std::string const missing = (_dir / "gone.wav").string();
    EXPECT_EQ(device.Play("gone", missing, false, 1, false), 0u);
    // Asked for again on purpose: the game may request a sound many times, and the log must name
    // the missing file once, not once per request.
    EXPECT_EQ(device.Play("gone", missing, false, 1, false), 0u);
    EXPECT_EQ(device.Play("gone-music", (_dir / "gone.ogg").string(), true, 1, false), 0u);
    EXPECT_EQ(LogCount(missing), 1);
    EXPECT_EQ(LogCount("gone.ogg"), 1);
}

TEST_F(Sdl2AudioDeviceTest, WithoutAnAudioDeviceItIsSilentAndSaysSoOnce)
{
    // Replaces the dummy driver from SetUp and has to come before the constructor, which is where
    // opening the device fails.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "no-such-driver", SDL_HINT_OVERRIDE);
    backends::Sdl2AudioDevice device;
    EXPECT_FALSE(device.IsOpen());
    EXPECT_EQ(LogCount("the game runs silent"), 1);
    // The file is a good one, so the zeros below come from the closed device and not from a
    // missing sound.
    std::string const tone = Tone("tone.wav", 1, 440);
    EXPECT_EQ(device.Play("click", tone, false, 1, false), 0u);
    EXPECT_EQ(device.Play("lobby", tone, true, 1, true), 0u);
    device.SetMasterVolume(0.3f);
    device.Stop(1);
    device.Tick(0.016f);
    EXPECT_FALSE(device.IsPlaying(1));
    // Still the one line counted above: none of the calls on the closed device added another.
    EXPECT_EQ(_log.size(), 1u);
}

} // namespace
} // namespace sdl2_tests
