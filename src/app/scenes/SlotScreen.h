#pragma once

#include "engine/scene/Forward.h"

#include <memory>

struct MachineDefinition;
struct GameContent;

// Builds a machine's screen from its definition: background and reels, the top panel
// (balance, experience, level, store, lobby), the bottom panel of the machine's kind, the
// line presentation and the windows. One builder for every machine.
namespace scenes {

void BuildSlotScreen(engine::Scene& scene, std::shared_ptr<const MachineDefinition> machine, GameContent const& content);

} // namespace scenes
