#include "alerts/CSAlert.h"

#include "alerts/CSAlertsManager.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/tween/Tweener.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "online/CSGameDataAnalytics.h"
#include "platform/ShareSheet.h"
#include "player/CSGameManager.h"
#include "slots/engine/CSGlowAnimation.h"
#include "slots/engine/SymbolFrames.h"
#include "social/CSSoundManager.h"

void CSAlert::Awake()
{
    _image = engine::Handle<engine::Image>(GetComponent<engine::Image>());
    if (auto* r = ribbon.Get())
        _ribbonWidth = r->Rect().Size().x;
    if (auto* t = title.Get()) {
        _title = engine::Handle<engine::GameObject>(t->Find("Title"));
        _glowScript = engine::Handle<CSGlowAnimation>(t->GetComponentInChildren<CSGlowAnimation>(true));
    }
    if (auto* b = board.Get())
        _board = engine::Handle<engine::GameObject>(b->Child(0));
    if (auto* t = _title.Get())
        _titleShowPosition = t->Rect().LocalPosition();
    if (auto* b = _board.Get())
        _boardShowPosition = b->Rect().LocalPosition();
    Init();
    CanvasStatus(false);
}

void CSAlert::OnDestroy()
{
    if (auto* queue = CSAlertsManager::Instance())
        queue->Remove(this);
}

void CSAlert::Init()
{
    if (auto* r = ribbon.Get())
        r->Rect().SetSize({ 0, r->Rect().Size().y });
    HideBoards();
}

void CSAlert::HideBoards()
{
    if (auto* t = _title.Get()) {
        float const height = title ? title->Rect().Size().y : 0;
        t->Rect().SetLocalPosition({ _titleShowPosition.x, _titleShowPosition.y - height, 0 });
    }
    if (auto* b = _board.Get()) {
        float const height = board ? board->Rect().Size().y : 0;
        b->Rect().SetLocalPosition({ _boardShowPosition.x, _boardShowPosition.y + height, 0 });
    }
}

void CSAlert::SetActive(bool value)
{
    if (value == _active)
        return;
    _active = value;
    CanvasStatus(value);
}

void CSAlert::CanvasStatus(bool on)
{
    if (auto* c = canvas.Get()) {
        c->blocksRaycasts = on;
        c->interactable = on;
        c->alpha = on ? 1.0f : 0.0f;
    }
    if (auto* inner = innerCanvas.Get()) {
        inner->blocksRaycasts = on;
        inner->interactable = on;
    }
    if (auto* glow = _glowScript.Get())
        glow->SetEnable(on);
}

void CSAlert::Appear(std::function<void()> callback)
{
    currentCallback = std::move(callback);
    if (obeysQueue) {
        if (auto* queue = CSAlertsManager::Instance()) {
            queue->Add(this);
            return;
        }
        LOG_WARNING("No alert queue; showing ", Owner().Path(), " at once");
    }
    Show();
}

void CSAlert::Show()
{
    _closing = false;
    if (auto* sound = CSSoundManager::Instance())
        sound->Play("Win_0");
    HideBoards();
    if (!_active)
        SetActive(true);
    if (!fireworks.empty() && !_particle)
        _particle = SpawnParticlePreset(Owner(), fireworks, 1);
    if (auto* particle = _particle.Get())
        particle->SetAsFirstSibling(); // behind the board, over the dimmed background
    auto& tweens = GetWorld().Tweens();
    if (auto* image = _image.Get()) {
        image->SetAlpha(0);
        tweens.Cancel(_backgroundTween);
        _backgroundTween = tweens.Fade(*image, 0.8f, 0.4f);
    }
    engine::Handle<CSAlert> self(this);
    auto opened = [self] {
        auto* alert = self.Get();
        if (!alert)
            return;
        alert->ScaleActionCompleted();
        if (alert->currentCallback) {
            auto callback = alert->currentCallback;
            callback();
        }
    };
    tweens.Cancel(_ribbonTween);
    if (auto* r = ribbon.Get()) {
        float const height = r->Rect().Size().y;
        r->Rect().SetSize({ 0, height });
        _ribbonTween = tweens.Size(*r, { _ribbonWidth, height }, 0.5f).OnComplete(opened);
    } else {
        _ribbonTween = tweens.Wait(0.5f, opened).SetTarget(this);
    }
}

void CSAlert::ScaleActionCompleted()
{
    auto& tweens = GetWorld().Tweens();
    if (auto* t = _title.Get())
        tweens.Move(*t, _titleShowPosition, 1.0f).SetEase(engine::Ease::OutCubic);
    if (auto* b = _board.Get())
        tweens.Move(*b, _boardShowPosition, 1.0f).SetEase(engine::Ease::OutCubic);
}

void CSAlert::Disappear(std::function<void()> callback)
{
    if (_closing)
        return; // a second close while fading: the first one finishes the job
    _closing = true;
    if (auto* particle = _particle.Get())
        GetWorld().Destroy(particle);
    _particle.Reset();
    engine::Handle<CSAlert> self(this);
    auto closed = [self, callback = std::move(callback)] {
        auto* alert = self.Get();
        if (!alert)
            return;
        alert->SetActive(false);
        alert->_closing = false;
        if (callback)
            callback();
        if (alert->obeysQueue)
            if (auto* queue = CSAlertsManager::Instance())
                queue->Remove(alert);
        if (auto* manager = CSGameManager::Instance(); manager && manager->isTestGame) {
            LOG_DEBUG("Start AutoSpoin Base Disappear");
            if (auto* stats = CSGameDataAnalytics::Instance())
                stats->StartAutoSpin();
        }
    };
    auto& tweens = GetWorld().Tweens();
    tweens.Cancel(_fadeTween);
    if (auto* c = canvas.Get())
        _fadeTween = tweens.Fade(*c, 0, 0.4f).OnComplete(closed);
    else
        closed();
}

void CSAlert::OnCollect() { Disappear(nullptr); }

void CSAlert::OnShare()
{
    auto const shared =
        platform::ShareScreenshot(GetWorld(), "Share", "I've just win HUGE amount of coins in this game, Come play with me");
    if (shared.IsError())
        LOG_DEBUG("CSAlert: nothing shared (", shared.GetError().message, ")");
}
