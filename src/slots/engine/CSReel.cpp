#include "slots/engine/CSReel.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/tween/Tweener.h"
#include "slots/engine/CSSymbol.h"
#include "slots/engine/CSSymbolTemplate.h"
#include "social/CSSoundManager.h"

#include <cmath>
#include <memory>

void CSReel::StartWithSize(engine::Vec2 tileSize, int idx)
{
    tile = tileSize;
    _column = idx;
    auto const percents = symbol ? symbol->Percents() : std::vector<CSSymbolPercent> {};
    _reelRandom = CSReelRandom(percents, symbolEnabled, _column);
    reelSize = { tile.x, tile.y * static_cast<float>(_count) };
    Rect().SetSize(reelSize);
    CreateSymbols();
}

void CSReel::CreateSymbols()
{
    _symbols.clear();
    if (!symbol)
        return;
    auto const cellTemplate = symbol->MakeTemplate();
    auto& random = GetWorld().Rng();
    for (int row = 0; row < _count; ++row) {
        auto& object = GetWorld().Instantiate(cellTemplate, &Owner());
        object.SetName("Symbol" + std::to_string(row));
        auto* cell = object.GetComponent<CSSymbol>();
        _symbols.emplace_back(cell);
        cell->StartWith(
            _reelRandom.SmartRandomSymbol(random), CSCell(_column, row), { 0, tile.y * 0.5f + tile.y * static_cast<float>(row), 0 });
    }
}

void CSReel::GenerateRandomSymbol(CSSymbol& cell)
{
    auto& random = GetWorld().Rng();
    cell.SetType(isSmartRandom ? _reelRandom.SmartRandomSymbol(random) : _reelRandom.RandomSymbol(random));
}

CSSymbol* CSReel::operator[](int row) const
{
    if (row < 0 || row >= static_cast<int>(_symbols.size()))
        return nullptr;
    return _symbols[static_cast<size_t>(row)].Get();
}

void CSReel::Set(int row, CSSymbol* cell)
{
    if (row >= 0 && row < static_cast<int>(_symbols.size()))
        _symbols[static_cast<size_t>(row)] = engine::Handle<CSSymbol>(cell);
}

std::string CSReel::GetIconForSymbolType(CSSymbolType type) const { return symbol ? symbol->GetIconForSymbolType(type) : std::string {}; }

void CSReel::Roll(float t, float& previous)
{
    float const minY = -0.5f * tile.y;
    float const maxY = 3.5f * tile.y;
    float const travel = tile.y * static_cast<float>(_count * kRollCount);
    int const lastRoll = _count * kRollCount - _count;
    float const pos = travel * t;
    int const rolls = tile.y > 0 ? static_cast<int>(pos / tile.y) : 0;
    float const d = pos - previous;
    auto& random = GetWorld().Rng();
    for (int i = 0; i < _count; ++i) {
        CSSymbol* cell = (*this)[i];
        if (!cell)
            continue;
        float y = cell->Rect().LocalPosition().y - d;
        // NOTE: a long frame may carry a cell past the bottom more than once; it wraps as
        // often as it passes, so every cell still ends where it started.
        while (!(y - minY > 0.01f)) {
            bool const weighted = isSmartRandom || (rolls > lastRoll && i < _count - 1);
            cell->SetType(weighted ? _reelRandom.SmartRandomSymbol(random) : _reelRandom.RandomSymbol(random));
            y = maxY + (y - minY);
            if (tile.y <= 0)
                break;
        }
        cell->Rect().SetLocalPositionY(y);
    }
    previous = pos;
}

engine::TaskId CSReel::Animate(std::function<void()> callback)
{
    float const duration = fastMode ? kFastRollSeconds : kRollSeconds;
    auto previous = std::make_shared<float>(0.0f);
    engine::Handle<CSReel> self(this);
    return GetWorld()
        .Tweens()
        .Value(0.0f, 1.0f, duration,
            [self, previous](float t) {
                if (auto* reel = self.Get())
                    reel->Roll(t, *previous);
            })
        .SetEase(engine::Ease::InOutSine)
        .SetDelay(kStaggerSeconds * static_cast<float>(_column))
        .SetTarget(this)
        .OnComplete([callback = std::move(callback)] {
            if (auto* sound = CSSoundManager::Instance())
                sound->Play("reel_stop");
            if (callback)
                callback();
        });
}
