#pragma once

#include "engine/scene/Component.h"
#include "engine/time/TaskId.h"

#include <functional>

namespace engine {
class CanvasGroup;
class GameObject;
class Image;
} // namespace engine

// The large settings panel: sound and music switches, the master volume and restore
// purchases. While it is open the game is paused (time scale 0) and the rolling reels' sound
// with it; its own fades and scaling run on unscaled time. Lives with its screen.
class CSSettingsPanel : public engine::Component {
public:
    float duration = 0.35f;
    engine::Handle<engine::GameObject> board;
    engine::Handle<engine::CanvasGroup> fbInvite;
    engine::Handle<engine::CanvasGroup> fbLogin;
    engine::Handle<engine::GameObject> coinPanel;
    engine::Handle<engine::Image> _background;
    engine::Handle<engine::CanvasGroup> _canvas;

    bool active() const { return _active; }
    void SetActive(bool value);

    void UpdateValues();
    void Appear();
    void Disappear(std::function<void()> callback);
    void OnClose();
    void CanvasStatus(bool on);

    void OnSound(bool value);
    void OnMusic(bool value);
    void OnVolume(float value);
    void OnRestore();
    // Social login is not part of this build; the panel keeps the entry points.
    void OnFacebookLogin() { }
    void OnFacebookLogout() { }
    void OnFacebookInvite() { }
    void UpdateFacebookStatus() { }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void FadeBackground(float to, std::function<void()> done);
    void FadeBoard(float to);

    bool _active = false;
    engine::TaskId _scaleId;
    engine::TaskId _alphaId;
    engine::TaskId _alphaBoardId;
};
