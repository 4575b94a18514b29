#pragma once

#include "engine/event/Event.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Component.h"
#include "themed/IFreeGame.h"

class CSReels;

namespace engine {
class Image;
}

// A picture that shows freeGameSprite while the machine's free games run and its own picture
// otherwise. Listens to the controller while enabled; sits on the picture's object.
class CSCSFreeGameInterface : public engine::Component, public IFreeGame {
public:
    engine::SpritePtr freeGameSprite;
    engine::Handle<CSReels> reels;

    void FreeGameValueChanged(bool value) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Handle<engine::Image> _image;
    engine::SpritePtr _sprite;
    engine::Subscription _subscription;
};
