#include "slots/engine/CSFreeGamePanel.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "player/CSUtilities.h"
#include "slots/engine/MultiplierText.h"

void CSFreeGamePanel::SetFreeSpins(int value)
{
    if (value == _freeSpins)
        return;
    _freeSpins = value;
    SetFreeSpinEnable(true);
    if (auto* label = freeSpinsLabel.Get())
        label->SetText(std::to_string(value));
}

void CSFreeGamePanel::SetFreeSpinEnable(bool value)
{
    if (value == _freeSpinEnable)
        return;
    _freeSpinEnable = value;
    if (auto* object = container.Get())
        object->SetActive(value);
}

void CSFreeGamePanel::SetWinValue(double value)
{
    _win = value;
    if (auto* label = winLabel.Get())
        label->SetText(CSUtilities::FormatNumber(value));
}

void CSZLFreeGamePanel::SetMultiplier(int value)
{
    _multiplier = value;
    if (auto* label = multiplierLabel.Get())
        label->SetText(MultiplierText(value));
}

void CSZLFreeGamePanel::SetMuliplierEnable(bool value)
{
    _muliplierEnable = value;
    if (auto* object = multiplierContainer.Get())
        object->SetActive(value);
}

void CSZLFreeGamePanel::SetWin(double value)
{
    if (_multiplier > 1)
        SetWinValue(_win + _multiplier * value);
    else
        CSFreeGamePanel::SetWin(value);
}

void CSLFFreeGamePanel::SetTotalBet(double value)
{
    if (value == _totalBet)
        return;
    _totalBet = value;
    if (auto* label = totalBetLabel.Get())
        label->SetText(CSUtilities::FormatNumber(value));
}

void CSLFFreeGamePanel::Prepare(int freeSpins, double bet, int multiplier)
{
    SetTotalBet(bet);
    SetMultiplier(multiplier);
    SetFreeSpins(freeSpins);
}
