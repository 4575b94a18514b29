#pragma once

#include "shared/CSAdReason.h"
#include "engine/core/RunState.h"

#include <functional>

// Rewarded advertisements as reward windows use them: onWatched runs only when the player
// watched the advertisement to its end.
class IRewardedAds {
public:
    virtual ~IRewardedAds() = default;
    virtual void ShowAds(CSAdReason reason, std::function<void()> onWatched) = 0;

    // The ads service of this run, if any (installed by the ads manager).
    static IRewardedAds*& Current() { return engine::RunState::Current().Get<CurrentSlot>().ads; }

private:
    struct CurrentSlot {
        IRewardedAds* ads = nullptr;
    };
};
