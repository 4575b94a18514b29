#pragma once

#include "engine/core/Result.h"

#include <array>
#include <map>
#include <string>

namespace art {

// The index of generated assets that the game loads: every sprite with its size and 9-slice
// insets, every sound with its length, and the font files by name. Paths are relative to the
// manifest's folder, fonts are absolute.
class Manifest {
public:
    struct Sprite {
        std::string file;
        int width = 0;
        int height = 0;
        std::array<int, 4> border {}; // left, bottom, right, top
        bool operator==(const Sprite&) const = default;
    };
    struct Sound {
        std::string file;
        double seconds = 0;
        bool music = false;
        bool operator==(const Sound&) const = default;
    };

    std::map<std::string, Sprite> sprites;
    std::map<std::string, Sound> sounds;
    std::map<std::string, std::string> fonts;

    std::string ToJson() const;
    static engine::Result<Manifest> Parse(const std::string& text, const std::string& file);
    static engine::Result<Manifest> Load(const std::string& path);
    engine::Result<void> Save(const std::string& path) const;
};

} // namespace art
