#include "social/CSMenuToggle.h"

#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Toggle.h"
#include "social/CSSettingsPanelSmall.h"

void CSMenuToggle::Awake()
{
    auto* toggle = GetComponent<engine::Toggle>();
    _toggle = engine::Handle<engine::Toggle>(toggle);
    _toggleMask = kMenuPanelLayer;
    if (toggle)
        _changed = toggle->onValueChanged.Subscribe([this](bool value) { OnMiniSettings(value); }, this);
}

void CSMenuToggle::OnMiniSettings(bool value)
{
    if (auto* menu = miniSettings.Get())
        menu->SetShow(value);
}

bool CSMenuToggle::OverMenu(engine::Vec2 position) const
{
    for (auto* node = GetWorld().GetInput().Raycast(position); node; node = node->Parent())
        if (node->Layer() == _toggleMask)
            return true;
    return false;
}

void CSMenuToggle::Update()
{
    auto* toggle = _toggle.Get();
    // Closed by the menu itself (it opened the large panel): the button follows, so the next
    // press opens it again.
    if (auto* menu = miniSettings.Get(); menu && toggle && toggle->IsOn() && !menu->show())
        toggle->SetIsOnWithoutNotify(false);
    if (isLobbyButton)
        return;
    auto& input = GetWorld().GetInput();
    if (!toggle || !toggle->IsOn() || !input.GetMouseButtonDown())
        return;
    if (!OverMenu(input.MousePosition()))
        toggle->SetIsOn(false);
}
