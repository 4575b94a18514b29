#include "bonus/CSLFBGAlertBoard.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "slots/engine/MultiplierText.h"

#include <vector>

void CSLFBGAlertBoard::Awake()
{
    SetMultiplier(_multiplier);
    SetFreeSpins(_freeSpins);
    SetExpandWild(_expandWild);
    SetCoins(_coins);
}

void CSLFBGAlertBoard::SetMultiplier(int value)
{
    _multiplier = value;
    if (auto* object = multiplierObject.Get())
        object->SetActive(value > 0);
    if (auto* label = multiplierLabel.Get())
        label->SetText(MultiplierText(value));
    Arrange();
}

void CSLFBGAlertBoard::SetFreeSpins(int value)
{
    _freeSpins = value;
    if (auto* object = freeSpinsObject.Get())
        object->SetActive(value > 0);
    if (auto* label = freeSpinsLabel.Get())
        label->SetText(std::to_string(value));
    Arrange();
}

void CSLFBGAlertBoard::SetExpandWild(bool value)
{
    _expandWild = value;
    if (auto* object = expandWildObject.Get())
        object->SetActive(value);
    Arrange();
}

void CSLFBGAlertBoard::SetCoins(double value)
{
    _coins = value;
    if (auto* object = coinsObject.Get())
        object->SetActive(value > 0);
    Arrange();
}

void CSLFBGAlertBoard::Arrange()
{
    std::vector<engine::GameObject*> shown;
    for (auto* object : { freeSpinsObject.Get(), multiplierObject.Get(), expandWildObject.Get() })
        if (object && object->ActiveSelf())
            shown.push_back(object);
    auto* coinsRow = coinsObject.Get();
    bool const solo = !coinsRow || !coinsRow->ActiveSelf();
    float const scale = solo ? soloScale : 1.0f;
    float const step = spacing * scale;
    float x = -step * (static_cast<float>(shown.size()) - 1) / 2;
    for (auto* object : shown) {
        object->Rect().anchoredPosition = { x, solo ? soloRowY : rowY };
        object->Rect().localScale = { scale, scale };
        x += step;
    }
}
