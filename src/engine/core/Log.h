#pragma once

#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3, None = 4 };

// The levelled log. Lines below the threshold are dropped; a sink (tests capture here)
// receives every line that passes. Thread-safe: simulation threads log too.
class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Write(LogLevel level, std::string_view message);
    static void SetLevel(LogLevel level);
    static LogLevel Level();
    static bool Enabled(LogLevel level) { return level >= Level(); }

    // Replaces the sink for the calling thread (nullptr restores the default stderr sink).
    static void SetThreadSink(Sink sink);
    // Replaces the default sink for threads without their own.
    static void SetDefaultSink(Sink sink);

    static std::string_view LevelName(LogLevel level);
    static std::optional<LogLevel> ParseLevel(std::string_view text);
};

namespace detail {
template<typename... Args>
std::string Concat(Args&&... args)
{
    std::ostringstream out;
    (out << ... << std::forward<Args>(args));
    return out.str();
}
} // namespace detail

} // namespace engine

#define LOG_AT(level, ...)                                                                                                                 \
    do {                                                                                                                                   \
        if (::engine::Log::Enabled(level))                                                                                                 \
            ::engine::Log::Write(level, ::engine::detail::Concat(__VA_ARGS__));                                                            \
    } while (false)
#define LOG_DEBUG(...) LOG_AT(::engine::LogLevel::Debug, __VA_ARGS__)
#define LOG_INFO(...) LOG_AT(::engine::LogLevel::Info, __VA_ARGS__)
#define LOG_WARNING(...) LOG_AT(::engine::LogLevel::Warning, __VA_ARGS__)
#define LOG_ERROR(...) LOG_AT(::engine::LogLevel::Error, __VA_ARGS__)
