#include "Log.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace server {

namespace {
std::mutex g_mutex;
std::atomic<bool> g_quiet { false };
} // namespace

void SetQuiet(bool quiet) { g_quiet = quiet; }

void Log(LogLevel level, std::string const& line)
{
    if (g_quiet && level == LogLevel::Info)
        return;
    auto const now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc {};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
    char const* tag = level == LogLevel::Error ? "error" : level == LogLevel::Warning ? "warning" : "info";
    std::lock_guard lock(g_mutex);
    std::fprintf(stderr, "%s %s %s\n", stamp, tag, line.c_str());
}

} // namespace server
