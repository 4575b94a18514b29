#include "app/AppOptions.h"

#include <charconv>

namespace app {

namespace {

engine::Result<std::string> NextValue(std::vector<std::string> const& args, size_t& i)
{
    if (i + 1 >= args.size())
        return engine::Error::Make("option " + args[i] + " needs a value");
    return args[++i];
}

template<typename T>
bool ParseNumber(std::string const& text, T& out)
{
    auto const* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc {} && ptr == end;
}

} // namespace

std::string UsageText()
{
    return R"(Usage: slots [options]
       slots save show [FILE] | save import JSON OUT | save check [FILE] | save restore [N [FILE]]
       slots simulate --machine NAME --spins N [--seed S] [--threads T] [--full]

Play a casino slot-machine game with play coins.

Options:
  --help                 show this text and exit
  --version              show the version and exit
  --data-dir DIR         where the player's save and settings live
                         (default: $XDG_DATA_HOME/reel-royale or ~/.local/share/reel-royale)
  --headless             run without a window on a virtual clock
  --seed N               seed the random source (repeatable runs)
  --log-level LEVEL      debug, info, warning, error or none (default: info)
  --screenshot FILE      render offscreen (no display needed) and write a PNG
  --frames N             frames to run (with --screenshot or --headless)
  --script FILE          play a script (tap, hold, wait, key, screenshot, dump, expect, quit)
  --scene NAME           open a scene by name after the start (e.g. GameLobby, Egypt)
)";
}

std::string VersionText() { return "slots (Reel Royale) 0.1.0"; }

engine::Result<AppOptions> ParseCommandLine(std::vector<std::string> const& args)
{
    AppOptions options;
    size_t i = 0;
    if (!args.empty() && (args[0] == "save" || args[0] == "simulate")) {
        options.mode = args[0] == "save" ? AppOptions::Mode::Save : AppOptions::Mode::Simulate;
        i = 1;
        // Global options may precede the sub-command's own; the rest is the sub-command's.
        for (; i < args.size(); ++i) {
            if (args[i] == "--data-dir" || args[i] == "--log-level") {
                std::string const option = args[i];
                auto value = NextValue(args, i);
                if (value.IsError())
                    return value.GetError();
                if (option == "--data-dir")
                    options.dataDir = value.Value();
                else if (auto level = engine::Log::ParseLevel(value.Value()))
                    options.logLevel = *level;
                else
                    return engine::Error::Make("unknown log level '" + value.Value() + "'");
                continue;
            }
            options.rest.push_back(args[i]);
        }
        return options;
    }

    for (; i < args.size(); ++i) {
        std::string const& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            options.mode = AppOptions::Mode::Help;
        } else if (arg == "--version") {
            options.mode = AppOptions::Mode::Version;
        } else if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--data-dir") {
            auto value = NextValue(args, i);
            if (value.IsError())
                return value.GetError();
            options.dataDir = value.Value();
        } else if (arg == "--seed") {
            auto value = NextValue(args, i);
            if (value.IsError())
                return value.GetError();
            uint64_t seed = 0;
            if (!ParseNumber(value.Value(), seed))
                return engine::Error::Make("--seed needs a whole number, not '" + value.Value() + "'");
            options.seed = seed;
        } else if (arg == "--log-level") {
            auto value = NextValue(args, i);
            if (value.IsError())
                return value.GetError();
            auto level = engine::Log::ParseLevel(value.Value());
            if (!level)
                return engine::Error::Make("unknown log level '" + value.Value() + "'");
            options.logLevel = *level;
        } else if (arg == "--screenshot") {
            auto value = NextValue(args, i);
            if (value.IsError())
                return value.GetError();
            options.screenshot = value.Value();
        } else if (arg == "--frames") {
            auto value = NextValue(args, i);
            if (value.IsError())
                return value.GetError();
            int frames = 0;
            if (!ParseNumber(value.Value(), frames) || frames < 1)
                return engine::Error::Make("--frames needs a positive whole number, not '" + value.Value() + "'");
            options.frames = frames;
        } else if (arg == "--script") {
            auto value = NextValue(args, i);
            if (value.IsError())
                return value.GetError();
            options.script = value.Value();
        } else if (arg == "--scene") {
            auto value = NextValue(args, i);
            if (value.IsError())
                return value.GetError();
            options.scene = value.Value();
        } else {
            return engine::Error::Make("unknown option '" + arg + "'");
        }
    }
    return options;
}

} // namespace app
