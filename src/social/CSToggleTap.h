#pragma once

#include "engine/event/Event.h"
#include "engine/scene/Component.h"

// Plays the tap sound on every change of the toggle on its object. Lives with the toggle.
class CSToggleTap final : public engine::Component {
protected:
    void Start() override;

private:
    engine::Subscription _change;
};
