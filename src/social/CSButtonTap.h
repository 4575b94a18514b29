#pragma once

#include "engine/event/Event.h"
#include "engine/scene/Component.h"

// Plays the tap sound on every click of the button on its object. Lives with the button.
class CSButtonTap final : public engine::Component {
protected:
    void Start() override;

private:
    engine::Subscription _click;
};
