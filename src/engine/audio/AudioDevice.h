#pragma once

#include <cstdint>
#include <string>

namespace engine {

using VoiceId = uint32_t; // 0 = none

// What a backend plays sound through. The desktop backend mixes real audio; the headless one
// records every call for tests.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;

    // Starts a clip file; music streams, effects are loaded whole. 0 when it cannot play.
    virtual VoiceId Play(std::string const& name, std::string const& file, bool music, float volume, bool loop) = 0;
    virtual void Stop(VoiceId voice) = 0;
    virtual void Pause(VoiceId voice) = 0;
    virtual void Resume(VoiceId voice) = 0;
    virtual void SetVolume(VoiceId voice, float volume) = 0;
    virtual bool IsPlaying(VoiceId voice) const = 0;
    virtual void SetMasterVolume(float volume) = 0;
    // Called once per frame with the real time that passed.
    virtual void Tick(float seconds) { }
};

// Plays nothing; every voice ends at once.
class NullAudioDevice final : public AudioDevice {
public:
    VoiceId Play(std::string const&, std::string const&, bool, float, bool) override { return 0; }
    void Stop(VoiceId) override { }
    void Pause(VoiceId) override { }
    void Resume(VoiceId) override { }
    void SetVolume(VoiceId, float) override { }
    bool IsPlaying(VoiceId) const override { return false; }
    void SetMasterVolume(float) override { }
};

} // namespace engine
