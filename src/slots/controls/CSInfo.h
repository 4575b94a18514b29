#pragma once

#include "engine/scene/Component.h"
#include "engine/time/TaskId.h"

#include <functional>

namespace engine {
class CanvasGroup;
class GameObject;
class Image;
} // namespace engine

// The machine's information board (paytable and rules). While it is open the machine pauses
// (game time stops) and the rolling sound pauses; its own animations ignore the pause.
class CSInfo : public engine::Component {
public:
    float duration = 0.35f;
    engine::Handle<engine::GameObject> board;
    engine::Handle<engine::Image> _background;
    engine::Handle<engine::CanvasGroup> _canvas;

    bool active() const { return _active; }
    void SetActive(bool value);
    void CanvasStatus(bool on);
    void Appear(float alpha);
    void OnClose();
    void Disappear(std::function<void()> callback);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    bool _active = false;
    engine::TaskId _scaleId;
    engine::TaskId _backgroundId;
    engine::TaskId _boardId;
};

// Appear() with the background alpha 0.75.
class CSLFInfo final : public CSInfo {
public:
    void Appear() { CSInfo::Appear(0.75f); }
};
