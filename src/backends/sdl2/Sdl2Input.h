#pragma once

#include "engine/core/Math.h"
#include "engine/input/Input.h"

#include <SDL_events.h>

namespace backends {

// SDL's key to the engine's; Escape and the Android back key are both the back key.
engine::Key KeyFromSdl(SDL_Keycode key, SDL_Scancode scancode);

// Queues an SDL event on the world's input: the left mouse button and motion as pointer
// events (SDL already gives them in logical units; the engine's y grows upwards), keys
// without their auto-repeat. False for events that are not input.
bool ForwardInputEvent(SDL_Event const& event, engine::Input& input, engine::Vec2 logicalSize);

} // namespace backends
