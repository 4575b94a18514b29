#include "bonus/CSLFBGArrow.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/tween/Tweener.h"
#include "engine/ui/Image.h"

engine::Image* CSLFBGArrow::Glow()
{
    if (!_glow)
        if (auto* object = glow.Get())
            _glow = engine::Handle<engine::Image>(object->GetComponent<engine::Image>());
    return _glow.Get();
}

void CSLFBGArrow::StopTweens()
{
    auto& tweens = GetWorld().Tweens();
    tweens.CancelAll(&Owner());
    if (auto* object = glow.Get())
        tweens.CancelAll(object);
    if (auto* image = Glow())
        tweens.CancelAll(image);
}

void CSLFBGArrow::SetAnimate(bool value)
{
    if (value == _animate)
        return;
    _animate = value;
    StopTweens();
    auto* image = Glow();
    Rect().localScale = { 1, 1 };
    if (!value) {
        if (image)
            image->SetColor(clean);
        return;
    }
    LOG_DEBUG("animate");
    auto& tweens = GetWorld().Tweens();
    tweens.Scale(Owner(), engine::Vec2 { 0.9f, 1.1f }, 1.0f).SetLoops(-1, engine::LoopType::Yoyo);
    if (image) {
        image->SetColor(clean);
        tweens.Fade(*image, 0.5f, 1.0f).SetLoops(-1, engine::LoopType::Yoyo);
    }
}

void CSLFBGArrow::OnDisable() { SetAnimate(false); }

void CSLFBGArrow::OnDestroy() { StopTweens(); }
