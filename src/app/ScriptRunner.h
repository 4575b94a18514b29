#pragma once

#include "engine/core/Result.h"
#include "engine/scene/Component.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace app {

// Plays a script of lines, one command each, in the running game (headless or in the window):
//
//   wait 1.5                      game seconds (unscaled)
//   tap Canvas/Bottom/Spin        press and release at the object's centre
//   hold Canvas/Bottom/Spin 1.2   press, keep it down for the seconds, release
//   key Escape                    press and release a key
//   wait-for PATH [TIMEOUT]       until the object exists and is active (default 10 s)
//   wait-scene NAME [TIMEOUT]     until that scene is the active one
//   screenshot FILE.png           the current frame
//   dump [FILE] [probe ...]       state probes as JSON (stdout without FILE, all without names)
//   expect PROBE OP VALUE         OP one of == != < <= > >=; a failed check ends with exit 1
//   log TEXT                      a line in the log
//   force-reels KIND [x4]         the machine's reels show only this kind (or reel by reel)
//   quit                          end the game (exit code 0 unless a check failed)
//
// Blank lines and lines starting with '#' are skipped. A step that cannot run (unknown object,
// time-out) fails the script with a message naming the line.
class ScriptRunner final : public engine::Component {
public:
    struct Command {
        int line = 0;
        std::string verb;
        std::vector<std::string> args;
    };

    static engine::Result<std::vector<Command>> Parse(std::string const& text, std::string const& name);
    static engine::Result<std::vector<Command>> Load(std::filesystem::path const& file);

    void SetCommands(std::vector<Command> commands) { _commands = std::move(commands); }
    // The backend's way to write the current frame as a PNG.
    std::function<engine::Result<void>(std::filesystem::path const&)> screenshot;

    bool Failed() const { return _failed; }
    bool Finished() const { return _next >= _commands.size() && !_waiting; }
    int ExitCode() const { return _failed ? 1 : 0; }

protected:
    void Update() override;

private:
    bool RunOne(Command const& command); // false while the command is still waiting
    void Fail(Command const& command, std::string const& why);
    bool Expect(Command const& command);
    bool ForceReels(Command const& command);

    std::vector<Command> _commands;
    size_t _next = 0;
    bool _waiting = false;
    double _waitUntil = 0;
    bool _holding = false;
    bool _failed = false;
};

} // namespace app
