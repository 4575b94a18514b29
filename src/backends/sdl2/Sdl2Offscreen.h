#pragma once

#include "backends/sdl2/OffscreenCanvas.h"
#include "engine/core/Result.h"
#include "engine/render/DrawList.h"
#include "engine/scene/Forward.h"

#include <filesystem>
#include <memory>

namespace backends {

// Runs a world with no display on a fixed virtual clock and draws it with the SDL software
// renderer when a picture is wanted: `--screenshot` runs, and play scripts' screenshots
// in headless mode. Borrows the world, which outlives it.
class Sdl2Offscreen {
public:
    static engine::Result<std::unique_ptr<Sdl2Offscreen>> Create(engine::World& world, float frameSeconds = 1.0f / 60.0f);

    // One frame: step the world by the frame time and build its draw list.
    void Frame();
    // Up to count frames; stops after the frame in which the world asked to quit.
    int Frames(int count);
    // Draws the last frame's list and writes it as a PNG (the canvas keeps the pixels).
    engine::Result<void> SaveScreenshot(std::filesystem::path const& file);

    engine::DrawList const& LastDrawList() const { return _list; }
    OffscreenCanvas& Canvas() { return *_canvas; }

private:
    Sdl2Offscreen(engine::World& world, float frameSeconds, std::unique_ptr<OffscreenCanvas> canvas);

    engine::World& _world;
    float _frameSeconds;
    std::unique_ptr<OffscreenCanvas> _canvas;
    engine::DrawList _list;
    bool _rendered = false;
};

// Renders frames frames of the world offscreen (fixed frameSeconds steps, fewer if it quits)
// and writes the last one to png. frames 0 draws the world as it stands.
engine::Result<void> RenderOffscreen(engine::World& world, int frames, std::filesystem::path png, float frameSeconds = 1.0f / 60.0f);

} // namespace backends
