#pragma once

#include "backends/sdl2/SdlHandles.h"
#include "engine/render/Sprite.h"

#include <map>
#include <set>
#include <string>

namespace backends {

// Sprite textures of one SDL_Renderer, loaded from their PNG on first use and kept for the
// renderer's life (the game's art is a fixed set). A file that does not load logs one line
// naming it and draws as the magenta and black checker from then on.
class TextureCache {
public:
    explicit TextureCache(SDL_Renderer* renderer)
        : _renderer(renderer)
    {
    }

    // Also keeps each image as a run-length encoded surface, for blitting it straight into a
    // software target (see Sdl2Renderer::SetDirectTarget). Set before the first image loads.
    void KeepSurfaces(bool on) { _keepSurfaces = on; }

    struct Texture {
        SDL_Texture* texture = nullptr;
        bool opaque = false;            // every texel has alpha 1: may be drawn without blending
        SDL_Surface* surface = nullptr; // with KeepSurfaces: the same pixels, for direct blits
    };

    // What to draw a sprite with: no texture for a built-in sprite (a plain quad in its
    // colour), the checker for a missing one.
    Texture For(engine::Sprite const& sprite);
    // The texture of an image file, or none when it does not load (logged once).
    Texture Image(std::string const& file);
    SDL_Texture* Checker();

    size_t Count() const { return _textures.size(); }

private:
    struct Entry {
        TexturePtr texture; // null: the file failed
        bool opaque = false;
        SurfacePtr surface;
    };

    SDL_Renderer* _renderer;
    bool _keepSurfaces = false;
    std::map<std::string, Entry, std::less<>> _textures;
    TexturePtr _checker;
};

} // namespace backends
