#pragma once

#include <cstdint>

namespace engine {

// Game time of one world. Scaled time stops under time scale 0; unscaled time never does.
struct Time {
    double time = 0;         // scaled seconds since the world began
    double unscaledTime = 0; // real seconds (virtual in headless runs)
    float deltaTime = 0;     // scaled seconds of the current frame
    float unscaledDeltaTime = 0;
    float timeScale = 1;
    uint64_t frameCount = 0;
    int targetFrameRate = 60;
    float maximumDeltaTime = 1.0f / 3.0f; // a long stall (breakpoint, window drag) counts as this

    void Advance(double unscaledSeconds)
    {
        double const clamped = unscaledSeconds < 0 ? 0 : (unscaledSeconds > maximumDeltaTime ? maximumDeltaTime : unscaledSeconds);
        unscaledDeltaTime = static_cast<float>(clamped);
        deltaTime = static_cast<float>(clamped * timeScale);
        unscaledTime += clamped;
        time += clamped * timeScale;
        ++frameCount;
    }
};

} // namespace engine
