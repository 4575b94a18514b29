#pragma once

#include "engine/audio/AudioDevice.h"
#include "engine/scene/Component.h"
#include "engine/scene/Service.h"

#include <map>
#include <string>

// Sound effects and music by name for the whole run. Effects honour the sound switch, music
// the music switch; Stop always works, so a looping sound never outlives its reason.
class CSSoundManager : public engine::Component, public engine::Service<CSSoundManager> {
public:
    static CSSoundManager* instance() { return Instance(); }

    void Play(std::string const& name);
    void Stop(std::string const& name);
    void Pause(std::string const& name);
    void Resume(std::string const& name);
    bool IsPlaying(std::string const& name) const;
    void PlayMusic(std::string const& name);
    void StopMusic();

    // Names that loop while playing ("reel_spin").
    std::map<std::string, bool> looping { { "reel_spin", true } };

protected:
    void Awake() override;

private:
    bool SoundOn() const;
    bool MusicOn() const;

    std::map<std::string, engine::VoiceId> _voices;
    engine::VoiceId _music = 0;
    std::string _musicName;
};
