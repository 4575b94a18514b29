#include "bonus/CSLFBGAlertBoard.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "slots/engine/MultiplierText.h"

void CSLFBGAlertBoard::Awake()
{
    SetMultiplier(_multiplier);
    SetFreeSpins(_freeSpins);
    SetExpandWild(_expandWild);
}

void CSLFBGAlertBoard::SetMultiplier(int value)
{
    _multiplier = value;
    if (auto* object = multiplierObject.Get())
        object->SetActive(value > 0);
    if (auto* label = multiplierLabel.Get())
        label->SetText(MultiplierText(value));
}

void CSLFBGAlertBoard::SetFreeSpins(int value)
{
    _freeSpins = value;
    if (auto* object = freeSpinsObject.Get())
        object->SetActive(value > 0);
    if (auto* label = freeSpinsLabel.Get())
        label->SetText(std::to_string(value));
}

void CSLFBGAlertBoard::SetExpandWild(bool value)
{
    _expandWild = value;
    if (auto* object = expandWildObject.Get())
        object->SetActive(value);
}
