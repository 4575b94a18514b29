#include "app/ScriptRunner.h"

#include "engine/core/Log.h"
#include "engine/core/Probes.h"
#include "engine/input/Input.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "slots/engine/CSReel.h"
#include "slots/engine/CSReels.h"
#include "shared/CSSymbolType.h"

#include <fstream>
#include <iostream>
#include <sstream>

namespace app {

namespace {

engine::Key KeyByName(std::string const& name)
{
    static std::pair<char const*, engine::Key> const keys[] = { { "Escape", engine::Key::Escape }, { "Enter", engine::Key::Enter },
        { "Space", engine::Key::Space }, { "Backspace", engine::Key::Backspace }, { "Tab", engine::Key::Tab },
        { "Left", engine::Key::Left }, { "Right", engine::Key::Right }, { "Up", engine::Key::Up }, { "Down", engine::Key::Down },
        { "F1", engine::Key::F1 }, { "F12", engine::Key::F12 }, { "A", engine::Key::A }, { "D", engine::Key::D }, { "M", engine::Key::M },
        { "P", engine::Key::P }, { "S", engine::Key::S } };
    for (auto const& [text, key] : keys)
        if (name == text)
            return key;
    return engine::Key::Unknown;
}

bool Compare(nlohmann::json const& actual, std::string const& op, std::string const& expectedText)
{
    nlohmann::json expected;
    try {
        expected = nlohmann::json::parse(expectedText);
    } catch (...) {
        expected = expectedText; // a bare word compares as a string
    }
    if (actual.is_number() && expected.is_number()) {
        double const a = actual.get<double>();
        double const e = expected.get<double>();
        if (op == "==")
            return a == e;
        if (op == "!=")
            return a != e;
        if (op == "<")
            return a < e;
        if (op == "<=")
            return a <= e;
        if (op == ">")
            return a > e;
        if (op == ">=")
            return a >= e;
        return false;
    }
    if (op == "==")
        return actual == expected;
    if (op == "!=")
        return actual != expected;
    return false;
}

} // namespace

engine::Result<std::vector<ScriptRunner::Command>> ScriptRunner::Parse(std::string const& text, std::string const& name)
{
    static char const* const verbs[] = { "wait", "tap", "tap-if", "hold", "key", "wait-for", "wait-scene", "screenshot", "dump", "expect",
        "log", "quit", "force-reels" };
    std::vector<Command> commands;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        std::istringstream words(line);
        Command command;
        command.line = number;
        if (!(words >> command.verb) || command.verb[0] == '#')
            continue;
        if (command.verb == "log") {
            std::string rest;
            std::getline(words, rest);
            command.args.push_back(rest.empty() ? rest : rest.substr(1));
        } else {
            for (std::string word; words >> word;)
                command.args.push_back(word);
        }
        bool known = false;
        for (char const* verb : verbs)
            known = known || command.verb == verb;
        if (!known)
            return engine::Error::Make(name + ":" + std::to_string(number) + ": unknown command '" + command.verb + "'");
        size_t const needed = command.verb == "tap" || command.verb == "tap-if" || command.verb == "key" || command.verb == "wait" ||
                command.verb == "wait-for" || command.verb == "wait-scene" || command.verb == "screenshot"
            ? 1
            : command.verb == "hold"   ? 2
            : command.verb == "expect" ? 3
                                       : 0;
        if (command.args.size() < needed)
            return engine::Error::Make(
                name + ":" + std::to_string(number) + ": '" + command.verb + "' needs " + std::to_string(needed) + " argument(s)");
        if (command.verb == "force-reels") {
            if (command.args.size() != 1 && command.args.size() != 5)
                return engine::Error::Make(name + ":" + std::to_string(number) + ": 'force-reels' takes one symbol kind or five");
            for (auto const& kind : command.args)
                if (!ParseSymbolType(kind))
                    return engine::Error::Make(name + ":" + std::to_string(number) + ": unknown symbol kind '" + kind + "'");
        }
        if (command.verb == "key" && KeyByName(command.args[0]) == engine::Key::Unknown)
            return engine::Error::Make(name + ":" + std::to_string(number) + ": unknown key '" + command.args[0] + "'");
        commands.push_back(std::move(command));
    }
    return commands;
}

engine::Result<std::vector<ScriptRunner::Command>> ScriptRunner::Load(std::filesystem::path const& file)
{
    std::ifstream in(file);
    if (!in)
        return engine::Error::Make("cannot open script " + file.string());
    std::stringstream text;
    text << in.rdbuf();
    return Parse(text.str(), file.string());
}

void ScriptRunner::Fail(Command const& command, std::string const& why)
{
    LOG_ERROR("script line ", command.line, " (", command.verb, "): ", why);
    _failed = true;
    _next = _commands.size();
    _waiting = false;
    GetWorld().Quit();
}

bool ScriptRunner::Expect(Command const& command)
{
    auto const& probe = command.args[0];
    if (!engine::Probes::Has(probe)) {
        Fail(command, "no state probe named '" + probe + "'");
        return true;
    }
    auto const actual = engine::Probes::Read(probe);
    if (!Compare(actual, command.args[1], command.args[2]))
        Fail(command, "expected " + probe + " " + command.args[1] + " " + command.args[2] + ", found " + actual.dump());
    else
        LOG_INFO("script: ", probe, " ", command.args[1], " ", command.args[2], " holds (", actual.dump(), ")");
    return true;
}

bool ScriptRunner::RunOne(Command const& command)
{
    auto& world = GetWorld();
    auto const now = world.GetTime().unscaledTime;
    auto number = [&](size_t index, double fallback) {
        if (index >= command.args.size())
            return fallback;
        try {
            return std::stod(command.args[index]);
        } catch (...) {
            return fallback;
        }
    };

    if (command.verb == "wait") {
        if (!_waiting) {
            _waiting = true;
            _waitUntil = now + number(0, 0);
        }
        return now + 1e-9 >= _waitUntil;
    }
    if (command.verb == "tap-if") {
        // Taps what is there and passes over what is not: for windows that may or may not open.
        engine::GameObject* target = world.Find(command.args[0]);
        if (target && target->ActiveInHierarchy())
            world.GetInput().QueueTap(*target);
        return true;
    }
    if (command.verb == "tap" || command.verb == "hold") {
        engine::GameObject* target = world.Find(command.args[0]);
        if (!target || !target->ActiveInHierarchy()) {
            Fail(command, "no active object at " + command.args[0]);
            return true;
        }
        if (command.verb == "tap") {
            world.GetInput().QueueTap(*target);
            return true;
        }
        engine::Vec2 const centre = target->Rect().WorldBounds().Center();
        if (!_waiting) {
            _waiting = true;
            _waitUntil = now + number(1, 0);
            world.GetInput().QueuePointer(engine::Input::PointerAction::Down, centre);
            return false;
        }
        if (now + 1e-9 < _waitUntil)
            return false;
        world.GetInput().QueuePointer(engine::Input::PointerAction::Up, centre);
        return true;
    }
    if (command.verb == "key") {
        auto const key = KeyByName(command.args[0]);
        world.GetInput().QueueKey(key, true);
        world.GetInput().QueueKey(key, false);
        return true;
    }
    if (command.verb == "wait-for" || command.verb == "wait-scene") {
        if (!_waiting) {
            _waiting = true;
            _waitUntil = now + number(1, 10);
        }
        bool ready;
        if (command.verb == "wait-for") {
            auto* target = world.Find(command.args[0]);
            ready = target && target->ActiveInHierarchy();
        } else {
            auto* scene = world.Scenes().ActiveScene();
            ready = scene && scene->Name() == command.args[0];
        }
        if (ready)
            return true;
        if (now >= _waitUntil)
            Fail(command, "timed out waiting for " + command.args[0]);
        return _failed;
    }
    if (command.verb == "screenshot") {
        if (!screenshot) {
            Fail(command, "this build cannot take screenshots");
            return true;
        }
        if (auto result = screenshot(command.args[0]); result.IsError())
            Fail(command, result.GetError().message);
        else
            LOG_INFO("script: screenshot written to ", command.args[0]);
        return true;
    }
    if (command.verb == "dump") {
        std::string file;
        size_t first = 0;
        if (!command.args.empty() && command.args[0].find(".json") != std::string::npos) {
            file = command.args[0];
            first = 1;
        }
        nlohmann::json out;
        if (first >= command.args.size()) {
            out = engine::Probes::ReadAll();
        } else {
            out = nlohmann::json::object();
            for (size_t i = first; i < command.args.size(); ++i)
                out[command.args[i]] = engine::Probes::Read(command.args[i]);
        }
        if (file.empty()) {
            std::cout << out.dump(2) << std::endl;
        } else {
            std::ofstream(file) << out.dump(2) << '\n';
        }
        return true;
    }
    if (command.verb == "expect")
        return Expect(command);
    if (command.verb == "force-reels")
        return ForceReels(command);
    if (command.verb == "log") {
        LOG_INFO("script: ", command.args.empty() ? "" : command.args[0]);
        return true;
    }
    if (command.verb == "quit") {
        _next = _commands.size();
        world.Quit();
        return true;
    }
    return true;
}

bool ScriptRunner::ForceReels(Command const& command)
{
    // Every later roll of reel c shows only kinds[c] (one kind: every reel), until the screen goes.
    CSReels* reels = nullptr;
    if (auto* scene = GetWorld().Scenes().ActiveScene())
        for (auto const& root : scene->Roots())
            if (!reels)
                reels = root->GetComponentInChildren<CSReels>();
    if (!reels || reels->reels.empty()) {
        Fail(command, "no slot machine on screen");
        return true;
    }
    CS2DBoolArray enabled;
    enabled.l0.push_back({ { true, true, true, true, true } });
    for (auto const& handle : reels->reels) {
        auto* reel = handle.Get();
        if (!reel)
            continue;
        size_t const which = command.args.size() == 1 ? 0 : static_cast<size_t>(reel->_column);
        std::vector<CSSymbolPercent> const only { { 1, *ParseSymbolType(command.args[which]) } };
        reel->_reelRandom = CSReelRandom(only, enabled, reel->_column);
    }
    LOG_INFO("script: reels forced to ", command.args.size() == 1 ? command.args[0] : "five kinds");
    return true;
}

void ScriptRunner::Update()
{
    // Runs every command that does not wait in the same frame, stopping at the first wait.
    while (_next < _commands.size()) {
        Command const& command = _commands[_next];
        if (!RunOne(command))
            return;
        _waiting = false;
        if (_next < _commands.size())
            ++_next;
        // One input action per frame, so that each press gets its own frames.
        if (command.verb == "tap" || command.verb == "tap-if" || command.verb == "hold" || command.verb == "key")
            return;
    }
}

} // namespace app
