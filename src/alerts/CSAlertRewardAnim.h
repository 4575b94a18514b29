#pragma once

#include "alerts/CSAlert.h"
#include "engine/scene/Ref.h"
#include "shared/EarningType.h"
#include "slots/controls/ICoinBank.h"
#include "slots/engine/SlotWindows.h"

#include <deque>

namespace engine {
class Text;
}

// A window with a coin reward: counts it up once the window has opened, pays it through the
// balance display on collect (exactly once, whatever is pressed in whichever order) and can
// double it, once, through a rewarded advertisement. Closing a shown window by any other way
// pays the reward too. A reward given while another is still queued or open waits for that
// one to close and then gets a showing of its own.
class CSAlertRewardAnim : public CSAlert, public IRewardWindow {
public:
    engine::Ref<ICoinBank> coinPanel;
    engine::Handle<engine::Text> rewardLabel;
    EarningType type = EarningType::BonusGame;

    double reward() const { return _reward; }
    void AppearWithReward(double reward, EarningType earningType, std::function<void()> callback) override;
    // Starts a new reward (set _reward and type first): not shown, doubled or paid yet.
    void Appear(std::function<void()> callback) override;
    void Show() override;
    void ScaleActionCompleted() override;
    virtual void AnimateRewardCoins(double from, double to);
    virtual void OnDouble();
    void AddCoins();
    void OnCollect() override;
    void EnableShareButton(bool value);
    void Disappear(std::function<void()> callback) override;
    bool paid() const { return _paid; }
    double Unpaid() const override;
    void PayUnpaid() override;

protected:
    void OnDestroy() override;

    double _reward = 0;
    bool _paid = false;
    bool _doubled = false;
    bool _doubling = false;
    engine::TaskId _countTween;

private:
    struct Waiting {
        double reward = 0;
        EarningType type = EarningType::BonusGame;
        std::function<void()> callback;
    };
    std::deque<Waiting> _waiting;
    bool _busy = false;    // a reward is queued or on screen and its window not yet closed
    bool _shown = false;   // Show ran for the current reward
    unsigned _showing = 0; // counts the rewards, so a late advertisement knows its own
};
