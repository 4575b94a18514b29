#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Forward.h"

#include <vector>

namespace engine {

struct DrawList;

// Turns the live tree into a draw list: roots by sorting order, then depth first in sibling
// order, inheriting transform, canvas-group alpha and mask clips. Walks top down with each
// parent's rect at hand, so a frame costs one visit per object.
class Renderer {
public:
    explicit Renderer(World& world)
        : _world(world)
    {
    }
    void Build(DrawList& out);

private:
    struct Inherited {
        Affine transform;
        Rect rect; // the parent's local rect
        float alpha = 1;
        bool clipped = false;
        Rect clip;
    };

    void Visit(GameObject& object, Inherited const& parent, DrawList& out);

    World& _world;
    std::vector<GameObject*> _roots;
};

} // namespace engine
