#pragma once

#include "engine/core/Object.h"
#include "engine/scene/Forward.h"
#include "engine/time/TaskId.h"
#include "slots/engine/CSAnimationData.h"

#include <string>

class CSSymbol;

// Plays a frame animation on the symbol's picture (frames over duration × multiplier seconds,
// the picture changing only when the frame index changes). The tween ends with the symbol.
engine::TaskId AnimateFrames(CSSymbol& symbol, const CSAnimationData& animation, float multiplier, bool reverse);

// The burst of a winning symbol, by the particle preset's name; lives as a child of the cell
// and destroys itself when its particles are gone.
engine::Handle<engine::GameObject> SpawnWinParticle(engine::GameObject& cell, std::string const& preset, float durationFactor);
