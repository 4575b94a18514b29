#pragma once

#include "engine/core/Log.h"
#include "engine/core/Result.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace app {

// What the command line asked for.
struct AppOptions {
    enum class Mode { Play, Help, Version, Save, Simulate };

    Mode mode = Mode::Play;
    bool headless = false;
    std::filesystem::path dataDir; // player files; default: the XDG data home
    std::optional<uint64_t> seed;
    engine::LogLevel logLevel = engine::LogLevel::Info;
    std::filesystem::path screenshot; // --screenshot FILE
    int frames = -1;                  // --frames N (-1: until quit)
    std::filesystem::path script;     // --script FILE
    std::string scene;                // --scene NAME: open this scene after the start
    std::vector<std::string> rest;    // arguments of a sub-command (save, simulate)
};

// Parses argv. An error carries the message to print above the usage text (exit code 2).
engine::Result<AppOptions> ParseCommandLine(std::vector<std::string> const& args);
std::string UsageText();
std::string VersionText();

} // namespace app
