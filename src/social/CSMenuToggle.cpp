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
    if (isLobbyButton)
        return;
    auto& input = GetWorld().GetInput();
    auto* toggle = _toggle.Get();
    if (!toggle || !toggle->IsOn() || !input.GetMouseButtonDown())
        return;
    if (!OverMenu(input.MousePosition()))
        toggle->SetIsOn(false);
}
