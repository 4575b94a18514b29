#include "slots/engine/CSSymbol.h"

#include "engine/core/Log.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/scene/World.h"
#include "engine/tween/Tweener.h"
#include "engine/ui/Image.h"
#include "slots/engine/CSPayline.h"
#include "slots/engine/CSSymbolTemplate.h"
#include "slots/engine/SymbolFrames.h"

namespace {
const CSRule kNoRule {};
}

void CSSymbol::Awake()
{
    Rect().SetSize({ 100, 100 });
    dictionaryData.clear();
    if (!symbolTemplate)
        return;
    for (auto const& entry : symbolTemplate->data) {
        if (dictionaryData.contains(entry.type)) {
            LOG_ERROR("Symbol data for ", SymbolTypeName(entry.type), " appears twice in ", Owner().Path());
            continue;
        }
        dictionaryData[entry.type] = &entry;
    }
}

void CSSymbol::OnDestroy()
{
    GetWorld().Tweens().Cancel(_animationId);
    DestroyParticle();
}

engine::Image* CSSymbol::Picture() const { return GetComponent<engine::Image>(); }

void CSSymbol::StartWith(CSSymbolType symbolType, CSCell symbolCell, engine::Vec3 position)
{
    cell = symbolCell;
    Rect().SetLocalPosition(position);
    SetType(symbolType);
}

void CSSymbol::SetType(CSSymbolType t)
{
    engine::Image* image = Picture();
    if (t == CSSymbolType::SymbolNone) {
        if (image) {
            image->SetSprite(engine::SpritePtr {});
            image->SetEnabled(false);
        }
        Rect().SetSize({ 0, 0 });
        return;
    }
    type = t;
    Rect().pivot = { 0.5f, 0.5f };
    replacement.Reset();
    auto it = dictionaryData.find(t);
    if (it == dictionaryData.end()) {
        // Content must give data for every kind its weights can draw.
        LOG_ERROR("No symbol data for ", SymbolTypeName(t), " on ", Owner().Path());
        curr = nullptr;
        return;
    }
    curr = it->second;
    if (image) {
        image->SetEnabled(true);
        auto& known = _sprites[static_cast<size_t>(ToIndex(t))];
        if (known.data != curr || !known.sprite) {
            known.data = curr;
            known.sprite = GetWorld().Sprites().Get(curr->sprite);
        }
        image->SetSprite(known.sprite);
        image->SetNativeSize();
    }
}

const CSRule& CSSymbol::Rule() const { return curr ? curr->rule : kNoRule; }

std::string CSSymbol::GetIconForSymbolType(CSSymbolType t) const
{
    return symbolTemplate ? symbolTemplate->GetIconForSymbolType(t) : std::string {};
}

void CSSymbol::AddParticle(const CSPayline&, float mult)
{
    if (!curr || curr->particle.empty())
        return;
    DestroyParticle();
    _particle = SpawnWinParticle(Owner(), curr->particle, mult);
}

void CSSymbol::DestroyParticle()
{
    if (auto* particle = _particle.Get())
        GetWorld().Destroy(particle);
    _particle.Reset();
}

void CSSymbol::StartAnimation(const CSPayline& payline, float multiplier)
{
    GetWorld().Tweens().Cancel(_animationId);
    if (auto* cover = replacement.Get()) {
        if (cover->symbolTemplate && cover->symbolTemplate->wildExpandStay)
            _animationId = AnimateFrames(*cover, cover->symbolTemplate->wildExpandStay->animationData, multiplier, false);
        return;
    }
    if (curr)
        _animationId = AnimateFrames(*this, curr->animationData, multiplier, false);
    AddParticle(payline, multiplier);
}

void CSSymbol::StopAnimation()
{
    GetWorld().Tweens().Cancel(_animationId);
    _animationId = {};
    // Back to the still picture the cell shows between wins.
    if (curr && !replacement)
        if (auto* image = Picture())
            image->SetSprite(curr->sprite);
}
