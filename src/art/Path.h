#pragma once

#include "engine/core/Math.h"

#include <array>
#include <string_view>
#include <vector>

namespace art {

using engine::Affine;
using engine::Vec2;

// A vector outline: sub-paths of lines and Bézier curves in canvas pixels (y grows downwards).
// Shapes build one; the rasteriser flattens it. Sub-paths wound clockwise add coverage,
// counter-clockwise ones cut holes (the builders here follow that rule).
class Path {
public:
    enum class Verb { Move, Line, Quad, Cubic, Close };

    void MoveTo(Vec2 p);
    void LineTo(Vec2 p);
    void QuadTo(Vec2 c, Vec2 p);
    void CubicTo(Vec2 c1, Vec2 c2, Vec2 p);
    void Close();
    void Append(const Path& other);

    bool IsEmpty() const { return _verbs.empty(); }
    Path Transformed(const Affine& m) const;
    // Every point (controls included) through `map`; for gentle warps such as text on an arc.
    template<typename F>
    Path Mapped(F&& map) const
    {
        Path out = *this;
        for (auto& p : out._points)
            p = map(p);
        return out;
    }
    // Bounding box of the control points: {minX, minY, maxX, maxY}; zero box when empty.
    std::array<float, 4> Bounds() const;

    // Polylines in order; closed sub-paths repeat their first point at the end.
    struct Polyline {
        std::vector<Vec2> points;
        bool closed = false;
    };
    std::vector<Polyline> Flatten(float tolerance = 0.2f) const;

    // Builders. Angles in degrees, 0 pointing up, growing clockwise.
    static Path Rect(float x, float y, float w, float h);
    static Path RoundedRect(float x, float y, float w, float h, std::array<float, 4> radii);
    static Path Ellipse(Vec2 centre, float rx, float ry, bool reverse = false);
    static Path Circle(Vec2 centre, float r, bool reverse = false) { return Ellipse(centre, r, r, reverse); }
    static Path Ring(Vec2 centre, float outer, float inner);
    static Path Polygon(const std::vector<Vec2>& points);
    static Path RegularPolygon(Vec2 centre, float radius, int sides, float rotation);
    static Path Star(Vec2 centre, float outer, float inner, int points, float rotation, float roundness);
    static Path Gear(Vec2 centre, float outer, float inner, int teeth, float hole);
    static Path Rays(Vec2 centre, float inner, float outer, int count, float spread, float rotation);
    // SVG path data: M L H V Q T C S Z in absolute and relative forms. Returns false on bad data.
    static bool ParseSvg(std::string_view data, Path& out);

private:
    std::vector<Verb> _verbs;
    std::vector<Vec2> _points;
};

} // namespace art
