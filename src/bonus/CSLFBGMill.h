#pragma once

#include "engine/event/Event.h"
#include "engine/scene/Component.h"
#include "engine/time/TaskId.h"

#include <vector>

namespace engine {
class GameObject;
}

class CSLFBGReward;

// The mill: a wheel of reward segments that turns for three seconds and stops with a segment
// under the first arrow; the other arrows stand three segments apart and each shown arrow wins
// the segment it points at. Raises RotatetionEnded with the won segments, in arrow order.
class CSLFBGMill : public engine::Component {
public:
    engine::Event<std::vector<CSLFBGReward*> const&> RotatetionEnded;
    std::vector<engine::Handle<engine::GameObject>> arrows;
    std::vector<engine::Handle<engine::GameObject>> rewards;
    engine::Handle<engine::GameObject> temp;
    float duration = 3;

    void Roate();
    // The same turn with the stop chosen (Roate draws it).
    void RoateTo(int stopIdx);
    int millCount() const { return _millCount; }
    void SetMillCount(int value);
    CSLFBGReward* GetNextRewardForArrowIndex(int idx, int i) const;
    CSLFBGReward* GetPrevRewardForArrowIndex(int idx, int i) const;
    std::vector<CSLFBGReward*> DefineWinners(int idx);
    int stopIdx() const { return _stopIdx; }
    bool IsTurning() const;
    // The wheel's angle that brings segment idx under the first arrow, in [0, 360).
    float RestAngleFor(int idx) const;

protected:
    void OnDestroy() override;

    std::vector<CSLFBGReward*> _winned;
    int _millCount = 0;
    int _stopIdx = 0;

private:
    int ActiveArrows() const;
    void TurnEnded();

    engine::TaskId _turnId;
};
