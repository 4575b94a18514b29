#pragma once

#include "app/AppOptions.h"

// Runs the game with the parsed options: the world, its scenes, the chosen backend.
namespace app {

int RunGame(AppOptions const& options);

} // namespace app
