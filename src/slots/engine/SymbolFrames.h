#pragma once

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/scene/Forward.h"
#include "engine/time/TaskId.h"
#include "slots/engine/CSAnimationData.h"

#include <string>

class CSSymbol;

namespace engine {
class ParticleEmitter;
}

// Plays a frame animation on the symbol's picture (frames over duration × multiplier seconds,
// the picture changing only when the frame index changes). The tween ends with the symbol.
engine::TaskId AnimateFrames(CSSymbol& symbol, const CSAnimationData& animation, float multiplier, bool reverse);

// The particle effects by preset name (the machines' "egypt/particle_win",
// "sevenslots/particle_win", the windows' "ui/fireworks", "ui/coin_fountain"), as
// data/particles.json tunes them (engine::ParticlePresets). A preset is one
// object holding one emitter per kind of particle. Every emitter's duration and both ends of
// its particles' lifetime are multiplied by durationFactor.
bool HasParticlePreset(std::string const& preset);

// Makes the preset's object under parent at that local position and plays it; it destroys
// itself once its particles are gone (a looping preset lives until destroyed). An unknown
// preset is logged and gives an empty handle.
engine::Handle<engine::GameObject> SpawnParticlePreset(
    engine::GameObject& parent, std::string const& preset, float durationFactor, engine::Vec2 localPosition = {});

// The burst of a winning symbol at its cell, drawn above every reel (under the reels' object,
// which clips it to the board).
engine::Handle<engine::GameObject> SpawnWinParticle(engine::GameObject& cell, std::string const& preset, float durationFactor);
