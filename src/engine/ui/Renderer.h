#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Forward.h"

namespace engine {

struct DrawList;

// Turns the live tree into a draw list: roots by sorting order, then depth first in sibling
// order, inheriting transform, canvas-group alpha and mask clips.
class Renderer {
public:
    explicit Renderer(World& world) : _world(world) { }
    void Build(DrawList& out);

private:
    void Visit(GameObject& object, Affine const& parent, float alpha, bool clipped, Rect const& clip, DrawList& out);

    World& _world;
};

} // namespace engine
