#include "alerts/CSAnimator.h"

#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "engine/tween/Tweener.h"
#include "engine/ui/Image.h"
#include "player/CSUtilities.h"

void CSAnimator::SetAppear(bool value)
{
    _appear = value;
    auto& tweens = GetWorld().Tweens();
    tweens.Cancel(_animationId);
    _animationId = {};
    if (!value)
        LOG_INFO("Remove animation");
    auto* picture = image.Get();
    if (!picture)
        return;
    if (value)
        picture->SetEnabled(true);
    _animationId = CSUtilities::AnimateWithFrames(*picture, animationData, 1, !value);
}

void CSAnimator::OnDestroy() { GetWorld().Tweens().Cancel(_animationId); }

void CSAnimatorWithBG::SetAppear(bool value)
{
    if (auto* background = BG.Get())
        background->SetEnabled(value);
    CSAnimator::SetAppear(value);
}
