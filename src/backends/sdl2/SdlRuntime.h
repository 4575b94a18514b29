#pragma once

#include "engine/core/Result.h"

#include <cstdint>

namespace backends {

// Keeps SDL's core, SDL_image and SDL_ttf initialised while any holder lives. SDL's own
// subsystem counts do the sharing; video and audio are asked for by the parts that need them.
class SdlRuntime {
public:
    // subsystems: SDL_INIT_* flags beyond the core (0 for offscreen drawing).
    static engine::Result<SdlRuntime> Acquire(uint32_t subsystems = 0);

    SdlRuntime(SdlRuntime&& other) noexcept;
    SdlRuntime& operator=(SdlRuntime&& other) noexcept;
    SdlRuntime(SdlRuntime const&) = delete;
    SdlRuntime& operator=(SdlRuntime const&) = delete;
    ~SdlRuntime();

private:
    explicit SdlRuntime(uint32_t subsystems)
        : _subsystems(subsystems)
        , _held(true)
    {
    }
    void Release();

    uint32_t _subsystems = 0;
    bool _held = false;
};

} // namespace backends
