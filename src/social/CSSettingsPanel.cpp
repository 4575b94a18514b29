#include "social/CSSettingsPanel.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/tween/Tweener.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "player/CSGameSettings.h"
#include "social/CSSoundManager.h"

namespace {
constexpr float kBackgroundAlpha = 0.75f;
constexpr float kBackgroundFadeSeconds = 0.4f;
constexpr float kBoardFadeSeconds = 0.3f;

void ApplySwitches(engine::World& world)
{
    if (auto* sound = CSSoundManager::Instance())
        sound->ApplySwitches();
    else
        CSSoundManager::ApplyMasterVolume(world);
}
} // namespace

void CSSettingsPanel::Awake()
{
    // Closed until Appear: transparent, letting presses through, the board shrunk away.
    if (auto* canvas = _canvas.Get()) {
        canvas->blocksRaycasts = false;
        canvas->interactable = false;
    }
    if (auto* background = _background.Get())
        background->SetAlpha(0);
    if (auto* body = board.Get())
        body->Rect().localScale = { 0, 0 };
}

void CSSettingsPanel::OnDestroy()
{
    // A panel that goes with its screen while open must not leave the game paused.
    if (_active) {
        GetWorld().GetTime().timeScale = 1;
        if (auto* sound = CSSoundManager::Instance())
            sound->PauseAll(false);
    }
}

void CSSettingsPanel::SetActive(bool value)
{
    if (value == _active)
        return;
    _active = value;
    CanvasStatus(value);
}

void CSSettingsPanel::CanvasStatus(bool on)
{
    if (auto* canvas = _canvas.Get()) {
        canvas->blocksRaycasts = on;
        canvas->interactable = on;
    }
    GetWorld().GetTime().timeScale = _active ? 0.0f : 1.0f;
    if (auto* sound = CSSoundManager::Instance())
        sound->PauseAll(on);
}

void CSSettingsPanel::UpdateValues()
{
    auto* body = board.Get();
    if (!body)
        return;
    auto const* settings = CSGameSettings::Instance();
    bool const soundOn = settings ? settings->sound() : true;
    bool const musicOn = settings ? settings->music() : true;
    float const volume = settings ? settings->volume() : 1.0f;
    // Without notifying: showing the stored values must not write them back.
    if (auto* object = body->Find("Content/Effects/Sound/Toggle"))
        if (auto* toggle = object->GetComponent<engine::Toggle>())
            toggle->SetIsOnWithoutNotify(soundOn);
    if (auto* object = body->Find("Content/Effects/Music/Toggle"))
        if (auto* toggle = object->GetComponent<engine::Toggle>())
            toggle->SetIsOnWithoutNotify(musicOn);
    if (auto* object = body->Find("Content/Volume/Slider"))
        if (auto* slider = object->GetComponent<engine::Slider>())
            slider->SetValueWithoutNotify(volume);
}

void CSSettingsPanel::FadeBackground(float to, std::function<void()> done)
{
    auto& tweens = GetWorld().Tweens();
    tweens.Cancel(_alphaId);
    _alphaId = {};
    auto* background = _background.Get();
    if (!background) {
        if (done)
            done();
        return;
    }
    if (to > 0.5f)
        background->SetAlpha(0);
    engine::Handle<CSSettingsPanel> self(this);
    _alphaId = tweens.Fade(*background, to, kBackgroundFadeSeconds).SetIgnoreTimeScale().OnComplete([self, done = std::move(done)] {
        if (auto* panel = self.Get())
            panel->_alphaId = {};
        if (done)
            done();
    });
}

void CSSettingsPanel::FadeBoard(float to)
{
    auto& tweens = GetWorld().Tweens();
    tweens.Cancel(_alphaBoardId);
    _alphaBoardId = {};
    auto* body = board.Get();
    auto* group = body ? body->GetComponent<engine::CanvasGroup>() : nullptr;
    if (!group)
        return;
    group->alpha = to > 0.5f ? 0.0f : 1.0f;
    _alphaBoardId = tweens.Fade(*group, to, kBoardFadeSeconds).SetIgnoreTimeScale();
}

void CSSettingsPanel::Appear()
{
    UpdateValues();
    SetActive(true);
    FadeBackground(kBackgroundAlpha, nullptr);
    FadeBoard(1);
    auto& tweens = GetWorld().Tweens();
    tweens.Cancel(_scaleId);
    _scaleId = {};
    if (auto* body = board.Get()) {
        body->Rect().localScale = { 0, 0 };
        _scaleId = tweens.Scale(*body, 1.0f, duration).SetEase(engine::Ease::OutBack).SetIgnoreTimeScale();
    }
}

void CSSettingsPanel::Disappear(std::function<void()> callback)
{
    auto& tweens = GetWorld().Tweens();
    tweens.Cancel(_scaleId);
    _scaleId = {};
    if (auto* body = board.Get()) {
        _scaleId = tweens.Scale(*body, 0.0f, duration).SetEase(engine::Ease::InBack).SetIgnoreTimeScale();
    }
    FadeBoard(0);
    FadeBackground(0, std::move(callback));
}

void CSSettingsPanel::OnClose()
{
    engine::Handle<CSSettingsPanel> self(this);
    Disappear([self] {
        if (auto* panel = self.Get())
            panel->SetActive(false);
    });
}

void CSSettingsPanel::OnSound(bool value)
{
    if (auto* settings = CSGameSettings::Instance())
        settings->SetSound(value);
    ApplySwitches(GetWorld());
}

void CSSettingsPanel::OnMusic(bool value)
{
    if (auto* settings = CSGameSettings::Instance())
        settings->SetMusic(value);
    ApplySwitches(GetWorld());
}

void CSSettingsPanel::OnVolume(float value)
{
    if (auto* settings = CSGameSettings::Instance())
        settings->SetVolume(value);
    ApplySwitches(GetWorld());
}

void CSSettingsPanel::OnRestore()
{
    // FIXME: hand over to the purchase service once the store has one.
    LOG_INFO("Restore purchases: this build has no purchase service; nothing to restore");
}
