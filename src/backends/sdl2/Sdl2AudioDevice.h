#pragma once

#include "engine/audio/AudioDevice.h"

#include <map>
#include <string>
#include <vector>

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace backends {

// Real sound through SDL2_mixer: effects are whole chunks (loaded once per file) on mixer
// channels, music is the one stream (a new one replaces the old). Every voice's volume is its
// own times the master volume. With no audio device (no sound card, CI, Xvfb) it logs once
// and plays nothing, as the engine's null device does.
class Sdl2AudioDevice final : public engine::AudioDevice {
public:
    static constexpr int kChannels = 32;

    Sdl2AudioDevice();
    ~Sdl2AudioDevice() override;
    Sdl2AudioDevice(Sdl2AudioDevice const&) = delete;
    Sdl2AudioDevice& operator=(Sdl2AudioDevice const&) = delete;

    bool IsOpen() const { return _open; }

    engine::VoiceId Play(std::string const& name, std::string const& file, bool music, float volume, bool loop) override;
    void Stop(engine::VoiceId voice) override;
    void Pause(engine::VoiceId voice) override;
    void Resume(engine::VoiceId voice) override;
    void SetVolume(engine::VoiceId voice, float volume) override;
    bool IsPlaying(engine::VoiceId voice) const override;
    void SetMasterVolume(float volume) override;
    void Tick(float seconds) override;

    // The mixer volume (0..128) a voice plays at now; -1 when the voice is gone.
    int MixerVolume(engine::VoiceId voice) const;
    size_t LoadedEffects() const { return _chunks.size(); }

private:
    struct Voice {
        int channel = -1; // -1: the music stream
        float volume = 1;
        bool paused = false;
    };

    Mix_Chunk* Chunk(std::string const& file);
    void Apply(Voice const& voice) const;
    Voice const* Find(engine::VoiceId id) const;

    bool _open = false;
    float _master = 1;
    engine::VoiceId _next = 1;
    std::map<engine::VoiceId, Voice> _voices;
    std::vector<engine::VoiceId> _channelVoice; // which voice owns each channel
    std::map<std::string, Mix_Chunk*> _chunks;  // null: the file failed to load
    Mix_Music* _music = nullptr;
    std::string _musicFile;
    engine::VoiceId _musicVoice = 0;
};

} // namespace backends
