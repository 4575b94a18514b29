#pragma once

#include "engine/core/Math.h"
#include "engine/core/Result.h"
#include "engine/ui/ParticleEmitter.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class JsonNode;

// The tuning of one emitter, as a preset gives it; a field left out keeps the emitter's own
// default.
struct ParticleTuning {
    int burstCount = 0;
    float rate = 10;
    float duration = 1;
    bool looping = false;
    FloatRange lifetime { 1, 1 };
    FloatRange speed { 100, 100 };
    float direction = 90;
    float spread = 30;
    float spawnRadius = 0;
    Vec2 gravity { 0, 0 };
    FloatRange startSize { 16, 16 };
    float endSizeScale = 1;
    Color startColor = Color::White();
    Color endColor = Color::White().WithAlpha(0);
    FloatRange startRotation { 0, 0 };
    FloatRange rotationSpeed { 0, 0 };

    void ApplyTo(ParticleEmitter& emitter) const;
};

// One emitter of a preset: the child object's name, its sprite and its tuning.
struct ParticleRecipe {
    std::string name;
    std::string sprite;
    ParticleTuning tuning;
};

// The process-wide registry of named particle effects ("egypt/particle_win", "ui/fireworks").
// The engine has none of its own: the game loads its effects (data/particles.json) at
// start-up. Lookups are safe from any thread.
class ParticlePresets {
public:
    static std::optional<std::vector<ParticleRecipe>> Find(std::string_view name);
    static void Register(std::string name, std::vector<ParticleRecipe> recipes);

    // { "presets": { "egypt/particle_win": [ { "name": "Sparks", "sprite": "ui/particle_spark",
    // "burstCount": 16, "lifetime": [0.45, 0.9], "startColor": "#FFF4C0", ... } ] } }
    static Result<std::vector<std::pair<std::string, std::vector<ParticleRecipe>>>> Parse(JsonNode const& root);
    // Registers every preset of the file (replacing those of the same name).
    static Result<void> LoadFile(std::filesystem::path const& file);
};

} // namespace engine
