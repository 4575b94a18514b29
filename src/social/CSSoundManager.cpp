#include "social/CSSoundManager.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "player/CSGameSettings.h"

void CSSoundManager::Awake() { ClaimInstance(this); }

void CSSoundManager::Start()
{
    if (Instance() != this)
        return;
    for (auto& entry : sounds)
        entry.AddSource(Owner().AddComponent<engine::AudioSource>());
    // The switches and the volume of the record hold from the first frame.
    ApplyMasterVolume(GetWorld());
}

bool CSSoundManager::sound() const
{
    auto const* settings = CSGameSettings::Instance();
    return !settings || settings->sound();
}

void CSSoundManager::SetSound(bool value)
{
    if (auto* settings = CSGameSettings::Instance())
        settings->SetSound(value);
}

bool CSSoundManager::music() const
{
    auto const* settings = CSGameSettings::Instance();
    return !settings || settings->music();
}

void CSSoundManager::SetMusic(bool value)
{
    if (auto* settings = CSGameSettings::Instance())
        settings->SetMusic(value);
}

float CSSoundManager::volume() const
{
    auto const* settings = CSGameSettings::Instance();
    return settings ? settings->volume() : 1.0f;
}

void CSSoundManager::SetVolume(float value)
{
    if (auto* settings = CSGameSettings::Instance())
        settings->SetVolume(value);
}

Sound* CSSoundManager::Find(std::string const& clipName)
{
    for (auto& entry : sounds)
        if (entry.name() == clipName)
            return &entry;
    return nullptr;
}

Sound const* CSSoundManager::Find(std::string const& clipName) const
{
    for (auto const& entry : sounds)
        if (entry.name() == clipName)
            return &entry;
    return nullptr;
}

void CSSoundManager::ClipForName(std::string const& clipName, std::function<void(Sound&)> const& action)
{
    if (auto* entry = Find(clipName))
        action(*entry);
}

void CSSoundManager::Play(std::string const& clipName)
{
    if (!sound())
        return;
    ClipForName(clipName, [](Sound& entry) { entry.Play(); });
}

void CSSoundManager::Stop(std::string const& clipName)
{
    ClipForName(clipName, [](Sound& entry) { entry.Stop(); });
}

void CSSoundManager::Pause(std::string const& clipName)
{
    ClipForName(clipName, [](Sound& entry) { entry.Pause(); });
}

void CSSoundManager::Resume(std::string const& clipName)
{
    ClipForName(clipName, [](Sound& entry) { entry.UnPause(); });
}

bool CSSoundManager::IsPlaying(std::string const& clipName) const
{
    auto const* entry = Find(clipName);
    return entry && entry->isPlaying();
}

void CSSoundManager::PauseAll(bool value)
{
    if (value)
        Pause("reel_spin");
    else
        Resume("reel_spin");
}

void CSSoundManager::PlayMusic(std::string const& name)
{
    _screenMusic = name;
    if (!music() || name == _playingMusic)
        return;
    _playingMusic = name;
    Play(name);
}

void CSSoundManager::StopMusic()
{
    LOG_INFO("IN STOP MUSIC");
    _screenMusic.clear();
    if (_playingMusic.empty()) {
        LOG_INFO("Found Empty String");
        return;
    }
    Stop(_playingMusic);
    _playingMusic.clear();
}

void CSSoundManager::Tap() { Play("move"); }

void CSSoundManager::ApplyMasterVolume(engine::World& world)
{
    auto const* settings = CSGameSettings::Instance();
    bool const on = !settings || settings->sound();
    world.Audio().SetMasterVolume(on ? (settings ? settings->volume() : 1.0f) : 0.0f);
}

void CSSoundManager::ApplySwitches()
{
    ApplyMasterVolume(GetWorld());
    if (!music() || !sound()) {
        // Silent now; the screen's music is remembered for when the switches allow it again.
        if (!_playingMusic.empty())
            Stop(_playingMusic);
        _playingMusic.clear();
        return;
    }
    if (!_screenMusic.empty() && !IsPlaying(_screenMusic)) {
        _playingMusic = _screenMusic;
        Play(_screenMusic);
    }
}
