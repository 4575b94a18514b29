#include "backends/sdl2/OffscreenCanvas.h"

#include <SDL_image.h>

namespace backends {

engine::Result<std::unique_ptr<OffscreenCanvas>> OffscreenCanvas::Create(engine::Vec2 logicalSize)
{
    auto runtime = SdlRuntime::Acquire();
    if (runtime.IsError())
        return runtime.GetError();
    int const width = static_cast<int>(logicalSize.x);
    int const height = static_cast<int>(logicalSize.y);
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!surface)
        return engine::Error::Make(std::string("offscreen surface: ") + SDL_GetError());
    RendererPtr renderer(SDL_CreateSoftwareRenderer(surface.get()));
    if (!renderer)
        return engine::Error::Make(std::string("offscreen renderer: ") + SDL_GetError());
    return std::unique_ptr<OffscreenCanvas>(
        new OffscreenCanvas(std::move(runtime).Value(), std::move(surface), std::move(renderer), logicalSize));
}

OffscreenCanvas::OffscreenCanvas(SdlRuntime runtime, SurfacePtr surface, RendererPtr renderer, engine::Vec2 logicalSize)
    : _runtime(std::move(runtime))
    , _surface(std::move(surface))
    , _renderer(std::move(renderer))
    , _draw(std::make_unique<Sdl2Renderer>(_renderer.get(), logicalSize))
{
    _draw->SetDirectTarget(_surface.get());
}

OffscreenCanvas::~OffscreenCanvas() { _draw.reset(); }

void OffscreenCanvas::Draw(engine::DrawList const& list, engine::SpriteLibrary const* library)
{
    _draw->Draw(list, library, 1.0f);
    SDL_RenderFlush(_renderer.get()); // SDL queues draws; this lands them in the surface
}

engine::Result<void> OffscreenCanvas::SavePng(std::filesystem::path const& file) const { return SaveSurfacePng(_surface.get(), file); }

uint32_t OffscreenCanvas::ArgbAt(int x, int y) const
{
    int const row = _surface->h - 1 - y;
    if (x < 0 || row < 0 || x >= _surface->w || row >= _surface->h)
        return 0;
    return reinterpret_cast<uint32_t const*>(
        static_cast<uint8_t const*>(_surface->pixels) + static_cast<ptrdiff_t>(row) * _surface->pitch)[x];
}

engine::Color OffscreenCanvas::ColorAt(int x, int y) const
{
    uint32_t const p = ArgbAt(x, y);
    return { static_cast<float>((p >> 16) & 0xFF) / 255.0f, static_cast<float>((p >> 8) & 0xFF) / 255.0f,
        static_cast<float>(p & 0xFF) / 255.0f, static_cast<float>(p >> 24) / 255.0f };
}

engine::Result<void> SaveSurfacePng(SDL_Surface* surface, std::filesystem::path const& file)
{
    std::error_code ec;
    if (file.has_parent_path())
        std::filesystem::create_directories(file.parent_path(), ec);
    if (IMG_SavePNG(surface, file.string().c_str()) != 0)
        return engine::Error::Make("cannot write screenshot " + file.string() + ": " + IMG_GetError());
    return engine::Ok();
}

} // namespace backends
