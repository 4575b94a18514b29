#pragma once

#include "engine/render/Sprite.h"
#include "engine/scene/Component.h"

class CSBottomPanel;
class CSReels;

// Press and hold on the spin button: holding for holdDuration starts auto spin, a press during
// auto spin stops it (the spin under way still completes). Sits beside the controller.
class CSReelAutoSpin : public engine::Component {
public:
    engine::SpritePtr normalSprite; // swapped into the spin button for the auto look
    engine::SpritePtr state;        // its pressed picture in that look
    float holdDuration = 1.1f;

    void OnSpinDown();
    void OnSpinUp();
    // Whether the click that ends this press should still start a spin (a press that switched
    // auto spin off or on does not).
    bool ConsumeClick();
    void SwapSpinSprite(CSBottomPanel* basePanel);

protected:
    void Awake() override;
    void Update() override;

private:
    engine::Handle<CSReels> _reels;
    double _pressTime = 0;
    bool _pressed = false;
    bool _swallowClick = false;
};
