#pragma once

#include "engine/event/Event.h"
#include "engine/scene/Component.h"

#include <vector>

namespace engine {
class Slider;
}

// Linked sliders: moving one moves the others (from the second on) by the opposite amount.
class CSSliderGroup : public engine::Component {
public:
    std::vector<engine::Handle<engine::Slider>> sliders;
    float startValue = 0;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void Changed(engine::Slider& moved);

    std::vector<engine::Subscription> _subscriptions;
    bool _applying = false;
};
