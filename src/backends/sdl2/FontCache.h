#pragma once

#include "backends/sdl2/Forward.h"
#include "backends/sdl2/SdlRuntime.h"

#include <cstdint>
#include <filesystem>
#include <list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

namespace engine {
class SpriteLibrary;
}

namespace backends {

// Open SDL_ttf fonts by file, pixel size, bold and outline width, and the mapping from a
// style's font name to a file that opens. A name the manifest lacks, or a file that does not
// open, logs one line and falls back to a system font. Holds at most kMaxFonts open.
class FontCache {
public:
    static constexpr char const* kFallbackFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    static constexpr size_t kMaxFonts = 48;

    FontCache();
    ~FontCache();
    FontCache(FontCache const&) = delete;
    FontCache& operator=(FontCache const&) = delete;

    // The file to draw a style's font with; empty when not even the fallback opens.
    std::string const& FileFor(std::string_view fontName, engine::SpriteLibrary const* library);
    // The same from a manifest entry as written (empty: the manifest has none).
    std::string const& FileFor(std::string_view fontName, std::string const& manifestFile, std::filesystem::path const& manifestDir);
    // nullptr when the file does not open (logged once per file).
    _TTF_Font* Get(std::string const& file, int pixelSize, bool bold, int outline = 0);

    size_t OpenCount() const { return _fonts.size(); }

private:
    using Key = std::tuple<std::string, int, bool, int>;
    struct Entry {
        _TTF_Font* font = nullptr;
        std::list<Key>::iterator use;
    };

    bool Opens(std::string const& file);

    std::optional<SdlRuntime> _runtime; // first in, last out: fonts close before SDL_ttf stops
    std::map<Key, Entry> _fonts;
    std::list<Key> _recent;                                 // most recently used first
    std::map<std::string, std::string, std::less<>> _files; // name@manifest dir -> file
    std::map<std::string, bool, std::less<>> _opens;
};

} // namespace backends
