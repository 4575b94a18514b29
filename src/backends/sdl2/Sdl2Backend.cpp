#include "backends/sdl2/Sdl2Backend.h"

#include "backends/sdl2/Sdl2Input.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/scene/World.h"

#include <algorithm>

namespace backends {

engine::Result<std::unique_ptr<Sdl2Backend>> Sdl2Backend::Create(Sdl2WindowOptions options)
{
    // The phone's back key arrives as a key instead of ending the app.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    // A 1280×720 screen of sprites draws in a few milliseconds in software, and the software
    // path keeps the game small and quiet: a GL driver on a machine without a GPU (a software
    // rasteriser) costs about 90 MB and a core and a half for the same picture. A GPU is used
    // when asked for (SLOTS_RENDERER=gpu); SDL's own environment variables still win.
    if (!options.gpu) {
        SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_DEFAULT);
        SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    }
    auto runtime = SdlRuntime::Acquire(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER);
    if (runtime.IsError())
        return runtime.GetError();
    WindowPtr window(SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width, options.height,
        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
    if (!window)
        return engine::Error::Make(std::string("cannot open the window: ") + SDL_GetError());
    uint32_t const vsync = options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    RendererPtr renderer(SDL_CreateRenderer(window.get(), -1, SDL_RENDERER_ACCELERATED | vsync));
    if (!renderer) {
        LOG_INFO("No accelerated renderer (", SDL_GetError(), "); drawing in software");
        renderer.reset(SDL_CreateRenderer(window.get(), -1, SDL_RENDERER_SOFTWARE));
    }
    if (!renderer)
        return engine::Error::Make(std::string("cannot create a renderer: ") + SDL_GetError());
    SDL_RenderSetLogicalSize(renderer.get(), static_cast<int>(options.logicalSize.x), static_cast<int>(options.logicalSize.y));
    return std::unique_ptr<Sdl2Backend>(
        new Sdl2Backend(std::move(runtime).Value(), std::move(options), std::move(window), std::move(renderer)));
}

Sdl2Backend::Sdl2Backend(SdlRuntime runtime, Sdl2WindowOptions options, WindowPtr window, RendererPtr renderer)
    : _runtime(std::move(runtime))
    , _options(std::move(options))
    , _window(std::move(window))
    , _renderer(std::move(renderer))
    , _draw(std::make_unique<Sdl2Renderer>(_renderer.get(), _options.logicalSize))
{
    SDL_RendererInfo info {};
    if (SDL_GetRendererInfo(_renderer.get(), &info) == 0) {
        bool const vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
        LOG_INFO("Window renderer: ", info.name, vsync ? " with vsync" : " without vsync");
    }
    if (_options.audio)
        _audio = std::make_shared<Sdl2AudioDevice>();
}

Sdl2Backend::~Sdl2Backend()
{
    // Textures before their renderer, the renderer before its window.
    _draw.reset();
    _screenshots.reset();
    _renderer.reset();
    _window.reset();
}

void Sdl2Backend::Attach(engine::World& world)
{
    if (_attached == &world)
        return;
    _attached = &world;
    if (_audio)
        world.Audio().SetDevice(_audio);
    world.SetTextMeasurer(std::make_shared<Sdl2TextMeasurer>(&world.Sprites()));
}

float Sdl2Backend::PixelScale() const
{
    float sx = 1;
    float sy = 1;
    SDL_RenderGetScale(_renderer.get(), &sx, &sy);
    float const scale = std::min(sx, sy);
    return scale > 0 ? scale : 1.0f;
}

void Sdl2Backend::PollEvents(engine::World& world)
{
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT || (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE))
            _closeRequested = true;
        else
            ForwardInputEvent(event, world.GetInput(), _options.logicalSize);
    }
}

void Sdl2Backend::Present(engine::World& world)
{
    world.Render(_list);
    _draw->Draw(_list, &world.Sprites(), PixelScale());
    SDL_RenderPresent(_renderer.get());
}

bool Sdl2Backend::Frame(engine::World& world, double seconds)
{
    PollEvents(world);
    if (_closeRequested && !world.QuitRequested())
        world.Quit();
    world.Step(seconds);
    Present(world);
    return !world.QuitRequested();
}

int Sdl2Backend::Run(engine::World& world)
{
    Attach(world);
    uint64_t const frequency = SDL_GetPerformanceFrequency();
    uint64_t last = SDL_GetPerformanceCounter();
    double const fallbackSeconds = 1.0 / 60.0;
    double delta = fallbackSeconds; // the first frame counts as one ordinary frame
    for (;;) {
        uint64_t const frameStart = SDL_GetPerformanceCounter();
        if (!Frame(world, delta))
            break;
        // Vsync paces presents to the display; the cap keeps a fast display (or none) at
        // the world's target rate.
        int const target = world.GetTime().targetFrameRate;
        if (target > 0) {
            double const budget = 1.0 / target;
            double const spent = static_cast<double>(SDL_GetPerformanceCounter() - frameStart) / static_cast<double>(frequency);
            if (spent + 0.001 < budget)
                SDL_Delay(static_cast<uint32_t>((budget - spent) * 1000.0));
        }
        uint64_t const now = SDL_GetPerformanceCounter();
        delta = static_cast<double>(now - last) / static_cast<double>(frequency);
        last = now;
    }
    return 0;
}

engine::Result<void> Sdl2Backend::SaveScreenshot(std::filesystem::path const& file)
{
    if (!_screenshots) {
        auto canvas = OffscreenCanvas::Create(_options.logicalSize);
        if (canvas.IsError())
            return canvas.GetError();
        _screenshots = std::move(canvas).Value();
    }
    _screenshots->Draw(_list, _attached ? &_attached->Sprites() : nullptr);
    return _screenshots->SavePng(file);
}

} // namespace backends
