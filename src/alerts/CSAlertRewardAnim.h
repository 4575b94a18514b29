#pragma once

#include "alerts/CSAlert.h"
#include "engine/scene/Ref.h"
#include "player/EarningType.h"
#include "slots/controls/ICoinBank.h"
#include "slots/engine/SlotWindows.h"

namespace engine {
class Text;
}

// A window with a coin reward: counts it up once the window has opened, pays it through the
// balance display on collect (exactly once, whatever is pressed in whichever order) and can
// double it through a rewarded advertisement.
class CSAlertRewardAnim : public CSAlert, public IRewardWindow {
public:
    engine::Ref<ICoinBank> coinPanel;
    engine::Handle<engine::Text> rewardLabel;
    EarningType type = EarningType::BonusGame;

    double reward() const { return _reward; }
    void AppearWithReward(double reward, EarningType earningType, std::function<void()> callback) override;
    void Show() override;
    void ScaleActionCompleted() override;
    virtual void AnimateRewardCoins(double from, double to);
    virtual void OnDouble();
    void AddCoins();
    void OnCollect() override;
    void EnableShareButton(bool value);

protected:
    void OnDestroy() override;

    double _reward = 0;
    bool _paid = false;
    bool _doubling = false;
    engine::TaskId _countTween;
};
