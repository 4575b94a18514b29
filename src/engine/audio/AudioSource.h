#pragma once

#include "engine/audio/AudioDevice.h"
#include "engine/scene/Component.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Plays a clip of the manifest by name on its object, plus any number of one-shots over it.
// Its voices stop when it is disabled or destroyed. The device applies the master volume on
// top of the source's own; a muted source keeps playing silently.
class AudioSource : public Component {
public:
    std::string clip;
    bool loop = false;
    bool playOnAwake = true; // plays each time it is enabled

    float Volume() const { return _volume; }
    void SetVolume(float volume);
    bool IsMuted() const { return _mute; }
    void SetMute(bool mute);

    // From the start; an unknown clip is logged once by the audio system and plays nothing.
    void Play();
    void Stop();
    void Pause();
    void UnPause();
    // The clip or a one-shot is sounding (not while paused).
    bool IsPlaying() const;
    bool IsPaused() const { return _paused; }

    // The clip once, at volumeScale × the source's volume, beside whatever else plays.
    void PlayOneShot(std::string_view clipName, float volumeScale = 1);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    struct Voice {
        VoiceId id = 0;
        float scale = 1;
    };

    AudioDevice& Device() const;
    float Effective(float scale) const { return _mute ? 0.0f : _volume * scale; }
    VoiceId StartVoice(std::string_view name, float scale, bool looping);
    void StopAll();
    void Prune();

    float _volume = 1;
    bool _mute = false;
    bool _paused = false;
    VoiceId _voice = 0;
    std::vector<Voice> _oneShots;
};

} // namespace engine
