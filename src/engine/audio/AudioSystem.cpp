#include "engine/audio/AudioSystem.h"

#include "engine/core/Log.h"
#include "engine/render/SpriteLibrary.h"

#include <algorithm>

namespace engine {

AudioSystem::AudioSystem(SpriteLibrary const& library)
    : _library(library)
    , _device(std::make_shared<NullAudioDevice>())
{
}

void AudioSystem::SetDevice(std::shared_ptr<AudioDevice> device)
{
    _device = device ? std::move(device) : std::make_shared<NullAudioDevice>();
    _device->SetMasterVolume(_masterVolume);
}

std::optional<AudioClip> AudioSystem::Clip(std::string_view name) const
{
    if (auto const* info = _library.Sound(name))
        return AudioClip { std::string(name), info->file, info->seconds, info->music };
    if (_reported.find(name) == _reported.end()) {
        _reported.emplace(name);
        LOG_WARNING("Sound '", name, "' is not in the asset manifest; playing nothing");
    }
    return std::nullopt;
}

void AudioSystem::SetMasterVolume(float volume)
{
    _masterVolume = std::clamp(volume, 0.0f, 1.0f);
    _device->SetMasterVolume(_masterVolume);
}

} // namespace engine
