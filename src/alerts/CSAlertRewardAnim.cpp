#include "alerts/CSAlertRewardAnim.h"

#include "ads/IRewardedAds.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/tween/Tweener.h"
#include "engine/ui/Text.h"
#include "online/CSGameDataAnalytics.h"
#include "player/CSGameManager.h"
#include "player/CSUtilities.h"

void CSAlertRewardAnim::OnDestroy()
{
    GetWorld().Tweens().Cancel(_countTween);
    CSAlert::OnDestroy();
}

void CSAlertRewardAnim::AppearWithReward(double reward, EarningType earningType, std::function<void()> callback)
{
    if (_busy && !_paid) {
        // Overwriting the reward of a window still queued or open would lose it.
        _waiting.push_back({ reward, earningType, std::move(callback) });
        return;
    }
    _reward = reward;
    type = earningType;
    Appear(std::move(callback));
}

void CSAlertRewardAnim::Appear(std::function<void()> callback)
{
    // A new reward: it has been neither shown, doubled nor paid.
    _busy = true;
    _shown = false;
    ++_showing;
    _paid = false;
    _doubled = false;
    _doubling = false;
    CSAlert::Appear(std::move(callback));
}

void CSAlertRewardAnim::Show()
{
    _busy = true;
    _shown = true;
    EnableShareButton(false);
    if (auto* label = rewardLabel.Get())
        label->SetText("");
    CSAlert::Show();
}

void CSAlertRewardAnim::ScaleActionCompleted()
{
    CSAlert::ScaleActionCompleted();
    if (_paid || IsClosing())
        return; // collected while opening: the label shows the sum already
    AnimateRewardCoins(0, _reward);
}

void CSAlertRewardAnim::AnimateRewardCoins(double from, double to)
{
    auto* label = rewardLabel.Get();
    if (!label)
        return;
    GetWorld().Tweens().Cancel(_countTween);
    _countTween = CSUtilities::LabelAction(*label, from, to, 1.0f, true, false);
}

void CSAlertRewardAnim::AddCoins()
{
    if (_paid)
        return;
    auto* bank = coinPanel.Get();
    if (!bank) {
        LOG_ERROR("Eror");
        return;
    }
    _paid = true;
    if (_reward > 0) {
        bank->Add(_reward, type, true);
        if (auto* stats = CSGameDataAnalytics::Instance())
            stats->BonusCoins(_reward);
    }
}

void CSAlertRewardAnim::OnCollect()
{
    if (IsClosing() || !active())
        return;
    AddCoins();
    // Collected during the count: the label jumps to what was paid.
    GetWorld().Tweens().Cancel(_countTween);
    _countTween = {};
    if (auto* label = rewardLabel.Get())
        label->SetText(CSUtilities::LabelText(static_cast<float>(_reward), true, false));
    CSAlert::OnCollect();
    if (auto* manager = CSGameManager::Instance(); manager && manager->isTestGame)
        if (auto* stats = CSGameDataAnalytics::Instance())
            stats->StartAutoSpin();
}

double CSAlertRewardAnim::Unpaid() const
{
    double owed = _busy && !_paid ? _reward : 0;
    for (auto const& waiting : _waiting)
        owed += waiting.reward;
    return owed;
}

void CSAlertRewardAnim::PayUnpaid()
{
    if (_busy && !_paid)
        AddCoins();
    auto waiting = std::move(_waiting);
    _waiting.clear();
    auto* bank = coinPanel.Get();
    for (auto const& next : waiting)
        if (bank && next.reward > 0)
            bank->Add(next.reward, next.type, false);
}

void CSAlertRewardAnim::Disappear(std::function<void()> callback)
{
    if (IsClosing())
        return;
    // Closed by some other way than collect (a close button, a timer): still pays, once.
    if (_shown && !_paid)
        AddCoins();
    engine::Handle<CSAlertRewardAnim> self(this);
    unsigned const showing = _showing;
    CSAlert::Disappear([self, showing, callback = std::move(callback)] {
        if (callback)
            callback();
        auto* window = self.Get();
        if (!window || window->_showing != showing)
            return;
        window->_busy = false;
        window->_shown = false;
        if (!window->_waiting.empty()) {
            Waiting next = std::move(window->_waiting.front());
            window->_waiting.pop_front();
            window->AppearWithReward(next.reward, next.type, std::move(next.callback));
        }
    });
}

void CSAlertRewardAnim::OnDouble()
{
    if (_paid || _doubled || _doubling || IsClosing() || !active())
        return;
    auto* ads = IRewardedAds::Current();
    if (!ads) {
        LOG_WARNING("No rewarded advertisements in this build");
        return;
    }
    _doubling = true;
    engine::Handle<CSAlertRewardAnim> self(this);
    unsigned const showing = _showing;
    ads->ShowAds(CSAdReason::Double, [self, showing] {
        auto* window = self.Get();
        if (!window || window->_showing != showing)
            return;
        window->_doubling = false;
        // Collected or closed while the advertisement ran: the reward is settled already.
        if (window->_paid || window->IsClosing() || !window->active())
            return;
        window->_doubled = true;
        window->AnimateRewardCoins(window->_reward, 2 * window->_reward);
        window->_reward *= 2;
        window->EnableShareButton(true);
    });
}

void CSAlertRewardAnim::EnableShareButton(bool value)
{
    auto* b = _board.Get();
    if (!b)
        return;
    auto* share = b->Find("Layout/Share");
    auto* doubleButton = b->Find("Layout/Double");
    if (share && doubleButton) {
        share->SetActive(value);
        doubleButton->SetActive(!value);
    }
}
