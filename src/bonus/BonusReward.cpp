#include "bonus/BonusReward.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/tween/Tweener.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "player/CSUtilities.h"

void BonusReward::Awake()
{
    if (auto* canvas = Canvas())
        canvas->alpha = _animate ? 1.0f : 0.0f;
}

void BonusReward::OnDestroy() { GetWorld().Tweens().Cancel(_animationId); }

engine::CanvasGroup* BonusReward::Canvas() const { return GetComponent<engine::CanvasGroup>(); }

void BonusReward::SetData(BonusRewardPtr value)
{
    if (value == _data)
        return;
    _data = std::move(value);
    if (auto* canvas = Canvas())
        canvas->alpha = 0;
    if (!_data)
        return;
    _reward = _data->reward();
    auto* picture = image.Get();
    auto* label = rewardType.Get();
    auto* typeIcon = icon.Get();
    if (!_data->Sprite().empty()) {
        if (picture) {
            picture->Owner().SetActive(true);
            picture->SetSprite(_data->Sprite());
        }
        if (label)
            label->Owner().SetActive(false);
        if (typeIcon)
            typeIcon->Owner().SetActive(false);
    } else {
        std::string const text = _data->text();
        if (label) {
            label->SetText(text);
            if (!_data->Gradient().empty())
                label->SetGradientPreset(_data->Gradient());
            label->Owner().SetActive(!text.empty());
        }
        if (picture)
            picture->Owner().SetActive(false);
        if (typeIcon) {
            auto const index = static_cast<size_t>(_data->Type());
            bool const shown = !text.empty() && index < iconSprites.size() && !iconSprites[index].empty();
            typeIcon->Owner().SetActive(shown);
            if (shown)
                typeIcon->SetSprite(iconSprites[index]);
        }
    }
    type = _data->Type();
}

void BonusReward::SetAnimate(bool value)
{
    auto& tweens = GetWorld().Tweens();
    tweens.Cancel(_animationId);
    _animationId = {};
    if (value == _animate)
        return;
    _animate = value;
    auto* canvas = Canvas();
    if (canvas)
        tweens.CancelAll(canvas);
    tweens.CancelAll(this);
    if (auto* picture = image.Get(); picture && _data && picture->Owner().ActiveSelf())
        _animationId = CSUtilities::AnimateWithFrames(*picture, _data->AnimationData(), 1, false);
    if (canvas)
        tweens.Fade(*canvas, value ? 1.0f : 0.0f, 1.0f);
}

void BonusReward::ChangeReward() { type = static_cast<BonusRewardType>(GetWorld().Rng().Range(1, 4)); }
