#pragma once

#include "backends/headless/HeadlessAudioDevice.h"
#include "engine/render/DrawList.h"
#include "engine/scene/Forward.h"

#include <memory>

namespace backends {

// Runs a world with no window on a virtual clock: fixed frame steps, every frame's draw list
// kept for inspection, sounds recorded. Tests, simulations and CI run the game through this.
class HeadlessBackend {
public:
    explicit HeadlessBackend(engine::World& world, float frameSeconds = 1.0f / 60.0f);

    // One frame: step the world by one frame time and build its draw list.
    void Frame();
    void Frames(int count);
    // Frames until at least seconds of virtual time have passed.
    void Advance(double seconds);
    // Frames until the world asks to quit or the frame budget runs out; false on the latter.
    bool RunUntilQuit(int maxFrames);

    float FrameSeconds() const { return _frameSeconds; }
    engine::DrawList const& LastDrawList() const { return _drawList; }
    HeadlessAudioDevice& Audio() { return *_audio; }
    // Skips building draw lists (simulations do not look).
    void SetRendering(bool on) { _render = on; }

private:
    engine::World& _world;
    float _frameSeconds;
    std::shared_ptr<HeadlessAudioDevice> _audio;
    engine::DrawList _drawList;
    bool _render = true;
};

} // namespace backends
