#pragma once

#include "backends/sdl2/OffscreenCanvas.h"
#include "backends/sdl2/Sdl2AudioDevice.h"
#include "backends/sdl2/Sdl2Renderer.h"
#include "backends/sdl2/Sdl2TextMeasurer.h"
#include "backends/sdl2/SdlHandles.h"
#include "backends/sdl2/SdlRuntime.h"
#include "engine/core/Result.h"
#include "engine/render/DrawList.h"
#include "engine/scene/Forward.h"

#include <filesystem>
#include <memory>
#include <string>

namespace backends {

struct Sdl2WindowOptions {
    std::string title = "Reel Royale";
    int width = 1280;
    int height = 720;
    engine::Vec2 logicalSize { 1280, 720 };
    bool vsync = true;
    bool audio = true; // false: the world keeps the device it has
    bool gpu = false;  // draw through the GPU instead of in software
};

// The desktop game: a resizable window showing the fixed logical screen letterboxed, real
// time fed to the world, mouse and keys to its input, sound through SDL2_mixer. Create it
// once, then Run() a world until the window closes or the world quits.
class Sdl2Backend {
public:
    static engine::Result<std::unique_ptr<Sdl2Backend>> Create(Sdl2WindowOptions options = {});
    ~Sdl2Backend();
    Sdl2Backend(Sdl2Backend const&) = delete;
    Sdl2Backend& operator=(Sdl2Backend const&) = delete;

    // Gives the world this backend's audio device and text measurer. Run() does it too; call
    // it earlier when scenes built before the loop already play sounds or measure labels.
    void Attach(engine::World& world);
    // The main loop; returns 0 once the world has quit (closing the window quits it first and
    // runs one last frame so its quit handlers are seen through).
    int Run(engine::World& world);
    // One pass of the loop with the given real seconds: input, step, draw, present.
    // False when the loop should end.
    bool Frame(engine::World& world, double seconds);
    // The last drawn frame at logical size as a PNG (the share sheet and play scripts).
    engine::Result<void> SaveScreenshot(std::filesystem::path const& file);

    std::shared_ptr<Sdl2AudioDevice> const& Audio() const { return _audio; }
    SDL_Window* Window() const { return _window.get(); }
    // Output pixels per logical unit (labels are rasterized at this resolution).
    float PixelScale() const;

private:
    Sdl2Backend(SdlRuntime runtime, Sdl2WindowOptions options, WindowPtr window, RendererPtr renderer);
    void PollEvents(engine::World& world);
    void Present(engine::World& world);

    SdlRuntime _runtime;
    Sdl2WindowOptions _options;
    WindowPtr _window;
    RendererPtr _renderer;
    std::unique_ptr<Sdl2Renderer> _draw;
    std::unique_ptr<OffscreenCanvas> _screenshots; // made on the first screenshot
    std::shared_ptr<Sdl2AudioDevice> _audio;
    engine::DrawList _list;
    engine::World* _attached = nullptr;
    bool _closeRequested = false;
};

} // namespace backends
