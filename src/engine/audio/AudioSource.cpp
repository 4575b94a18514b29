#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

#include <algorithm>

namespace engine {

AudioDevice& AudioSource::Device() const { return GetWorld().Audio().Device(); }

void AudioSource::OnEnable()
{
    if (playOnAwake && !clip.empty())
        Play();
}

void AudioSource::OnDisable() { StopAll(); }

void AudioSource::OnDestroy() { StopAll(); }

VoiceId AudioSource::StartVoice(std::string_view name, float scale, bool looping)
{
    auto found = GetWorld().Audio().Clip(name);
    if (!found)
        return 0;
    return Device().Play(found->name, found->file, found->music, Effective(scale), looping);
}

void AudioSource::Play()
{
    // A voice started while disabled would never hear the OnDisable that stops it.
    if (!IsActiveAndEnabled()) {
        LOG_WARNING("AudioSource on ", Owner().Path(), " cannot play while disabled");
        return;
    }
    if (_voice)
        Device().Stop(_voice);
    _voice = 0;
    _paused = false;
    if (!clip.empty())
        _voice = StartVoice(clip, 1, loop);
}

void AudioSource::Stop() { StopAll(); }

void AudioSource::StopAll()
{
    if (_voice || !_oneShots.empty()) {
        AudioDevice& device = Device();
        if (_voice)
            device.Stop(_voice);
        for (auto const& shot : _oneShots)
            device.Stop(shot.id);
    }
    _voice = 0;
    _oneShots.clear();
    _paused = false;
}

void AudioSource::Pause()
{
    Prune();
    if (_paused || (!_voice && _oneShots.empty()))
        return;
    _paused = true;
    AudioDevice& device = Device();
    if (_voice)
        device.Pause(_voice);
    for (auto const& shot : _oneShots)
        device.Pause(shot.id);
}

void AudioSource::UnPause()
{
    if (!_paused)
        return;
    _paused = false;
    AudioDevice& device = Device();
    if (_voice)
        device.Resume(_voice);
    for (auto const& shot : _oneShots)
        device.Resume(shot.id);
}

bool AudioSource::IsPlaying() const
{
    if (_paused)
        return false;
    AudioDevice& device = Device();
    if (_voice && device.IsPlaying(_voice))
        return true;
    return std::any_of(_oneShots.begin(), _oneShots.end(), [&](Voice const& shot) { return device.IsPlaying(shot.id); });
}

void AudioSource::PlayOneShot(std::string_view clipName, float volumeScale)
{
    if (!IsActiveAndEnabled())
        return;
    Prune();
    if (VoiceId const id = StartVoice(clipName, volumeScale, false))
        _oneShots.push_back({ id, volumeScale });
}

void AudioSource::SetVolume(float volume)
{
    _volume = std::clamp(volume, 0.0f, 1.0f);
    Prune();
    AudioDevice& device = Device();
    if (_voice)
        device.SetVolume(_voice, Effective(1));
    for (auto const& shot : _oneShots)
        device.SetVolume(shot.id, Effective(shot.scale));
}

void AudioSource::SetMute(bool mute)
{
    if (_mute == mute)
        return;
    _mute = mute;
    SetVolume(_volume);
}

void AudioSource::Prune()
{
    // Finished one-shots drop out; a paused source keeps its voices.
    if (_paused)
        return;
    AudioDevice& device = Device();
    std::erase_if(_oneShots, [&](Voice const& shot) { return !device.IsPlaying(shot.id); });
    if (_voice && !device.IsPlaying(_voice))
        _voice = 0;
}

} // namespace engine
