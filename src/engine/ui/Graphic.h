#pragma once

#include "engine/render/DrawList.h"
#include "engine/scene/Component.h"
#include "engine/tween/Fadeable.h"

namespace engine {

// What a graphic needs to draw itself this frame: the list, its world transform, the
// alpha inherited from canvas groups and the clip of enclosing masks.
struct DrawContext {
    DrawList& list;
    Affine transform;
    float alpha = 1;
    bool clipped = false;
    Rect clip;
    ObjectId source;
    Rect rect; // the object's rect in its local space, as RectTransform::LocalRect gives it

    DrawCommand& Add(DrawCommand::Kind kind);
    // A textured quad over a rect in the graphic's local space.
    void Quad(SpritePtr const& sprite, Rect const& local, Rect const& uv, Color const& color);
    // Untextured or textured triangles; positions in local space.
    void Triangles(SpritePtr const& sprite, Vertex const* vertices, size_t count);
};

// A component that draws: its colour (alpha included) and whether pointer presses stop
// at it. Drawn in tree order, parents first, so later siblings lie on top.
class Graphic : public Component, public Fadeable, public Colorable {
public:
    Graphic() { MarkKind(Kind::Graphic); }

    Color color = Color::White();
    // Multiplies color when drawn. Controls own it (a button's pressed or disabled tint), so
    // the game's fades and colour tweens of color keep working under it.
    Color tint = Color::White();
    bool raycastTarget = true;

    Color DrawColor() const { return color * tint; }

    float Alpha() const override { return color.a; }
    void SetAlpha(float alpha) override { color.a = alpha; }
    Color GetColor() const override { return color; }
    void SetColor(Color value) override { color = value; }

    virtual void Draw(DrawContext& context) = 0;
    // Does a press at this world point land on the graphic? Its rect by default.
    virtual bool HitTest(Vec2 world) const { return Rect().ContainsWorldPoint(world); }
};

} // namespace engine
