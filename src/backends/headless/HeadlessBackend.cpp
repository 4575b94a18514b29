#include "backends/headless/HeadlessBackend.h"

#include "engine/audio/AudioSystem.h"
#include "engine/scene/World.h"

#include <cmath>

namespace backends {

HeadlessBackend::HeadlessBackend(engine::World& world, float frameSeconds)
    : _world(world)
    , _frameSeconds(frameSeconds)
    , _audio(std::make_shared<HeadlessAudioDevice>())
{
    _world.Audio().SetDevice(_audio);
}

void HeadlessBackend::Frame()
{
    _world.Step(_frameSeconds);
    if (_render)
        _world.Render(_drawList);
}

void HeadlessBackend::Frames(int count)
{
    for (int i = 0; i < count; ++i)
        Frame();
}

void HeadlessBackend::Advance(double seconds)
{
    auto const frames = static_cast<int>(std::ceil(seconds / static_cast<double>(_frameSeconds) - 1e-9));
    Frames(frames < 0 ? 0 : frames);
}

bool HeadlessBackend::RunUntilQuit(int maxFrames)
{
    for (int i = 0; i < maxFrames; ++i) {
        if (_world.QuitRequested())
            return true;
        Frame();
    }
    return _world.QuitRequested();
}

} // namespace backends
