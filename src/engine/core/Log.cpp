#include "engine/core/Log.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace engine {

namespace {

std::atomic<LogLevel> g_level { LogLevel::Info };
std::mutex g_mutex;
Log::Sink g_defaultSink;
// Per thread, not per run: lines are written where no world runs (tools, content loading, a
// simulation thread before and after its world) and each test or simulation thread sends its
// own lines where it wants them before it makes a world.
thread_local Log::Sink t_sink;

void WriteToStderr(LogLevel level, std::string_view message)
{
    std::lock_guard lock(g_mutex);
    std::fprintf(stderr, "[%.*s] %.*s\n", static_cast<int>(Log::LevelName(level).size()), Log::LevelName(level).data(),
        static_cast<int>(message.size()), message.data());
}

} // namespace

void Log::Write(LogLevel level, std::string_view message)
{
    if (!Enabled(level))
        return;
    if (t_sink) {
        t_sink(level, message);
        return;
    }
    Sink fallback;
    {
        std::lock_guard lock(g_mutex);
        fallback = g_defaultSink;
    }
    if (fallback)
        fallback(level, message);
    else
        WriteToStderr(level, message);
}

void Log::SetLevel(LogLevel level) { g_level = level; }
LogLevel Log::Level() { return g_level; }
void Log::SetThreadSink(Sink sink) { t_sink = std::move(sink); }

void Log::SetDefaultSink(Sink sink)
{
    std::lock_guard lock(g_mutex);
    g_defaultSink = std::move(sink);
}

std::string_view Log::LevelName(LogLevel level)
{
    switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    case LogLevel::None: return "none";
    }
    return "?";
}

std::optional<LogLevel> Log::ParseLevel(std::string_view text)
{
    for (auto level : { LogLevel::Debug, LogLevel::Info, LogLevel::Warning, LogLevel::Error, LogLevel::None })
        if (LevelName(level) == text)
            return level;
    return std::nullopt;
}

} // namespace engine
