#pragma once

#include "bonus/CSBonusRewardData.h"
#include "bonus/IBonusReward.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Template.h"
#include "engine/time/TaskId.h"

#include <memory>
#include <vector>

namespace engine {
class Image;
}

// The visual of a pickable object: plays its opening frames forwards to open (then reveals the
// reward view) and backwards to close. Makes its reward view from the template once and keeps it.
class BonusAnimate : public engine::Component {
public:
    CSAnimationData animationData;
    engine::Template reward;
    std::vector<std::shared_ptr<const CSBonusRewardData>> bonusDataList;

    virtual bool Appear() const { return _appear; }
    virtual void SetAppear(bool value);

    BonusAnimate* Instantiate();
    void CreateReward();
    void CreateReward(BonusRewardPtr data);
    BonusRewardPtr RewardType() const;
    IBonusReward* RewardView() const { return _rewardText.Get(); }

protected:
    void Awake() override;
    void OnDestroy() override;

    engine::Handle<engine::Image> _image;
    engine::TaskId _animationId;
    engine::TaskId _revealId;
    engine::Ref<IBonusReward> _rewardText;
    bool _appear = false;

private:
    IBonusReward* EnsureRewardView();
};
