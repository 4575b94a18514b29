#include "slots/engine/SymbolFrames.h"

#include "engine/render/SpriteLibrary.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/tween/Tweener.h"
#include "engine/ui/Image.h"
#include "slots/engine/CSSymbol.h"

#include <memory>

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
        .Value(0.0f, 1.0f, animation.duration * multiplier, [target, frames, last, count, reverse](float t) {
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

engine::Handle<engine::GameObject> SpawnWinParticle(engine::GameObject& cell, std::string const& preset, float durationFactor)
{
    // FIXME: particle presets arrive with the line presentation; until then wins show no burst.
    (void)cell;
    (void)preset;
    (void)durationFactor;
    return {};
}
