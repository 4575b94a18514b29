#pragma once

#include "backends/sdl2/Sdl2Renderer.h"
#include "backends/sdl2/SdlHandles.h"
#include "backends/sdl2/SdlRuntime.h"
#include "engine/core/Result.h"

#include <filesystem>
#include <memory>

namespace backends {

// A logical-size ARGB surface with SDL's software renderer on it: no window, no display, no
// video driver. Screenshots, `--screenshot` runs and the renderer's tests draw here.
class OffscreenCanvas {
public:
    static engine::Result<std::unique_ptr<OffscreenCanvas>> Create(engine::Vec2 logicalSize = { 1280, 720 });
    ~OffscreenCanvas();

    void Draw(engine::DrawList const& list, engine::SpriteLibrary const* library);
    engine::Result<void> SavePng(std::filesystem::path const& file) const;

    int Width() const { return _surface->w; }
    int Height() const { return _surface->h; }
    // The pixel whose lower-left corner is the logical point (x, y), y up like the engine.
    engine::Color ColorAt(int x, int y) const;
    uint32_t ArgbAt(int x, int y) const;
    SDL_Surface* Surface() const { return _surface.get(); }
    Sdl2Renderer& Renderer() { return *_draw; }

private:
    OffscreenCanvas(SdlRuntime runtime, SurfacePtr surface, RendererPtr renderer, engine::Vec2 logicalSize);

    SdlRuntime _runtime;
    SurfacePtr _surface;
    RendererPtr _renderer;
    std::unique_ptr<Sdl2Renderer> _draw; // textures go before the renderer that made them
};

// Writes a surface as PNG, creating the folder; the error names the file.
engine::Result<void> SaveSurfacePng(SDL_Surface* surface, std::filesystem::path const& file);

} // namespace backends
