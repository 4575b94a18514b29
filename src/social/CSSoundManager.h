#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Service.h"
#include "social/Sound.h"

#include <functional>
#include <string>
#include <vector>

// Sound effects and music by name for the whole run, from the designers' sound list: each
// entry gets an audio source on the service's object at start. Effects and music honour the
// sound switch, music the music switch as well; Stop always works, so a looping sound never
// outlives its reason. The first instance survives scene loads; a later copy removes itself.
class CSSoundManager : public engine::Component, public engine::Service<CSSoundManager> {
public:
    std::vector<Sound> sounds;

    // The player's switches and volume, kept in the record by the settings service.
    bool sound() const;
    void SetSound(bool value);
    bool music() const;
    void SetMusic(bool value);
    float volume() const;
    void SetVolume(float value);

    // From its start, when the sound switch is on; a name on no entry does nothing.
    void Play(std::string const& clipName);
    // Whatever the switch.
    void Stop(std::string const& clipName);
    void Pause(std::string const& clipName);
    void Resume(std::string const& clipName);
    bool IsPlaying(std::string const& clipName) const;
    // Pauses (true) or resumes (false) the rolling reels' sound, the only one a pause holds.
    void PauseAll(bool value);

    // A new name with the music switch on starts that music. The one before is not stopped
    // here: the backend has one music stream, so the new music takes its place.
    void PlayMusic(std::string const& name);
    void StopMusic();
    std::string const& playingMusic() const { return _playingMusic; }

    // The tap of a button or toggle.
    void Tap();
    void ClipForName(std::string const& clipName, std::function<void(Sound&)> const& action);

    // After a switch or the volume changed: the master volume becomes the record's volume
    // (0 with the sound switch off), and the screen's music stops or starts again to match.
    void ApplySwitches();
    // The same for the master volume alone, with or without a sound service.
    static void ApplyMasterVolume(engine::World& world);

protected:
    void Awake() override;
    void Start() override;

private:
    Sound* Find(std::string const& clipName);
    Sound const* Find(std::string const& clipName) const;

    std::string _playingMusic;
    // The music the current screen asked for, even while a switch keeps it silent.
    std::string _screenMusic;
};
