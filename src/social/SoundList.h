#pragma once

#include "engine/core/Result.h"
#include "social/Sound.h"

#include <filesystem>
#include <string>
#include <vector>

// The designers' sound list (data/sounds/list.json): every clip the game plays by name, with
// its loop flag and volume, in the order the sound service looks them up.
//
//     { "clips": [ { "clip": "reel_spin", "loop": true, "volume": 0.8 }, ... ] }
//
// Errors name the file and the field. The clip files themselves come from the asset manifest.
engine::Result<std::vector<Sound>> ParseSoundList(std::string const& text, std::string const& fileName);
engine::Result<std::vector<Sound>> LoadSoundList(std::filesystem::path const& file);
