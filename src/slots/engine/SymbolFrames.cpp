#include "slots/engine/SymbolFrames.h"

#include "engine/core/Log.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/tween/Tweener.h"
#include "engine/ui/Image.h"
#include "engine/ui/ParticleEmitter.h"
#include "engine/ui/ParticlePresets.h"
#include "slots/engine/CSSymbol.h"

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

} // namespace

bool HasParticlePreset(std::string const& preset) { return engine::ParticlePresets::Find(preset).has_value(); }

engine::Handle<engine::GameObject> SpawnParticlePreset(
    engine::GameObject& parent, std::string const& preset, float durationFactor, engine::Vec2 localPosition)
{
    auto const recipes = engine::ParticlePresets::Find(preset);
    if (!recipes) {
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
    auto alive = std::make_shared<int>(static_cast<int>(recipes->size()));
    for (auto const& recipe : *recipes) {
        auto& object = root.CreateChild(recipe.name);
        auto& emitter = object.AddComponent<engine::ParticleEmitter>();
        emitter.playOnAwake = false;
        emitter.sprite = world.Sprites().Get(recipe.sprite);
        // Seeded here, not from the world's source: effects never shift the reels' draws.
        emitter.seed = 0x9E3779B97F4A7C15ull * ++world.State().Get<EffectsCounter>().started;
        recipe.tuning.ApplyTo(emitter);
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
