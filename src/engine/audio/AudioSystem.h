#pragma once

#include "engine/audio/AudioDevice.h"

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace engine {

class SpriteLibrary;

struct AudioClip {
    std::string name;
    std::string file;
    float seconds = 0;
    bool music = false;
};

// The audio facade of one world: clips by name from the asset manifest, the device they
// play on, and the master volume (0..1) applied to every voice.
class AudioSystem {
public:
    explicit AudioSystem(SpriteLibrary const& library);

    void SetDevice(std::shared_ptr<AudioDevice> device);
    AudioDevice& Device() { return *_device; }

    // The clip of that name; logs once and yields nothing when the manifest has none.
    std::optional<AudioClip> Clip(std::string_view name) const;

    float MasterVolume() const { return _masterVolume; }
    void SetMasterVolume(float volume);

    void Tick(float seconds) { _device->Tick(seconds); }

private:
    SpriteLibrary const& _library;
    std::shared_ptr<AudioDevice> _device;
    float _masterVolume = 1;
    mutable std::set<std::string, std::less<>> _reported; // names of missing clips, logged once
};

} // namespace engine
