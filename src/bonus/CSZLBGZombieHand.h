#pragma once

#include "bonus/CSZLBGReward.h"
#include "bonus/CSZLBGRewardTypes.h"
#include "engine/scene/Component.h"
#include "engine/scene/Template.h"
#include "engine/time/TaskId.h"
#include "slots/engine/CSAnimationData.h"

#include <vector>

namespace engine {
class Image;
}

// A hand rising from an opened grave with one reward drawn from its templates. Sinking back
// destroys it.
class CSZLBGZombieHand final : public engine::Component {
public:
    CSAnimationData animationData;
    std::vector<engine::Template> rewards;

    bool appear() const { return _appear; }
    void SetAppear(bool value);
    CSZLBGReward* CreateReward();
    void Instantiate();
    CSZLBGRewardTypes RewardType() const;
    CSZLBGRewardTypes reward() const { return RewardType(); }
    CSZLBGReward* RewardView() const { return _rewardText.Get(); }

protected:
    void Awake() override;
    void OnDestroy() override;

    engine::Handle<engine::Image> _image;
    engine::TaskId _animationId;
    engine::TaskId _removeId;
    engine::Handle<CSZLBGReward> _rewardText;
    bool _appear = false;
};
