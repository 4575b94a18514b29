#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Service.h"

#include <functional>
#include <vector>

namespace engine {
class CanvasGroup;
class GameObject;
} // namespace engine

// The back key (Escape on the desktop) for the whole run, and the exit dialog it opens.
// Escape closes, in this order: the exit dialog itself; the top-most open part a screen
// registered (a panel, a board, a window); else it runs the screen's own back action (a
// machine goes back to the lobby); else it asks whether to quit. Survives scene loads; the
// screens' registrations go with their objects.
class ExitManager : public engine::Component, public engine::Service<ExitManager> {
public:
    engine::Handle<engine::CanvasGroup> canvasGroup;

    void Appear();
    void Cancel();
    void Quit();
    bool IsShown() const { return _shown; }

    // While isOpen() holds for this object, Escape goes to it first (the top-most drawn one
    // when several are open). An empty close keeps Escape from going further while it is
    // open: a window that must be answered with its own buttons.
    void AddBackTarget(engine::GameObject& object, std::function<bool()> isOpen, std::function<void()> close);
    // What Escape does on this screen when nothing is open; it lasts as long as owner.
    void SetSceneBack(engine::GameObject& owner, std::function<void()> back);

    // One press of the back key.
    void OnBack();

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    struct Target {
        engine::Handle<engine::GameObject> object;
        std::function<bool()> isOpen;
        std::function<void()> close;
    };

    Target* TopMostOpen();

    std::vector<Target> _targets;
    Target _sceneBack;
    bool _shown = false;
};
