#pragma once

#include "alerts/CSAlertRewardAnim.h"
#include "slots/controls/CSExperiencePanel.h"

namespace engine {
class Text;
}

// The level-up window: shows the new level and pays 300 × level² coins on collect (or by
// itself after disappearDelay seconds when autoDisappear is set).
class CSLevelUpAlert : public CSAlertRewardAnim, public ILevelUpWindow {
public:
    bool autoDisappear = false;
    float disappearDelay = 2;
    engine::Handle<engine::Text> level;

    static double RewardFor(int lvl) { return static_cast<double>(lvl) * lvl * 0.3 * 1000; }

    using CSAlertRewardAnim::Appear;
    void Appear(int lvl, std::function<void()> callback) override;
    int Level() const { return _level; }

private:
    int _level = 0;
};
