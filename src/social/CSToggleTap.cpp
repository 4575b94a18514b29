#include "social/CSToggleTap.h"

#include "engine/core/Log.h"
#include "engine/ui/Toggle.h"
#include "social/CSSoundManager.h"

namespace {
void TapSound(bool)
{
    if (auto* sound = CSSoundManager::Instance())
        sound->Tap();
}
} // namespace

void CSToggleTap::Start()
{
    auto* toggle = GetComponent<engine::Toggle>();
    if (!toggle) {
        LOG_WARNING("CSToggleTap on ", Owner().Path(), " has no toggle to listen to");
        return;
    }
    _change = toggle->onValueChanged.Subscribe(TapSound, this);
}
