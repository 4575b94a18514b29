#include "social/CSSoundManager.h"

#include "engine/audio/AudioSystem.h"
#include "engine/scene/World.h"
#include "player/CSGameSettings.h"

void CSSoundManager::Awake() { ClaimInstance(this); }

bool CSSoundManager::SoundOn() const
{
    auto* settings = CSGameSettings::Instance();
    return !settings || settings->sound();
}

bool CSSoundManager::MusicOn() const
{
    auto* settings = CSGameSettings::Instance();
    return !settings || settings->music();
}

void CSSoundManager::Play(std::string const& name)
{
    if (!SoundOn())
        return;
    auto& audio = GetWorld().Audio();
    auto clip = audio.Clip(name);
    if (!clip)
        return;
    bool const loop = looping.contains(name) && looping.at(name);
    if (loop)
        if (auto it = _voices.find(name); it != _voices.end() && audio.Device().IsPlaying(it->second))
            return; // a loop already running stays the one voice
    _voices[name] = audio.Device().Play(clip->name, clip->file, false, 1.0f, loop);
}

void CSSoundManager::Stop(std::string const& name)
{
    if (auto it = _voices.find(name); it != _voices.end()) {
        GetWorld().Audio().Device().Stop(it->second);
        _voices.erase(it);
    }
}

void CSSoundManager::Pause(std::string const& name)
{
    if (auto it = _voices.find(name); it != _voices.end())
        GetWorld().Audio().Device().Pause(it->second);
}

void CSSoundManager::Resume(std::string const& name)
{
    if (auto it = _voices.find(name); it != _voices.end())
        GetWorld().Audio().Device().Resume(it->second);
}

bool CSSoundManager::IsPlaying(std::string const& name) const
{
    auto it = _voices.find(name);
    return it != _voices.end() && GetWorld().Audio().Device().IsPlaying(it->second);
}

void CSSoundManager::PlayMusic(std::string const& name)
{
    if (_musicName == name && _music != 0)
        return;
    StopMusic();
    _musicName = name;
    if (!MusicOn())
        return;
    auto& audio = GetWorld().Audio();
    if (auto clip = audio.Clip(name))
        _music = audio.Device().Play(clip->name, clip->file, true, 0.6f, true);
}

void CSSoundManager::StopMusic()
{
    if (_music != 0)
        GetWorld().Audio().Device().Stop(_music);
    _music = 0;
    _musicName.clear();
}
