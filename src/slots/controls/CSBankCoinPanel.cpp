#include "slots/controls/CSBankCoinPanel.h"

#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "engine/tween/Tweener.h"
#include "engine/ui/Text.h"
#include "online/CSAnalytics.h"
#include "player/CSGameSettings.h"
#include "player/CSUtilities.h"
#include "social/CSSoundManager.h"

#include <cmath>

void CSBankCoinPanel::Awake()
{
    auto* settings = CSGameSettings::Instance();
    _bank = settings ? settings->coins() : 0;
    ShowLabel(_bank);
}

void CSBankCoinPanel::Start()
{
    // A win the last run showed but did not live to pay (the game was killed) is paid by the
    // first balance display of this run.
    auto* settings = CSGameSettings::Instance();
    if (!settings)
        return;
    CSGameSettings::SaveBatch batch;
    if (double const owed = settings->TakeUnpaidWin(); owed > 0) {
        LOG_INFO("A win of ", owed, " left unpaid when the game last stopped is paid now");
        Add(owed, EarningType::Spined, false);
    }
}

void CSBankCoinPanel::OnDestroy() { GetWorld().Tweens().Cancel(_labelTween); }

std::string CSBankCoinPanel::Format(double value) const
{
    return formatText ? CSUtilities::FormatNumber(value) : CSUtilities::FormatNumberWithSpaces(value);
}

void CSBankCoinPanel::ShowLabel(double value)
{
    if (auto* label = text.Get())
        label->SetText(Format(value));
}

void CSBankCoinPanel::SetBank(double value)
{
    ShowLabel(value);
    _bank = value;
    ValueChanged();
}

void CSBankCoinPanel::Refresh()
{
    if (auto* settings = CSGameSettings::Instance()) {
        _bank = settings->coins();
        ShowLabel(_bank);
        bankValueChanged.Invoke(*this);
    }
}

void CSBankCoinPanel::Add(double coins, EarningType type, bool animate)
{
    CSAnalytics::EarnCoins(coins, type);
    if (auto* settings = CSGameSettings::Instance())
        settings->SaveCoinsToList(coins, type);
    LOG_DEBUG("Add coins to list ", EarningTypeName(type), " ", coins);
    if (animate)
        AddWithAnimation(coins, 1.0f);
    else
        SetBank(_bank + coins);
}

void CSBankCoinPanel::Add(double coins, EarningType type, engine::GameObject* origin)
{
    CSAnalytics::EarnCoins(coins, type);
    if (auto* settings = CSGameSettings::Instance())
        settings->SaveCoinsToList(coins, type);
    LOG_DEBUG("Add coins to list ", EarningTypeName(type), " ", coins);
    AddWithAnimation(coins, AddParticle(origin));
}

float CSBankCoinPanel::AddParticle(engine::GameObject*)
{
    // FIXME: the flying-coin burst comes with the particle presets; the count still runs.
    return 1.0f;
}

void CSBankCoinPanel::AddWithAnimation(double value, float duration)
{
    if (auto* sound = CSSoundManager::Instance())
        sound->Play("slot_coins");
    double const from = _bank;
    _bank += value;
    ValueChanged();
    // The label counts towards what the service kept (a doubled gain counts to the double).
    double const to = _bank;
    auto& tweens = GetWorld().Tweens();
    tweens.Cancel(_labelTween);
    engine::Handle<CSBankCoinPanel> self(this);
    _labelTween = tweens
                      .Value(from, to, duration,
                          [self](double v) {
                              if (auto* panel = self.Get())
                                  panel->ShowLabel(std::round(v));
                          })
                      .SetTarget(this)
                      .SetEase(engine::Ease::OutCubic)
                      .OnComplete([self, to] {
                          if (auto* panel = self.Get()) {
                              panel->ShowLabel(to);
                              panel->_labelTween = {};
                          }
                      });
}

void CSBankCoinPanel::ValueChanged()
{
    if (auto* settings = CSGameSettings::Instance()) {
        settings->SetCoins(_bank);
        _bank = settings->coins();
    }
    if (!GetWorld().Tweens().IsActive(_labelTween))
        ShowLabel(_bank);
    bankValueChanged.Invoke(*this);
}
