#pragma once

#include "backends/headless/HeadlessBackend.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace testing_support {

// A headless world on a virtual clock with a fixed seed, a fresh data directory and the
// log captured. Step(seconds) advances in whole frames of 1/60 s.
class FrameFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    engine::World& World() { return *_world; }
    backends::HeadlessBackend& Backend() { return *_backend; }
    backends::HeadlessAudioDevice& Audio() { return _backend->Audio(); }
    std::filesystem::path const& DataDir() const { return _dataDir; }

    void Step(double seconds) { _backend->Advance(seconds); }
    void StepFrames(int frames) { _backend->Frames(frames); }
    // Press and release on the object at that path (from the scene roots), then run the
    // frames that deliver it. Fails the test when the path does not exist.
    void Tap(std::string const& path);
    void Tap(engine::GameObject& object);

    // Log lines captured since SetUp (or since ClearLog), "level: text".
    std::vector<std::string> const& LogLines() const { return _log; }
    bool LogContains(std::string const& fragment) const;
    void ClearLog() { _log.clear(); }

    // Rebuilds the world (same data directory): what a restart of the game looks like.
    void RestartWorld();
    // Rebuilds the world on another data directory (the next RestartWorld goes back).
    void RestartWorldIn(std::filesystem::path const& dataDirectory);

    uint64_t seed = 1234;

private:
    void MakeWorld(std::filesystem::path const& dataDirectory);

    std::filesystem::path _dataDir;
    std::unique_ptr<engine::World> _world;
    std::unique_ptr<backends::HeadlessBackend> _backend;
    std::vector<std::string> _log;
};

} // namespace testing_support
