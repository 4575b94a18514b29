#include "social/Sound.h"

#include "engine/audio/AudioSource.h"

bool Sound::isPlaying() const
{
    auto const* playing = source.Get();
    return playing && playing->IsPlaying();
}

void Sound::AddSource(engine::AudioSource& audioSource)
{
    audioSource.playOnAwake = false;
    audioSource.clip = clip;
    audioSource.SetVolume(volume);
    audioSource.loop = loop;
    source = engine::Handle<engine::AudioSource>(&audioSource);
}

void Sound::Play()
{
    if (auto* playing = source.Get())
        playing->Play();
}

void Sound::Stop()
{
    if (auto* playing = source.Get())
        playing->Stop();
}

void Sound::Pause()
{
    if (auto* playing = source.Get())
        playing->Pause();
}

void Sound::UnPause()
{
    if (auto* playing = source.Get())
        playing->UnPause();
}
