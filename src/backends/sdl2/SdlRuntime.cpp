#include "backends/sdl2/SdlRuntime.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

namespace backends {

engine::Result<SdlRuntime> SdlRuntime::Acquire(uint32_t subsystems)
{
    // SDL_Init(0) only sets up the core (timers, hints, events need no more for offscreen use).
    if (SDL_InitSubSystem(subsystems) != 0)
        return engine::Error::Make(std::string("SDL could not start: ") + SDL_GetError());
    if (TTF_Init() != 0) {
        SDL_QuitSubSystem(subsystems);
        return engine::Error::Make(std::string("SDL_ttf could not start: ") + TTF_GetError());
    }
    // NOTE: IMG_Init is not counted; it is only ever called, never undone, so two holders
    // cannot unload the PNG loader under each other. IMG_Load works for PNG either way.
    IMG_Init(IMG_INIT_PNG);
    return SdlRuntime(subsystems);
}

SdlRuntime::SdlRuntime(SdlRuntime&& other) noexcept
    : _subsystems(other._subsystems)
    , _held(other._held)
{
    other._held = false;
}

SdlRuntime& SdlRuntime::operator=(SdlRuntime&& other) noexcept
{
    if (this != &other) {
        Release();
        _subsystems = other._subsystems;
        _held = other._held;
        other._held = false;
    }
    return *this;
}

SdlRuntime::~SdlRuntime() { Release(); }

void SdlRuntime::Release()
{
    if (!_held)
        return;
    _held = false;
    TTF_Quit();
    SDL_QuitSubSystem(_subsystems);
}

} // namespace backends
