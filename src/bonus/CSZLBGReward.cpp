#include "bonus/CSZLBGReward.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/tween/Tweener.h"
#include "engine/ui/CanvasGroup.h"

void CSZLBGReward::Awake()
{
    if (auto* canvas = GetComponent<engine::CanvasGroup>())
        canvas->alpha = _animate ? 1.0f : 0.0f;
}

void CSZLBGReward::SetAnimate(bool value)
{
    if (value == _animate)
        return;
    _animate = value;
    auto& tweens = GetWorld().Tweens();
    tweens.CancelAll(&Owner());
    auto* canvas = GetComponent<engine::CanvasGroup>();
    if (!canvas)
        return;
    tweens.CancelAll(canvas);
    tweens.Fade(*canvas, value ? 1.0f : 0.0f, 1.0f);
}
