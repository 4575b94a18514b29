#include "social/CSButtonTap.h"

#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "social/CSSoundManager.h"

namespace {
void TapSound()
{
    if (auto* sound = CSSoundManager::Instance())
        sound->Tap();
}
} // namespace

void CSButtonTap::Start()
{
    auto* button = GetComponent<engine::Button>();
    if (!button) {
        LOG_WARNING("CSButtonTap on ", Owner().Path(), " has no button to listen to");
        return;
    }
    _click = button->onClick.Subscribe(TapSound, this);
}
