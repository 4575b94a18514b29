#include "engine/ui/Polyline.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;

float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
Vec2 LeftNormal(Vec2 d) { return { -d.y, d.x }; }
Vec2 Rotate(Vec2 v, float radians)
{
    float const cs = std::cos(radians);
    float const sn = std::sin(radians);
    return { v.x * cs - v.y * sn, v.x * sn + v.y * cs };
}

// Where a segment's quad starts and ends, on its left and right side.
struct SegmentEnds {
    Vec2 startLeft, startRight, endLeft, endRight;
};

struct Builder {
    std::vector<Vec2> const& points;
    std::vector<Color> const& colors;
    std::vector<Vertex>& out;

    void Triangle(Vec2 a, Color ca, Vec2 b, Color cb, Vec2 c, Color cc)
    {
        out.push_back({ a, ca, { 0, 0 } });
        out.push_back({ b, cb, { 0, 0 } });
        out.push_back({ c, cc, { 0, 0 } });
    }
};

} // namespace

void Polyline::Build(std::vector<Vec2> const& input, std::vector<Color> const& inputColors, float width, LineJoin join, float miterLimit,
    float roundStepDegrees, bool closed, std::vector<Vertex>& out)
{
    // Repeated points make segments of no direction: drop them.
    std::vector<Vec2> p;
    std::vector<Color> c;
    p.reserve(input.size());
    c.reserve(input.size());
    for (size_t i = 0; i < input.size(); ++i) {
        if (!p.empty() && Vec2::Distance(p.back(), input[i]) < 1e-4f)
            continue;
        p.push_back(input[i]);
        c.push_back(inputColors.empty() ? Color::White() : inputColors[std::min(i, inputColors.size() - 1)]);
    }
    if (closed && p.size() > 2 && Vec2::Distance(p.front(), p.back()) < 1e-4f) {
        p.pop_back();
        c.pop_back();
    }
    if (p.size() < 2 || width <= 0)
        return;
    closed = closed && p.size() > 2;
    size_t const n = p.size();
    size_t const segments = closed ? n : n - 1;
    float const half = width * 0.5f;

    std::vector<Vec2> dirs(segments);
    std::vector<float> lengths(segments);
    std::vector<SegmentEnds> ends(segments);
    for (size_t s = 0; s < segments; ++s) {
        Vec2 const a = p[s];
        Vec2 const b = p[(s + 1) % n];
        lengths[s] = Vec2::Distance(a, b);
        dirs[s] = (b - a) / lengths[s];
        Vec2 const offset = LeftNormal(dirs[s]) * half;
        ends[s] = { a + offset, a - offset, b + offset, b - offset };
    }

    Builder builder { p, c, out };
    std::vector<Vertex> joints;
    Builder jointBuilder { p, c, joints };
    size_t const firstJoint = closed ? 0 : 1;
    size_t const lastJoint = closed ? n : n - 1;
    for (size_t j = firstJoint; j < lastJoint; ++j) {
        size_t const in = (j + segments - 1) % segments;
        size_t const outgoing = j % segments;
        Vec2 const d0 = dirs[in];
        Vec2 const d1 = dirs[outgoing];
        float const cross = Cross(d0, d1);
        if (std::fabs(cross) < 1e-6f && Dot(d0, d1) > 0)
            continue; // straight on: the perpendicular ends already meet
        Vec2 const n0 = LeftNormal(d0);
        Vec2 const n1 = LeftNormal(d1);
        Vec2 const P = p[j];
        bool const leftTurn = cross >= 0;
        float const outerSign = leftTurn ? -1.0f : 1.0f;

        // The miter: where the two sides of the line cross, half / cos(half the turn) out.
        Vec2 const sum = n0 + n1;
        float const sumLength = sum.Length();
        bool innerOk = false;
        float miterLength = 0;
        Vec2 bisector;
        if (sumLength > 1e-4f) {
            bisector = sum / sumLength;
            miterLength = half / Dot(bisector, n0);
            // The inner crossing must lie within both segments, or their quads would fold.
            float const along = std::sqrt(std::max(0.0f, miterLength * miterLength - half * half));
            innerOk = along <= std::min(lengths[in], lengths[outgoing]);
        }
        Vec2 const innerPoint = P - bisector * (outerSign * miterLength);

        if (join == LineJoin::Miter && innerOk && miterLength <= miterLimit * half) {
            Vec2 const outerPoint = P + bisector * (outerSign * miterLength);
            Vec2 const left = leftTurn ? innerPoint : outerPoint;
            Vec2 const right = leftTurn ? outerPoint : innerPoint;
            ends[in].endLeft = left;
            ends[in].endRight = right;
            ends[outgoing].startLeft = left;
            ends[outgoing].startRight = right;
            continue;
        }

        // Bevel or round: the inner sides meet at the miter point (or overlap at P when that
        // point is out of reach); the outside of the turn gets a fan around the pivot.
        Vec2 const outer0 = P + n0 * (outerSign * half);
        Vec2 const outer1 = P + n1 * (outerSign * half);
        Vec2 const inner0 = innerOk ? innerPoint : P - n0 * (outerSign * half);
        Vec2 const inner1 = innerOk ? innerPoint : P - n1 * (outerSign * half);
        Vec2 const pivot = innerOk ? innerPoint : P;
        if (leftTurn) {
            ends[in].endLeft = inner0;
            ends[in].endRight = outer0;
            ends[outgoing].startLeft = inner1;
            ends[outgoing].startRight = outer1;
        } else {
            ends[in].endLeft = outer0;
            ends[in].endRight = inner0;
            ends[outgoing].startLeft = outer1;
            ends[outgoing].startRight = inner1;
        }
        Color const color = c[j];
        if (join != LineJoin::Round) {
            jointBuilder.Triangle(pivot, color, outer0, color, outer1, color);
            continue;
        }
        float const turn = std::acos(std::clamp(Dot(n0, n1), -1.0f, 1.0f));
        int const steps = std::max(1, static_cast<int>(std::ceil(turn * 180.0f / kPi / std::max(1.0f, roundStepDegrees) - 1e-4f)));
        float const step = (leftTurn ? 1.0f : -1.0f) * turn / static_cast<float>(steps);
        Vec2 const rim0 = n0 * (outerSign * half);
        Vec2 previous = outer0;
        for (int k = 1; k <= steps; ++k) {
            Vec2 const next = k == steps ? outer1 : P + Rotate(rim0, step * static_cast<float>(k));
            jointBuilder.Triangle(pivot, color, previous, color, next, color);
            previous = next;
        }
    }

    for (size_t s = 0; s < segments; ++s) {
        SegmentEnds const& e = ends[s];
        Color const ca = c[s];
        Color const cb = c[(s + 1) % n];
        builder.Triangle(e.startLeft, ca, e.startRight, ca, e.endRight, cb);
        builder.Triangle(e.startLeft, ca, e.endRight, cb, e.endLeft, cb);
    }
    out.insert(out.end(), joints.begin(), joints.end());
}

void Polyline::SetPoints(std::vector<Vec2> points)
{
    _points = std::move(points);
    _dirty = true;
}

void Polyline::SetWorldPoints(std::vector<Vec2> const& points)
{
    Affine const toLocal = Rect().WorldToLocal();
    _points.clear();
    for (Vec2 const point : points)
        _points.push_back(toLocal.Apply(point));
    _dirty = true;
}

void Polyline::AddPoint(Vec2 local)
{
    _points.push_back(local);
    _dirty = true;
}

void Polyline::SetColors(std::vector<Color> colors)
{
    _colors = std::move(colors);
    _dirty = true;
}

void Polyline::Rebuild()
{
    _built = CurrentShape();
    _dirty = false;
    _line.clear();
    _glow.clear();
    Build(_points, _colors, width, join, miterLimit, roundStepDegrees, closed, _line);
    if (glow) {
        std::vector<Color> glowColors;
        for (size_t i = 0; i < std::max<size_t>(1, _colors.size()); ++i)
            glowColors.push_back((_colors.empty() ? Color::White() : _colors[i]) * glowColor);
        Build(_points, glowColors, glowWidth, join, miterLimit, roundStepDegrees, closed, _glow);
    }
}

void Polyline::Draw(DrawContext& context)
{
    if (_dirty || !(_built == CurrentShape()))
        Rebuild();
    // The cached vertices carry the point colours; the graphic's colour rides on the command.
    Color const tintColor = DrawColor();
    if (glow && !_glow.empty()) {
        context.Triangles(nullptr, _glow.data(), _glow.size());
        context.list.commands.back().color = tintColor;
    }
    if (!_line.empty()) {
        context.Triangles(nullptr, _line.data(), _line.size());
        context.list.commands.back().color = tintColor;
    }
}

} // namespace engine
