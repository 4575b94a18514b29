#pragma once

#include "engine/scene/Forward.h"

struct GameContent;

namespace scenes {

// The lobby: the game's title, the player's balance and level, and a tile per machine in order
// of opening level (locked below it).
void BuildLobby(engine::Scene& scene, GameContent const& content);
// The start scene: the persistent services, a splash, and the loader that opens the lobby.
void BuildStart(engine::Scene& scene, GameContent const& content);

} // namespace scenes
