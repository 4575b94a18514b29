#include "backends/sdl2/ReportOnce.h"

#include <mutex>
#include <set>
#include <string>

namespace backends {

bool ReportOnce(std::string_view key)
{
    static std::mutex mutex;
    static std::set<std::string, std::less<>> seen;
    std::lock_guard lock(mutex);
    if (seen.find(key) != seen.end())
        return false;
    seen.emplace(key);
    return true;
}

} // namespace backends
