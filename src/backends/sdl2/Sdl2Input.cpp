#include "backends/sdl2/Sdl2Input.h"

namespace backends {

namespace {

// The centre of the logical pixel SDL reports, in the engine's y-up coordinates.
engine::Vec2 ToWorld(int x, int y, engine::Vec2 logicalSize)
{
    return { static_cast<float>(x) + 0.5f, logicalSize.y - (static_cast<float>(y) + 0.5f) };
}

} // namespace

engine::Key KeyFromSdl(SDL_Keycode key, SDL_Scancode scancode)
{
    if (scancode == SDL_SCANCODE_AC_BACK)
        return engine::Key::Escape;
    switch (key) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return engine::Key::Escape;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return engine::Key::Enter;
    case SDLK_SPACE: return engine::Key::Space;
    case SDLK_BACKSPACE: return engine::Key::Backspace;
    case SDLK_TAB: return engine::Key::Tab;
    case SDLK_LEFT: return engine::Key::Left;
    case SDLK_RIGHT: return engine::Key::Right;
    case SDLK_UP: return engine::Key::Up;
    case SDLK_DOWN: return engine::Key::Down;
    case SDLK_F1: return engine::Key::F1;
    case SDLK_F2: return engine::Key::F2;
    case SDLK_F3: return engine::Key::F3;
    case SDLK_F4: return engine::Key::F4;
    case SDLK_F5: return engine::Key::F5;
    case SDLK_F10: return engine::Key::F10;
    case SDLK_F11: return engine::Key::F11;
    case SDLK_F12: return engine::Key::F12;
    case SDLK_a: return engine::Key::A;
    case SDLK_d: return engine::Key::D;
    case SDLK_m: return engine::Key::M;
    case SDLK_p: return engine::Key::P;
    case SDLK_s: return engine::Key::S;
    default: return engine::Key::Unknown;
    }
}

bool ForwardInputEvent(SDL_Event const& event, engine::Input& input, engine::Vec2 logicalSize)
{
    using Action = engine::Input::PointerAction;
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (event.button.button != SDL_BUTTON_LEFT)
            return true;
        input.QueuePointer(
            event.type == SDL_MOUSEBUTTONDOWN ? Action::Down : Action::Up, ToWorld(event.button.x, event.button.y, logicalSize));
        return true;
    case SDL_MOUSEMOTION: input.QueuePointer(Action::Move, ToWorld(event.motion.x, event.motion.y, logicalSize)); return true;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        if (event.key.repeat)
            return true;
        engine::Key const key = KeyFromSdl(event.key.keysym.sym, event.key.keysym.scancode);
        if (key != engine::Key::Unknown)
            input.QueueKey(key, event.type == SDL_KEYDOWN);
        return true;
    }
    default: return false;
    }
}

} // namespace backends
