#include "backends/sdl2/Sdl2Offscreen.h"

#include "backends/sdl2/Sdl2TextMeasurer.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/scene/World.h"

namespace backends {

engine::Result<std::unique_ptr<Sdl2Offscreen>> Sdl2Offscreen::Create(engine::World& world, float frameSeconds)
{
    auto canvas = OffscreenCanvas::Create(world.LogicalSize());
    if (canvas.IsError())
        return canvas.GetError();
    return std::unique_ptr<Sdl2Offscreen>(new Sdl2Offscreen(world, frameSeconds, std::move(canvas).Value()));
}

Sdl2Offscreen::Sdl2Offscreen(engine::World& world, float frameSeconds, std::unique_ptr<OffscreenCanvas> canvas)
    : _world(world)
    , _frameSeconds(frameSeconds)
    , _canvas(std::move(canvas))
{
    // Layout code measures with the fonts these frames are drawn with.
    _world.SetTextMeasurer(std::make_shared<Sdl2TextMeasurer>(&_world.Sprites()));
}

void Sdl2Offscreen::Frame()
{
    _world.Step(_frameSeconds);
    _world.Render(_list);
    _rendered = true;
}

int Sdl2Offscreen::Frames(int count)
{
    int ran = 0;
    while (ran < count && !_world.QuitRequested()) {
        Frame();
        ++ran;
    }
    return ran;
}

engine::Result<void> Sdl2Offscreen::SaveScreenshot(std::filesystem::path const& file)
{
    if (!_rendered) {
        _world.Render(_list);
        _rendered = true;
    }
    _canvas->Draw(_list, &_world.Sprites());
    return _canvas->SavePng(file);
}

engine::Result<void> RenderOffscreen(engine::World& world, int frames, std::filesystem::path png, float frameSeconds)
{
    auto offscreen = Sdl2Offscreen::Create(world, frameSeconds);
    if (offscreen.IsError())
        return offscreen.GetError();
    offscreen.Value()->Frames(frames);
    return offscreen.Value()->SaveScreenshot(png);
}

} // namespace backends
