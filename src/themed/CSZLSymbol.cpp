#include "themed/CSZLSymbol.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/ParticleEmitter.h"
#include "slots/engine/CSLine.h"
#include "slots/engine/CSPayline.h"

engine::SpritePtr CSZLSymbol::FrameForPayline(const CSPayline& payline) const
{
    if (paylineFrameTextures.empty())
        return {};
    size_t index = 0;
    if (payline.line && payline.line->number >= 1)
        index = static_cast<size_t>(payline.line->number - 1);
    if (index >= paylineFrameTextures.size())
        index = 0;
    return paylineFrameTextures[index];
}

void CSZLSymbol::AddParticle(const CSPayline& payline, float mult)
{
    CSSymbol::AddParticle(payline, mult);
    auto* particle = _particle.Get();
    if (!particle)
        return;
    if (auto frame = FrameForPayline(payline))
        for (auto* emitter : particle->GetComponentsInChildren<engine::ParticleEmitter>(true))
            emitter->sprite = frame;
}
