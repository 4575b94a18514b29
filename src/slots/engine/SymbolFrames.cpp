#include "slots/engine/SymbolFrames.h"

#include "engine/core/Log.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/tween/Tweener.h"
#include "engine/ui/Image.h"
#include "engine/ui/ParticleEmitter.h"
#include "slots/engine/CSSymbol.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

engine::TaskId AnimateFrames(CSSymbol& symbol, const CSAnimationData& animation, float multiplier, bool reverse)
{
    engine::Image* image = symbol.Picture();
    if (!image || animation.frames.empty())
        return {};
    auto& world = symbol.GetWorld();
    // Resolve the pictures once; the tween only swaps pointers.
    auto frames = std::make_shared<std::vector<engine::SpritePtr>>();
    for (auto const& name : animation.frames)
        frames->push_back(world.Sprites().Get(name));
    auto last = std::make_shared<int>(-1);
    engine::Handle<engine::Image> target(image);
    int const count = static_cast<int>(frames->size());
    return world.Tweens()
        .Value(0.0f, 1.0f, animation.duration * multiplier,
            [target, frames, last, count, reverse](float t) {
                float const u = reverse ? 1 - t : t;
                int const index = static_cast<int>(u * static_cast<float>(count - 1));
                if (index == *last)
                    return;
                *last = index;
                if (auto* picture = target.Get())
                    picture->SetSprite((*frames)[static_cast<size_t>(index)]);
            })
        .SetEase(engine::Ease::Linear)
        .SetTarget(image);
}

namespace {

// How many effects this run has started: each one's particles take their own seed from it.
struct EffectsCounter {
    uint64_t started = 0;
};

using engine::Color;
using engine::ParticleEmitter;

// One emitter of a preset, set up before the duration factor is applied.
struct EmitterRecipe {
    std::string name;
    std::string sprite;
    std::function<void(ParticleEmitter&)> setup;
};

void SparkleBurst(ParticleEmitter& e, Color core, Color edge)
{
    e.burstCount = 16;
    e.rate = 0;
    e.duration = 0.7f;
    e.lifetime = { 0.45f, 0.9f };
    e.speed = { 70, 190 };
    e.direction = 90;
    e.spread = 360;
    e.spawnRadius = 26;
    e.gravity = { 0, -90 };
    e.startSize = { 12, 26 };
    e.endSizeScale = 0.25f;
    e.startColor = core;
    e.endColor = edge.WithAlpha(0);
}

void StarTwinkle(ParticleEmitter& e, int count)
{
    e.burstCount = count;
    e.rate = 0;
    e.duration = 0.8f;
    e.lifetime = { 0.6f, 1.0f };
    e.speed = { 20, 70 };
    e.spread = 360;
    e.spawnRadius = 40;
    e.startSize = { 18, 34 };
    e.endSizeScale = 0.1f;
    e.startRotation = { 0, 90 };
    e.rotationSpeed = { -180, 180 };
    e.startColor = Color::White();
    e.endColor = Color::Rgb(0xFFE680, 0);
}

void CoinPop(ParticleEmitter& e, int count)
{
    e.burstCount = count;
    e.rate = 0;
    e.duration = 0.8f;
    e.lifetime = { 0.7f, 1.0f };
    e.speed = { 160, 280 };
    e.direction = 90;
    e.spread = 110;
    e.spawnRadius = 10;
    e.gravity = { 0, -520 };
    e.startSize = { 22, 30 };
    e.endSizeScale = 0.8f;
    e.startRotation = { 0, 360 };
    e.rotationSpeed = { -360, 360 };
    e.startColor = Color::White();
    e.endColor = Color::White().WithAlpha(0);
}

std::map<std::string, std::vector<EmitterRecipe>> const& Presets()
{
    static std::map<std::string, std::vector<EmitterRecipe>> const presets {
        // Egypt: gold dust and a few stars.
        { "egypt/particle_win",
            {
                { "Sparks", "ui/particle_spark", [](ParticleEmitter& e) { SparkleBurst(e, Color::Rgb(0xFFF4C0), Color::Rgb(0xFF9D1A)); } },
                { "Stars", "ui/particle_star", [](ParticleEmitter& e) { StarTwinkle(e, 5); } },
            } },
        // Seven Slots: coins jump out of the cell among white sparks.
        { "sevenslots/particle_win",
            {
                { "Sparks", "ui/particle_spark", [](ParticleEmitter& e) { SparkleBurst(e, Color::White(), Color::Rgb(0xFF4A6A)); } },
                { "Coins", "ui/particle_coin", [](ParticleEmitter& e) { CoinPop(e, 5); } },
            } },
        // Greece: white lightning sparks and stars.
        { "grece/particle_win",
            {
                { "Sparks", "ui/particle_spark", [](ParticleEmitter& e) { SparkleBurst(e, Color::White(), Color::Rgb(0x4FA8FF)); } },
                { "Stars", "ui/particle_star", [](ParticleEmitter& e) { StarTwinkle(e, 6); } },
            } },
        // Space: cyan and magenta sparks with twinkling stars.
        { "space/particle_win",
            {
                { "Sparks", "ui/particle_spark", [](ParticleEmitter& e) { SparkleBurst(e, Color::Rgb(0xB8FFFF), Color::Rgb(0xFF3EE0)); } },
                { "Stars", "ui/particle_star", [](ParticleEmitter& e) { StarTwinkle(e, 7); } },
            } },
        // Zombieland: green ghost-lights drifting up out of the cell.
        { "zombieland/particle_win",
            {
                { "Sparks", "ui/particle_spark",
                    [](ParticleEmitter& e) {
                        SparkleBurst(e, Color::Rgb(0xD8FF9A), Color::Rgb(0x2FE05A));
                        e.gravity = { 0, 60 };
                        e.speed = { 40, 120 };
                    } },
            } },
        // Windows: bursts of coloured light around the board while it is open.
        { "ui/fireworks",
            {
                { "Bursts", "ui/particle_firework",
                    [](ParticleEmitter& e) {
                        e.looping = true;
                        e.burstCount = 6;
                        e.rate = 7;
                        e.duration = 1;
                        e.lifetime = { 0.8f, 1.4f };
                        e.speed = { 10, 40 };
                        e.spread = 360;
                        e.spawnRadius = 420;
                        e.startSize = { 60, 140 };
                        e.endSizeScale = 1.6f;
                        e.startRotation = { 0, 360 };
                        e.startColor = Color::Rgb(0xFFE27A);
                        e.endColor = Color::Rgb(0xFF5AC8, 0);
                    } },
                { "Stars", "ui/particle_star",
                    [](ParticleEmitter& e) {
                        e.looping = true;
                        e.burstCount = 10;
                        e.rate = 14;
                        e.duration = 1;
                        e.lifetime = { 0.7f, 1.2f };
                        e.speed = { 20, 60 };
                        e.spread = 360;
                        e.spawnRadius = 380;
                        e.startSize = { 16, 32 };
                        e.endSizeScale = 0.1f;
                        e.rotationSpeed = { -120, 120 };
                        e.endColor = Color::Rgb(0xFFF0A0, 0);
                    } },
            } },
        // The big win: coins thrown up from below the board, falling back.
        { "ui/coin_fountain",
            {
                { "Coins", "ui/particle_coin",
                    [](ParticleEmitter& e) {
                        e.looping = true;
                        e.burstCount = 12;
                        e.rate = 26;
                        e.duration = 1;
                        e.lifetime = { 1.6f, 2.1f };
                        e.speed = { 620, 880 };
                        e.direction = 90;
                        e.spread = 70;
                        e.spawnRadius = 60;
                        e.gravity = { 0, -780 };
                        e.startSize = { 34, 52 };
                        e.endSizeScale = 0.9f;
                        e.startRotation = { 0, 360 };
                        e.rotationSpeed = { -420, 420 };
                        e.startColor = Color::White();
                        e.endColor = Color::White().WithAlpha(0.6f);
                    } },
                { "Sparks", "ui/particle_spark",
                    [](ParticleEmitter& e) {
                        e.looping = true;
                        e.rate = 18;
                        e.duration = 1;
                        e.lifetime = { 0.8f, 1.3f };
                        e.speed = { 300, 520 };
                        e.spread = 80;
                        e.gravity = { 0, -400 };
                        e.startSize = { 14, 26 };
                        e.endSizeScale = 0.2f;
                        e.startColor = Color::Rgb(0xFFF4C0);
                        e.endColor = Color::Rgb(0xFF9D1A, 0);
                    } },
            } },
    };
    return presets;
}

} // namespace

bool HasParticlePreset(std::string const& preset) { return Presets().contains(preset); }

engine::Handle<engine::GameObject> SpawnParticlePreset(
    engine::GameObject& parent, std::string const& preset, float durationFactor, engine::Vec2 localPosition)
{
    auto const& presets = Presets();
    auto it = presets.find(preset);
    if (it == presets.end()) {
        LOG_WARNING("No particle preset '", preset, "' (", parent.Path(), ")");
        return {};
    }
    auto& world = parent.GetWorld();
    auto& root = parent.CreateChild(preset);
    root.Rect().anchorMin = root.Rect().anchorMax = { 0.5f, 0.5f };
    root.Rect().pivot = { 0.5f, 0.5f };
    root.Rect().SetSize({ 0, 0 });
    root.Rect().anchoredPosition = localPosition;
    engine::Handle<engine::GameObject> handle(&root);
    auto alive = std::make_shared<int>(static_cast<int>(it->second.size()));
    for (auto const& recipe : it->second) {
        auto& object = root.CreateChild(recipe.name);
        auto& emitter = object.AddComponent<ParticleEmitter>();
        emitter.playOnAwake = false;
        emitter.sprite = world.Sprites().Get(recipe.sprite);
        // Seeded here, not from the world's source: effects never shift the reels' draws.
        emitter.seed = 0x9E3779B97F4A7C15ull * ++world.State().Get<EffectsCounter>().started;
        recipe.setup(emitter);
        emitter.duration *= durationFactor;
        emitter.lifetime.min *= durationFactor;
        emitter.lifetime.max *= durationFactor;
        emitter.onComplete = [handle, alive] {
            if (--*alive > 0)
                return;
            if (auto* done = handle.Get())
                done->GetWorld().Destroy(done);
        };
        emitter.Play();
    }
    return handle;
}

engine::Handle<engine::GameObject> SpawnWinParticle(engine::GameObject& cell, std::string const& preset, float durationFactor)
{
    // A symbol sits in its reel, the reel in the reels' object: the burst goes there, last,
    // so that the neighbouring reels do not cover it.
    engine::GameObject* layer = cell.Parent() && cell.Parent()->Parent() ? cell.Parent()->Parent() : &cell;
    auto handle = SpawnParticlePreset(cell, preset, durationFactor);
    if (auto* burst = handle.Get(); burst && layer != &cell)
        burst->SetParent(layer, true);
    return handle;
}
