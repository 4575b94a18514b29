#include "slots/controls/CSInfo.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/tween/Tweener.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "social/CSSoundManager.h"

void CSInfo::Awake()
{
    if (auto* canvas = _canvas.Get()) {
        canvas->alpha = 1;
        canvas->blocksRaycasts = false;
        canvas->interactable = false;
    }
    if (auto* background = _background.Get())
        background->SetAlpha(0);
    if (auto* panel = board.Get())
        panel->Rect().localScale = { 0, 0 };
}

void CSInfo::OnDestroy()
{
    // Never leave the game paused behind a board that is gone.
    if (_active)
        GetWorld().GetTime().timeScale = 1;
}

void CSInfo::SetActive(bool value)
{
    if (value == _active)
        return;
    _active = value;
    CanvasStatus(value);
}

void CSInfo::CanvasStatus(bool on)
{
    if (auto* canvas = _canvas.Get()) {
        canvas->blocksRaycasts = on;
        canvas->interactable = on;
    }
    GetWorld().GetTime().timeScale = _active ? 0.0f : 1.0f;
    if (auto* sound = CSSoundManager::Instance()) {
        if (on)
            sound->Pause("reel_spin");
        else
            sound->Resume("reel_spin");
    }
}

void CSInfo::Appear(float alpha)
{
    if (!_active)
        SetActive(true);
    auto& tweens = GetWorld().Tweens();
    if (auto* background = _background.Get()) {
        tweens.Cancel(_backgroundId);
        _backgroundId = tweens.Fade(*background, alpha, 0.4f).SetIgnoreTimeScale();
    }
    if (auto* panel = board.Get()) {
        if (auto* group = panel->GetComponent<engine::CanvasGroup>()) {
            tweens.Cancel(_boardId);
            if (alpha > 0.5f)
                group->alpha = 0;
            _boardId = tweens.Fade(*group, 1, 0.3f).SetIgnoreTimeScale();
        }
        tweens.Cancel(_scaleId);
        panel->Rect().localScale = { 0, 0 };
        _scaleId = tweens.Scale(*panel, 1.0f, duration).SetEase(engine::Ease::OutBack).SetIgnoreTimeScale();
    }
}

void CSInfo::OnClose()
{
    engine::Handle<CSInfo> self(this);
    Disappear([self] {
        if (auto* info = self.Get())
            info->SetActive(false);
    });
}

void CSInfo::Disappear(std::function<void()> callback)
{
    auto& tweens = GetWorld().Tweens();
    if (auto* panel = board.Get()) {
        tweens.Cancel(_scaleId);
        _scaleId = tweens.Scale(*panel, 0.0f, duration).SetEase(engine::Ease::InBack).SetIgnoreTimeScale();
        if (auto* group = panel->GetComponent<engine::CanvasGroup>()) {
            tweens.Cancel(_boardId);
            _boardId = tweens.Fade(*group, 0, duration).SetIgnoreTimeScale();
        }
    }
    tweens.Cancel(_backgroundId);
    if (auto* background = _background.Get())
        _backgroundId = tweens.Fade(*background, 0, 0.4f).SetIgnoreTimeScale().OnComplete(std::move(callback));
    else if (callback)
        callback();
}
