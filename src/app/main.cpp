#include "app/AppOptions.h"
#include "app/AppPaths.h"
#include "app/FullSimulation.h"
#include "app/Game.h"
#include "player/CSGameSettings.h"
#include "player/SaveTool.h"
#include "sim/SimulateCommand.h"

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    std::vector<std::string> const args(argv + 1, argv + argc);
    auto parsed = app::ParseCommandLine(args);
    if (parsed.IsError()) {
        std::cerr << "slots: " << parsed.GetError().message << "\n\n" << app::UsageText();
        return 2;
    }
    auto const& options = parsed.Value();
    engine::Log::SetLevel(options.logLevel);
    switch (options.mode) {
    case app::AppOptions::Mode::Help: std::cout << app::UsageText(); return 0;
    case app::AppOptions::Mode::Version: std::cout << app::VersionText() << "\n"; return 0;
    case app::AppOptions::Mode::Save: {
        auto const dir = options.dataDir.empty() ? app::DefaultPlayerDirectory() : options.dataDir;
        return RunSaveCommand(options.rest, (dir / CSGameSettings::kFileName).string());
    }
    case app::AppOptions::Mode::Simulate:
        for (auto const& arg : options.rest)
            if (arg == "--full")
                return app::RunFullSimulation(options.rest, std::cout, std::cerr);
        {
            // The machines the game itself plays, unless the designer points elsewhere.
            auto simulateArgs = options.rest;
            if (std::find(simulateArgs.begin(), simulateArgs.end(), "--data") == simulateArgs.end()) {
                simulateArgs.push_back("--data");
                simulateArgs.push_back(app::ContentDirectory().string());
            }
            return RunSimulateCommand(simulateArgs);
        }
    case app::AppOptions::Mode::Play: break;
    }
    return app::RunGame(options);
}
