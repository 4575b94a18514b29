#include "platform/DeviceIdentity.h"

#include "engine/core/SettingsStore.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <random>

namespace platform {

std::string RandomId()
{
    static char const digits[] = "0123456789abcdef";
    std::random_device source;
    std::string id(32, '0');
    for (size_t i = 0; i < id.size(); i += 8) {
        uint32_t word = source();
        for (size_t j = 0; j < 8; ++j, word >>= 4)
            id[i + j] = digits[word & 15];
    }
    return id;
}

DeviceIdentity ReadDeviceIdentity(engine::SettingsStore& prefs)
{
    DeviceIdentity identity;
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) == 0)
        identity.deviceName = host;
    utsname system {};
    if (uname(&system) == 0)
        identity.model = std::string(system.sysname) + " " + system.machine;
    for (auto [key, value] :
        { std::pair { "device_unique_id", &identity.uniqueId }, std::pair { "device_advertising_id", &identity.advertisingId } }) {
        *value = prefs.GetString(key);
        if (value->size() != 32) {
            *value = RandomId();
            prefs.SetString(key, *value);
        }
    }
    return identity;
}

} // namespace platform
