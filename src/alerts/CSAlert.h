#pragma once

#include "alerts/IAlert.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/time/TaskId.h"

#include <functional>
#include <string>

class CSGlowAnimation;

namespace engine {
class CanvasGroup;
class GameObject;
class Image;
} // namespace engine

// The common pop-up window: waits in the alert queue, opens with its ribbon, sliding title and
// board over a dimmed background, and closes with a fade that hands the screen to the next
// window. Its canvas is off (transparent, letting presses through) while it is not shown.
class CSAlert : public engine::Component, public IAlert {
public:
    bool obeysQueue = true;
    std::string fireworks; // particle preset shown while open; empty for none
    engine::Handle<engine::GameObject> ribbon;
    engine::Handle<engine::GameObject> title;
    engine::Handle<engine::GameObject> board;
    engine::Handle<engine::CanvasGroup> canvas;
    engine::Handle<engine::CanvasGroup> innerCanvas;
    std::function<void()> currentCallback;

    bool active() const { return _active; }
    void SetActive(bool value);

    virtual void Appear(std::function<void()> callback);
    void Show() override;
    virtual void ScaleActionCompleted();
    virtual void Disappear(std::function<void()> callback);
    virtual void Init();
    virtual void OnCollect();
    virtual void OnShare();

    void CanvasStatus(bool on);
    void HideBoards();
    bool IsClosing() const { return _closing; }

protected:
    void Awake() override;
    void OnDestroy() override;

    engine::Handle<engine::GameObject> _title;
    engine::Handle<engine::GameObject> _board;
    float _ribbonWidth = 0;
    engine::Handle<engine::Image> _image;
    engine::Handle<engine::GameObject> _particle;
    engine::Handle<CSGlowAnimation> _glowScript;
    engine::Vec3 _titleShowPosition;
    engine::Vec3 _boardShowPosition;
    bool _active = false;
    bool _closing = false;

private:
    engine::TaskId _ribbonTween;
    engine::TaskId _fadeTween;
    engine::TaskId _backgroundTween;
};
