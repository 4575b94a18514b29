#include "bonus/CSLFBGMill.h"

#include "bonus/CSLFBGReward.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/tween/Tweener.h"
#include "social/CSSoundManager.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kFullTurns = 5 * 360.0f;

float Wrap360(float degrees)
{
    float const wrapped = std::fmod(degrees, 360.0f);
    return wrapped < 0 ? wrapped + 360.0f : wrapped;
}

float DirectionDegrees(engine::Vec3 offset) { return std::atan2(offset.y, offset.x) * 180.0f / 3.14159265358979f; }

void MillSound(char const* name, bool play)
{
    if (auto* sound = CSSoundManager::Instance()) {
        if (play)
            sound->Play(name);
        else
            sound->Stop(name);
    }
}

} // namespace

void CSLFBGMill::OnDestroy() { GetWorld().Tweens().Cancel(_turnId); }

bool CSLFBGMill::IsTurning() const { return GetWorld().Tweens().IsActive(_turnId); }

void CSLFBGMill::SetMillCount(int value)
{
    int const extra = std::max(0, static_cast<int>(arrows.size()) - 1);
    _millCount = std::clamp(value, 0, extra);
    for (size_t i = 0; i < arrows.size(); ++i)
        if (auto* arrow = arrows[i].Get())
            arrow->SetActive(i == 0 || static_cast<int>(i) <= _millCount);
}

int CSLFBGMill::ActiveArrows() const
{
    int count = 0;
    for (auto const& handle : arrows)
        if (auto* arrow = handle.Get(); arrow && arrow->ActiveSelf())
            ++count;
    return count;
}

CSLFBGReward* CSLFBGMill::GetNextRewardForArrowIndex(int idx, int i) const
{
    int const count = static_cast<int>(rewards.size());
    if (count == 0)
        return nullptr;
    int index = idx + 3 * i;
    while (index > count - 1)
        index -= count;
    while (index < 0)
        index += count;
    auto* segment = rewards[static_cast<size_t>(index)].Get();
    return segment ? segment->GetComponent<CSLFBGReward>() : nullptr;
}

CSLFBGReward* CSLFBGMill::GetPrevRewardForArrowIndex(int idx, int i) const
{
    int const count = static_cast<int>(rewards.size());
    if (count == 0)
        return nullptr;
    int index = idx - 3 * i;
    while (index < 0)
        index += count;
    while (index > count - 1)
        index -= count;
    auto* segment = rewards[static_cast<size_t>(index)].Get();
    return segment ? segment->GetComponent<CSLFBGReward>() : nullptr;
}

std::vector<CSLFBGReward*> CSLFBGMill::DefineWinners(int idx)
{
    std::vector<CSLFBGReward*> winners;
    int n = ActiveArrows();
    int const positions = static_cast<int>(arrows.size());
    for (int i = 0; i < n; ++i) {
        auto* segment = GetNextRewardForArrowIndex(idx, i);
        if (!segment)
            continue;
        winners.push_back(segment);
        // An extra arrow won here already points at its segment in this stop.
        if (segment->type == CSLFBGRewardTypes::MillArrow_1)
            n = std::min(n + 1, positions);
    }
    return winners;
}

float CSLFBGMill::RestAngleFor(int idx) const
{
    if (idx < 0 || static_cast<size_t>(idx) >= rewards.size())
        return 0;
    auto* segment = rewards[static_cast<size_t>(idx)].Get();
    if (!segment)
        return 0;
    // Segments sit on the wheel (they turn with it); arrows stand beside it.
    float const segmentAngle = DirectionDegrees(segment->Rect().LocalPosition());
    float arrowAngle = 90;
    if (!arrows.empty())
        if (auto* arrow = arrows.front().Get())
            arrowAngle = DirectionDegrees(arrow->Rect().LocalPosition() - Rect().LocalPosition());
    return Wrap360(arrowAngle - segmentAngle);
}

void CSLFBGMill::Roate()
{
    int const count = static_cast<int>(rewards.size());
    RoateTo(count > 0 ? GetWorld().Rng().Range(0, count) : 0);
}

void CSLFBGMill::RoateTo(int stopIdx)
{
    auto& tweens = GetWorld().Tweens();
    tweens.Cancel(_turnId);
    MillSound("bicycle_wheel", true);
    _stopIdx = stopIdx;
    if (rewards.empty()) {
        LOG_ERROR("The mill ", Owner().Path(), " has no segments");
        TurnEnded();
        return;
    }
    float const current = Rect().localRotation;
    float const target = current + kFullTurns + Wrap360(RestAngleFor(stopIdx) - current);
    engine::Handle<CSLFBGMill> self(this);
    _turnId = tweens.Rotate(Owner(), target, duration).SetEase(engine::Ease::InOutSine).OnComplete([self] {
        if (auto* mill = self.Get()) {
            mill->_turnId = {};
            // Keep the angle small so that turn after turn it never grows without bound.
            mill->Rect().localRotation = Wrap360(mill->Rect().localRotation);
            mill->TurnEnded();
        }
    });
}

void CSLFBGMill::TurnEnded()
{
    MillSound("bicycle_wheel", false);
    MillSound("spin_stop", true);
    _winned = DefineWinners(_stopIdx);
    auto const winners = _winned;
    RotatetionEnded.Invoke(winners);
    _winned.clear();
}
