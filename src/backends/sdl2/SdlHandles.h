#pragma once

#include <SDL.h>

#include <memory>

namespace backends {

// Owning pointers for SDL objects, so every early return frees what it made.
struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
struct TextureDeleter {
    void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
};
struct RendererDeleter {
    void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
};
struct WindowDeleter {
    void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
};

using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;
using TexturePtr = std::unique_ptr<SDL_Texture, TextureDeleter>;
using RendererPtr = std::unique_ptr<SDL_Renderer, RendererDeleter>;
using WindowPtr = std::unique_ptr<SDL_Window, WindowDeleter>;

// A 32-bit ARGB copy of any surface (the layout every pixel loop here reads); nullptr on failure.
inline SurfacePtr ToArgb(SDL_Surface* surface)
{
    if (!surface)
        return nullptr;
    return SurfacePtr(SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0));
}

// Straight-alpha images filtered by the GPU pick up the colour of their transparent texels at
// the edges (a dark fringe for black ones). Copying the colour of an opaque neighbour into
// each fully transparent texel fixes that without changing any visible pixel.
void BleedTransparentEdges(SDL_Surface* argb);

// Readies an ARGB surface for SDL_BlitSurface onto a software target: no blending when
// opaque, else blending with run-length encoding (transparent runs are skipped outright).
SurfacePtr KeepForBlits(SurfacePtr argb, bool opaque);

} // namespace backends
