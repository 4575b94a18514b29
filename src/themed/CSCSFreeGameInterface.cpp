#include "themed/CSCSFreeGameInterface.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "slots/engine/CSReels.h"

void CSCSFreeGameInterface::Awake()
{
    auto* image = GetComponent<engine::Image>();
    _image = engine::Handle<engine::Image>(image);
    if (image)
        _sprite = image->sprite;
}

void CSCSFreeGameInterface::OnEnable()
{
    auto* controller = reels.Get();
    if (!controller)
        return;
    _subscription = controller->FreeGameValueChangedEvent.Subscribe([this](bool value) { FreeGameValueChanged(value); }, this);
    FreeGameValueChanged(controller->freeGame());
}

void CSCSFreeGameInterface::OnDisable() { _subscription = {}; }

void CSCSFreeGameInterface::FreeGameValueChanged(bool value)
{
    if (auto* image = _image.Get())
        image->SetSprite(value ? freeGameSprite : _sprite);
}
