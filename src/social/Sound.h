#pragma once

#include "engine/core/Object.h"

#include <string>

namespace engine {
class AudioSource;
}

// One entry of the sound list: a clip of the asset manifest by name, whether it loops and its
// volume. Plays through the audio source the sound service makes for it at start; before that
// (or once the source is gone) every operation does nothing.
struct Sound {
    std::string clip;
    bool loop = false;
    float volume = 1;
    engine::Handle<engine::AudioSource> source;

    std::string const& name() const { return clip; }
    bool isPlaying() const;

    // Configures the source (no autoplay, the clip, volume, loop) and keeps it.
    void AddSource(engine::AudioSource& audioSource);
    void Play();
    void Stop();
    void Pause();
    void UnPause();
};
