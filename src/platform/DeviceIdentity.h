#pragma once

#include <string>

namespace engine {
class SettingsStore;
}

namespace platform {

// What the desktop tells about itself: the host's name, a model line, an install-wide unique id
// and an advertising id. Both ids are random and kept in the settings store, so they name this
// installation and nothing else about the machine or its user.
struct DeviceIdentity {
    std::string deviceName;
    std::string model;
    std::string uniqueId;
    std::string advertisingId;
};

DeviceIdentity ReadDeviceIdentity(engine::SettingsStore& prefs);

// 128 random bits as 32 hex digits, from the system's random source (not the game's seeded one).
std::string RandomId();

} // namespace platform
