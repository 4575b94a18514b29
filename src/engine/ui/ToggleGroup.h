#pragma once

#include "engine/core/Object.h"
#include "engine/scene/Component.h"
#include "engine/ui/Forward.h"

#include <vector>

namespace engine {

// At most one of its toggles is on (exactly one unless allowSwitchOff). Toggles join while
// they are enabled.
class ToggleGroup final : public Component {
public:
    bool allowSwitchOff = false;

    bool AnyTogglesOn() const;
    // The toggle that is on, or nullptr.
    Toggle* ActiveToggle() const;
    void SetAllTogglesOff(bool notify = true);

private:
    friend class Toggle;

    void Register(Toggle& toggle);
    void Unregister(Toggle& toggle);
    void NotifyToggleOn(Toggle& toggle, bool notify);

    std::vector<Handle<Toggle>> _toggles;
};

} // namespace engine
