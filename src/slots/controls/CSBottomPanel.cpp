#include "slots/controls/CSBottomPanel.h"

#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "engine/tween/Tweener.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "online/CSGameBackData.h"
#include "player/CSGameSettings.h"
#include "player/CSUtilities.h"
#include "slots/controls/CSBankCoinPanel.h"
#include "slots/controls/CSExperiencePanel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

int Power10(int exponent)
{
    int value = 1;
    for (int i = 0; i < exponent; ++i)
        value *= 10;
    return value;
}

// The log's plain number.
std::string Whole(double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.0f", value);
    return buffer;
}

} // namespace

void CSBottomPanel::Awake()
{
    for (auto* button : Owner().GetComponentsInChildren<engine::Button>(true))
        _buttons.emplace_back(button);
    if (auto* settings = CSGameSettings::Instance())
        if (auto const& back = settings->currentDataBack(); back && back->minBet != 0)
            minBet = back->minBet;
}

void CSBottomPanel::Start() { Loaded(); }

void CSBottomPanel::OnDestroy()
{
    GetWorld().Tweens().Cancel(_betTween);
    GetWorld().Tweens().Cancel(_winTween);
}

void CSBottomPanel::AnimateLabel(engine::Handle<engine::Text> const& label, engine::TaskId& tween, double from, double to)
{
    auto& tweens = GetWorld().Tweens();
    tweens.Cancel(tween);
    tween = {};
    auto* text = label.Get();
    if (!text)
        return;
    if (to > 1000000) {
        text->SetText(CSUtilities::FormatNumber(to));
        return;
    }
    engine::Handle<engine::Text> target = label;
    tween = tweens
                .Value(from, to, 0.2f,
                    [target](double v) {
                        if (auto* t = target.Get())
                            t->SetText(CSUtilities::FormatNumberWithSpaces(v));
                    })
                .SetEase(engine::Ease::Linear)
                .SetTarget(text);
}

void CSBottomPanel::SetTotalBet(double value)
{
    if (value != _totalBet)
        AnimateLabel(betLabel, _betTween, _totalBet, value);
    _totalBet = value;
}

void CSBottomPanel::SetWin(double value)
{
    _win = value;
    WinAmount(value);
    if (value == 0)
        if (auto* label = winLabel.Get())
            label->SetText("0");
    AnimateLabel(winLabel, _winTween, 0, value);
}

void CSBottomPanel::SetWinLabel(double value)
{
    if (value == 0)
        if (auto* label = winLabel.Get())
            label->SetText("0");
    AnimateLabel(winLabel, _winTween, 0, value);
}

int CSBottomPanel::Normalise(int value) const
{
    if (value <= 0)
        return 1;
    if (value % 10 == 0)
        return value > _step ? value + 1 : value - 1;
    return value;
}

void CSBottomPanel::SetStep(int value) { _step = Normalise(value); }

int CSBottomPanel::maxStep() const
{
    auto* settings = CSGameSettings::Instance();
    int const level = settings ? settings->level() : 1;
    return level + _step / 10 + 9;
}

double CSBottomPanel::addBetStep()
{
    currentBet = minBet * Power10(_step / 10);
    return currentBet;
}

void CSBottomPanel::SetEnableSpin(bool value)
{
    if (value == _enableSpin)
        return;
    _enableSpin = value;
    if (auto* button = spinButton.Get())
        button->SetInteractable(value);
}

bool CSBottomPanel::CanSpin() const
{
    auto* bank = coins.Get();
    return bank && bank->bank() >= _totalBet;
}

void CSBottomPanel::Loaded() { UpdateBet(_step); }

void CSBottomPanel::LogStep(int val)
{
    // NOTE: the step's bet is worked out here whatever the log level: a log line that is not
    // written must not leave the bet of the previous step.
    double const bet = addBetStep();
    LOG_INFO("Bet Step: ", Whole(bet), " ; Step : ", val % 10);
}

void CSBottomPanel::UpdateBet(int val)
{
    LogStep(val);
    SetTotalBet(currentBet * (val % 10));
    auto* bank = coins.Get();
    double const balance = bank ? bank->bank() : 0;
    if (balance < _totalBet && _step >= 2)
        FindMaxBetForStep(val, static_cast<int>(std::log10(static_cast<double>(val))));
}

void CSBottomPanel::FindMaxBetForStep(int val, int searchRank)
{
    // Digit by digit from the highest decimal position: step down while the bet is too high,
    // then try the next lower position upwards. Ends on the highest affordable step, or 1.
    for (int guard = 0; guard < 1000; ++guard) {
        LogStep(val);
        SetTotalBet(currentBet * (val % 10));
        auto* bank = coins.Get();
        double const balance = bank ? bank->bank() : 0;
        if (balance >= _totalBet || _step <= 1) {
            if (searchRank <= 0)
                return;
            SetStep(_step + Power10(searchRank));
            val = _step;
            --searchRank;
            continue;
        }
        SetStep(_step - Power10(searchRank));
        val = _step;
    }
    LOG_ERROR("FindMaxBetForStep did not settle at step ", _step);
}

void CSBottomPanel::OnChangeMultipiler(int val)
{
    if (_betLocked) {
        LOG_INFO("The bet stays as it is until the free games or the bonus game end");
        return;
    }
    int s = std::clamp(_step + val, 1, maxStep());
    s = Normalise(s);
    _step = s;
    UpdateBet(s);
}

void CSBottomPanel::OnBetMax()
{
    if (_betLocked) {
        LOG_INFO("The bet stays as it is until the free games or the bonus game end");
        return;
    }
    int const s = Normalise(maxStep());
    _step = s;
    UpdateBet(s);
}

void CSBottomPanel::WinAmount(double value)
{
    if (value > 0) {
        // NOTE: paid now, so it is no longer held: the next spin must not pay it again (and
        // the save the payment makes must not find it still held).
        _win = 0;
        if (auto* bank = coins.Get())
            bank->Add(value, EarningType::Spined, true);
    }
}

void CSBottomPanel::AddXP()
{
    if (auto* bar = xp.Get())
        bar->AddValue(_totalBet, betLabel ? &betLabel->Owner() : nullptr);
}

void CSBottomPanel::SetEnable(bool value)
{
    if (value == _enable)
        return;
    _enable = value;
    ApplyInteractable();
}

void CSBottomPanel::SetBetLocked(bool value)
{
    if (value == _betLocked)
        return;
    _betLocked = value;
    ApplyInteractable();
}

void CSBottomPanel::ApplyInteractable()
{
    for (auto const& handle : _buttons) {
        auto* button = handle.Get();
        if (!button || button->Owner().CompareTag("GambleButton"))
            continue;
        if (button == spinButton.Get()) {
            button->SetInteractable(_enable && _enableSpin);
            continue;
        }
        bool const bet = button->Owner().CompareTag(kBetButtonTag);
        button->SetInteractable(_enable && !(bet && _betLocked));
    }
}

void CSBottomPanel::RestoreBet(int step, double bet)
{
    _step = Normalise(step);
    addBetStep();
    SetTotalBet(bet);
}
