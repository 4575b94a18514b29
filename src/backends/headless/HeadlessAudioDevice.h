#pragma once

#include "engine/audio/AudioDevice.h"

#include <map>
#include <string>
#include <vector>

namespace backends {

// Plays nothing but remembers every call, and keeps voices "playing" for their clip's
// length on the virtual clock, so tests can assert what would have been heard.
class HeadlessAudioDevice final : public engine::AudioDevice {
public:
    struct Call {
        std::string op; // "play", "stop", "pause", "resume", "volume", "master"
        std::string clip;
        float volume = 0;
        bool loop = false;
        double at = 0;
    };

    engine::VoiceId Play(std::string const& name, std::string const& file, bool music, float volume, bool loop) override;
    void Stop(engine::VoiceId voice) override;
    void Pause(engine::VoiceId voice) override;
    void Resume(engine::VoiceId voice) override;
    void SetVolume(engine::VoiceId voice, float volume) override;
    bool IsPlaying(engine::VoiceId voice) const override;
    void SetMasterVolume(float volume) override;
    void Tick(float seconds) override;

    // Seconds a clip lasts when no length is known (one-shot effects end after this).
    void SetClipLength(std::string const& name, float seconds) { _lengths[name] = seconds; }

    std::vector<Call> const& Calls() const { return _calls; }
    size_t CountOf(std::string const& op, std::string const& clip) const;
    std::vector<std::string> Playing() const;
    float MasterVolume() const { return _master; }
    void ClearCalls() { _calls.clear(); }

private:
    struct Voice {
        std::string clip;
        float left = 0;
        bool loop = false;
        bool paused = false;
        float volume = 1;
    };

    std::vector<Call> _calls;
    std::map<engine::VoiceId, Voice> _voices;
    std::map<std::string, float> _lengths;
    engine::VoiceId _next = 1;
    double _clock = 0;
    float _master = 1;
};

} // namespace backends
