#pragma once

#include "engine/core/Math.h"
#include "engine/event/Event.h"
#include "engine/scene/Component.h"

namespace engine {
class Toggle;
}

class CSSettingsPanelSmall;

// The menu button: its toggle shows and hides the drop-down menu. Outside the lobby a press
// anywhere but on the menu (objects of the "MenuPanel" layer) closes it. Lives with its screen.
class CSMenuToggle : public engine::Component {
public:
    // The layer named "MenuPanel": the menu, its contents and this button.
    static constexpr int kMenuPanelLayer = 8;

    engine::Handle<CSSettingsPanelSmall> miniSettings;
    bool isLobbyButton = false;

    void OnMiniSettings(bool value);

protected:
    void Awake() override;
    void Update() override;

private:
    bool OverMenu(engine::Vec2 position) const;

    engine::Handle<engine::Toggle> _toggle;
    int _toggleMask = kMenuPanelLayer;
    engine::Subscription _changed;
};
