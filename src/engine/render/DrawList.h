#pragma once

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/Sprite.h"

#include <string>
#include <vector>

namespace engine {

enum class TextAlign { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

struct Vertex {
    Vec2 position;
    Color color;
    Vec2 uv;
};

// How a label is drawn: the backend lays the text out inside the rect.
struct TextStyle {
    std::string font = "bold";
    float size = 24;
    TextAlign align = TextAlign::MiddleCenter;
    Color top = Color::White(); // a vertical gradient from top to bottom colour
    Color bottom = Color::White();
    Color outline = Color::Clear(); // alpha 0: no outline
    float outlineWidth = 0;
    Color shadow = Color::Clear();
    Vec2 shadowOffset { 2, -2 };
    bool wrap = false;
    bool richText = true; // "<sprite=0>" draws the coin, "<color=#RRGGBB>", "<b>"
    float lineSpacing = 1.0f;
    bool autoShrink = false; // shrink to fit the rect instead of overflowing
};

// One thing to draw. Sprite: a textured quad (corners in world space, lower-left first).
// Text: a label laid out in the quad. Triangles: vertices[first, first + count) untextured
// or textured with sprite.
struct DrawCommand {
    enum class Kind { Sprite, Text, Triangles };

    Kind kind = Kind::Sprite;
    SpritePtr sprite;
    Vec2 corners[4];
    Rect uv { 0, 0, 1, 1 }; // sub-rect of the sprite, y down as in the image file
    Color color = Color::White();
    std::string text;
    TextStyle style;
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
    bool clipped = false;
    Rect clip;
    ObjectId source; // the component that drew it (tests look here)
};

// A frame's drawing, built by the engine and consumed by a backend.
struct DrawList {
    std::vector<DrawCommand> commands;
    std::vector<Vertex> vertices;
    Color clearColor = Color::Rgb(0x101018);

    void Clear()
    {
        commands.clear();
        vertices.clear();
    }
};

} // namespace engine
