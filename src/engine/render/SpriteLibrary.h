#pragma once

#include "engine/core/Result.h"
#include "engine/render/Sprite.h"

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The sprites, sounds and fonts of the generated asset manifest, by name. An unknown name
// logs once and yields a visible fallback (a magenta checker) instead of nothing.
class SpriteLibrary {
public:
    struct SoundInfo {
        std::string file;
        float seconds = 0;
        bool music = false;
    };

    // Reads "<dir>/manifest.json". Paths in it are relative to dir.
    Result<void> LoadManifest(std::filesystem::path const& dir);
    // The same manifest parsed once and shared by every world of the process.
    void Adopt(SpriteLibrary const& other);

    SpritePtr Get(std::string_view name) const;
    bool Has(std::string_view name) const;
    // name_0, name_1, ... until the first gap.
    std::vector<SpritePtr> Frames(std::string_view prefix) const;
    void Add(Sprite sprite);

    SoundInfo const* Sound(std::string_view name) const;
    std::string FontFile(std::string_view name) const;
    std::map<std::string, SoundInfo, std::less<>> const& Sounds() const { return _sounds; }
    std::filesystem::path const& Directory() const { return _dir; }
    size_t Count() const { return _sprites.size(); }

private:
    std::filesystem::path _dir;
    std::map<std::string, SpritePtr, std::less<>> _sprites;
    std::map<std::string, SoundInfo, std::less<>> _sounds;
    std::map<std::string, std::string, std::less<>> _fonts;
    mutable std::map<std::string, SpritePtr, std::less<>> _missing;
};

} // namespace engine
