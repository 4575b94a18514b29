#pragma once

#include "engine/core/Result.h"
#include "slots/machines/MachineDefinition.h"

#include <filesystem>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

// The paylines a machine without its own "lines" takes: read on first use, then kept.
using SharedPaylines = std::function<engine::Result<std::vector<CSLine>> const&()>;

// Reads and validates a machine definition. Errors name the file and the field:
// "data/machines/Egypt.json: lines[3].cells[2]: row 4 outside 0..2". A machine without "lines"
// takes those of the shared paylines file (SharedPaylinesFile).
engine::Result<MachineDefinition> LoadMachine(const std::filesystem::path& path);

// The same from text already read; fileName only labels the messages (and its stem must match
// the machine's name). Without sharedLines a machine must have its own "lines".
engine::Result<MachineDefinition> ParseMachine(
    std::string_view text, const std::filesystem::path& fileName, SharedPaylines const& sharedLines = {});

// The shared paylines of the machines in machinesDir: "paylines.json" in its parent folder
// (data/paylines.json for data/machines). The file is { "lines": [ ... ] } in the machine
// format.
std::filesystem::path SharedPaylinesFile(const std::filesystem::path& machinesDir);
engine::Result<std::vector<CSLine>> LoadPaylines(const std::filesystem::path& file);
engine::Result<std::vector<CSLine>> ParsePaylines(std::string_view text, const std::filesystem::path& fileName);

// Every *.json in dir, sorted by file name. Fails when dir cannot be read or any file is bad;
// the message then lists every bad file, one per line.
engine::Result<std::vector<MachineDefinition>> LoadAllMachines(const std::filesystem::path& dir);

// Names of the controller, bottom-panel and top-panel kinds a definition may ask for.
std::span<const std::string_view> KnownControllerKinds();
std::span<const std::string_view> KnownBottomPanelKinds();
std::span<const std::string_view> KnownTopPanelKinds();
