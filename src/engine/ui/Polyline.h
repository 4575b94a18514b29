#pragma once

#include "engine/render/DrawList.h"
#include "engine/ui/Graphic.h"

#include <vector>

namespace engine {

enum class LineJoin { Miter, Bevel, Round };

// A thick line through points in its local space (paylines through the reel cells). Segments
// meet without gaps or overlaps: mitered, bevelled, or rounded on the outside of each turn
// (a miter longer than miterLimit × half the width is bevelled). Colours per point blend
// along the line, times the graphic's colour. The optional glow is a wider, fainter pass
// drawn underneath. The triangles are rebuilt only when the line changes.
class Polyline : public Graphic {
public:
    Polyline() { raycastTarget = false; }

    float width = 8;
    LineJoin join = LineJoin::Miter;
    float miterLimit = 4;
    float roundStepDegrees = 15; // Round: one triangle per this much turn
    bool closed = false;
    bool glow = false;
    float glowWidth = 24;
    Color glowColor = Color::White().WithAlpha(0.3f); // times the line's colours

    std::vector<Vec2> const& Points() const { return _points; }
    void SetPoints(std::vector<Vec2> points);
    // Points given in world space, kept in the line's local space (as the object sits now).
    void SetWorldPoints(std::vector<Vec2> const& points);
    void AddPoint(Vec2 local);
    // One colour per point; fewer than the points: the rest use the last (none: white).
    void SetColors(std::vector<Color> colors);

    void Draw(DrawContext& context) override;

    // The triangles of a line in its local space, appended to out (three vertices each).
    static void Build(std::vector<Vec2> const& points, std::vector<Color> const& colors, float width, LineJoin join, float miterLimit,
        float roundStepDegrees, bool closed, std::vector<Vertex>& out);

private:
    struct Shape {
        float width = 0;
        LineJoin join = LineJoin::Miter;
        float miterLimit = 0;
        float roundStep = 0;
        bool closed = false;
        bool glow = false;
        float glowWidth = 0;
        Color glowColor;
        bool operator==(const Shape&) const = default;
    };
    Shape CurrentShape() const { return { width, join, miterLimit, roundStepDegrees, closed, glow, glowWidth, glowColor }; }
    void Rebuild();

    std::vector<Vec2> _points;
    std::vector<Color> _colors;
    std::vector<Vertex> _line;
    std::vector<Vertex> _glow;
    Shape _built;
    bool _dirty = true;
};

} // namespace engine
