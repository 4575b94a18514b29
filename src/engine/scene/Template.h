#pragma once

#include "engine/scene/Forward.h"

#include <functional>
#include <string>

namespace engine {

// A factory for an object tree (what a prefab is elsewhere). Build fills in the fresh root:
// its rect, components, their designer fields and children. Lifecycle calls wait until the
// finished tree joins a live scene, so Awake sees every field set.
struct Template {
    std::string name;
    std::function<void(GameObject& root)> build;

    explicit operator bool() const { return static_cast<bool>(build); }
};

} // namespace engine
