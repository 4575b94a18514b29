#include "art/ShapeReader.h"

#include <cmath>

namespace art {

Affine ShapeReader::Transform(const RecipeNode& layer)
{
    auto node = layer.Find("transform");
    if (!node)
        return {};
    if (!node->IsObject())
        node->Fail("expected an object with translate, rotate, scale, skew or origin");
    Vec2 const translate = node->Vec("translate", { 0, 0 });
    float const rotate = node->Float("rotate", 0.0f);
    Vec2 const scale = node->Vec("scale", { 1, 1 });
    Vec2 const skew = node->Vec("skew", { 0, 0 });
    Vec2 const origin = node->Vec("origin", { 0, 0 });
    constexpr float kRad = 3.14159265358979f / 180.0f;
    Affine const skewM { 1, std::tan(skew.y * kRad), std::tan(skew.x * kRad), 1, 0, 0 };
    return Affine::Translation(translate + origin) * Affine::Trs({ 0, 0 }, rotate, scale) * skewM * Affine::Translation(-origin);
}

float ShapeReader::Scale(const Affine& m) { return std::sqrt(std::fabs(m.a * m.d - m.b * m.c)); }

Path ShapeReader::Shape(const RecipeNode& shape, const Affine& outer)
{
    Path local;
    std::string const kind = shape.String("shape", shape.Has("parts") ? "parts" : "");
    auto centre = [&] { return shape["center"].Vec(); };
    if (kind == "rect") {
        auto r = shape["rect"];
        local = Path::Rect(r.At(0).Float(), r.At(1).Float(), r.At(2).Float(), r.At(3).Float());
    } else if (kind == "rounded_rect") {
        auto r = shape["rect"];
        std::array<float, 4> radii {};
        auto radius = shape["radius"];
        if (radius.IsArray()) {
            for (size_t i = 0; i < 4; ++i)
                radii[i] = radius.At(i).Float();
        } else {
            radii.fill(radius.Float());
        }
        local = Path::RoundedRect(r.At(0).Float(), r.At(1).Float(), r.At(2).Float(), r.At(3).Float(), radii);
    } else if (kind == "circle") {
        local = Path::Circle(centre(), shape["radius"].Float());
    } else if (kind == "ellipse") {
        Vec2 const radii = shape["radii"].Vec();
        local = Path::Ellipse(centre(), radii.x, radii.y);
    } else if (kind == "ring") {
        local = Path::Ring(centre(), shape["radius"].Float(), shape["inner"].Float());
    } else if (kind == "polygon" || kind == "line") {
        auto pts = shape["points"];
        if (!pts.IsArray() || pts.Size() < 2)
            pts.Fail("expected a list of at least two [x, y] points");
        std::vector<Vec2> points;
        for (size_t i = 0; i < pts.Size(); ++i)
            points.push_back(pts.At(i).Vec());
        if (kind == "polygon") {
            local = Path::Polygon(points);
        } else {
            local.MoveTo(points[0]);
            for (size_t i = 1; i < points.size(); ++i)
                local.LineTo(points[i]);
        }
    } else if (kind == "regular") {
        local = Path::RegularPolygon(centre(), shape["radius"].Float(), shape["sides"].Int(), shape.Float("rotation", 0));
    } else if (kind == "star") {
        float const outerR = shape["radius"].Float();
        local = Path::Star(centre(), outerR, shape.Float("inner", outerR * 0.45f), shape.Int("points", 5), shape.Float("rotation", 0),
            shape.Float("roundness", 0));
    } else if (kind == "gear") {
        float const outerR = shape["radius"].Float();
        local = Path::Gear(centre(), outerR, shape.Float("inner", outerR * 0.8f), shape.Int("teeth", 8), shape.Float("hole", 0));
    } else if (kind == "rays") {
        local = Path::Rays(centre(), shape.Float("inner", 0), shape["radius"].Float(), shape.Int("count", 12), shape.Float("spread", 0.5f),
            shape.Float("rotation", 0));
    } else if (kind == "path") {
        auto d = shape["d"];
        if (!Path::ParseSvg(d.String(), local))
            d.Fail("bad path data (supported: M L H V Q T C S Z)");
    } else if (kind == "parts") {
        // handled below
    } else if (kind.empty()) {
        shape.Fail("missing field \"shape\" (rect, rounded_rect, circle, ellipse, ring, polygon, line, regular, star, gear, rays, path)");
    } else {
        shape["shape"].Fail(
            "unknown shape \"" + kind + "\" (rect, rounded_rect, circle, ellipse, ring, polygon, line, regular, star, gear, rays, path)");
    }
    // Parts and the shape itself in the parent's space, so a repeat copies them together.
    Affine const own = Transform(shape);
    Path base = local.Transformed(own);
    if (auto parts = shape.Find("parts")) {
        if (!parts->IsArray())
            parts->Fail("expected a list of shapes");
        for (size_t i = 0; i < parts->Size(); ++i)
            base.Append(Shape(parts->At(i), own));
    }
    return Replicate(shape, base, outer);
}

Path ShapeReader::Replicate(const RecipeNode& shape, const Path& base, const Affine& outer)
{
    if (auto around = shape.Find("around")) {
        // Copies turned step by step about a centre, like bulbs round a dial.
        int const count = (*around)["count"].Int();
        if (count < 1 || count > 2000)
            (*around)["count"].Fail("expected between 1 and 2000 copies");
        Vec2 const pivot = (*around)["center"].Vec();
        float const step = around->Float("step", 360.0f / static_cast<float>(count));
        float const start = around->Float("start", 0);
        Path copies;
        for (int i = 0; i < count; ++i) {
            float const angle = start + step * static_cast<float>(i);
            Affine const turn = Affine::Translation(pivot) * Affine::Trs({ 0, 0 }, angle, { 1, 1 }) * Affine::Translation(-pivot);
            copies.Append(base.Transformed(outer * turn));
        }
        return copies;
    }
    if (auto scatter = shape.Find("scatter")) {
        // Copies strewn over an area at repeatable random spots, sizes and turns.
        int const count = (*scatter)["count"].Int();
        if (count < 0 || count > 20000)
            (*scatter)["count"].Fail("expected between 0 and 20000 copies");
        auto area = (*scatter)["area"];
        if (area.Size() != 4)
            area.Fail("expected [x, y, width, height]");
        float const ax = area.At(0).Float(), ay = area.At(1).Float(), aw = area.At(2).Float(), ah = area.At(3).Float();
        Vec2 const scaleRange = scatter->Vec("scale", { 1, 1 });
        Vec2 const turnRange = scatter->Vec("rotate", { 0, 0 });
        // Copies are placed around the shape's own origin; draw it centred on (0, 0).
        uint32_t state = static_cast<uint32_t>(scatter->Int("seed", 1)) * 2654435761u + 1u;
        auto next = [&state] {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            return static_cast<float>(state & 0xFFFFFF) / 16777215.0f;
        };
        Path copies;
        for (int i = 0; i < count; ++i) {
            Vec2 const at { ax + next() * aw, ay + next() * ah };
            float const k = scaleRange.x + (scaleRange.y - scaleRange.x) * next();
            float const turn = turnRange.x + (turnRange.y - turnRange.x) * next();
            copies.Append(base.Transformed(outer * Affine::Trs(at, turn, { k, k })));
        }
        return copies;
    }
    auto repeat = shape.Find("repeat");
    if (!repeat)
        return base.Transformed(outer);
    // A grid of copies: "grid" [dx, dy] spacing, "count" [cols, rows], odd rows shifted by "stagger".
    Vec2 const grid = (*repeat)["grid"].Vec();
    Vec2 const count = (*repeat)["count"].Vec();
    float const stagger = repeat->Float("stagger", 0);
    if (count.x * count.y > 20000)
        (*repeat)["count"].Fail("too many copies (more than 20000)");
    Path copies;
    for (int row = 0; row < static_cast<int>(count.y); ++row) {
        for (int col = 0; col < static_cast<int>(count.x); ++col) {
            Vec2 const offset { static_cast<float>(col) * grid.x + ((row % 2) != 0 ? stagger : 0.0f), static_cast<float>(row) * grid.y };
            copies.Append(base.Transformed(outer * Affine::Translation(offset)));
        }
    }
    return copies;
}

Paint ShapeReader::ReadPaint(const RecipeNode& paint, const std::array<float, 4>& box, const Affine& m)
{
    if (paint.IsString() || paint.IsArray())
        return Paint::Solid(paint.ToColor());
    if (!paint.IsObject())
        paint.Fail("expected a colour or a gradient object");
    auto stopsNode = paint["stops"];
    if (!stopsNode.IsArray() || stopsNode.Size() == 0)
        stopsNode.Fail("expected a list of stops: [position, colour] pairs or colours");
    std::vector<GradientStop> stops;
    for (size_t i = 0; i < stopsNode.Size(); ++i) {
        auto s = stopsNode.At(i);
        if (s.IsArray() && s.Size() == 2 && !s.At(1).IsNumber()) {
            stops.push_back({ s.At(0).Float(), s.At(1).ToColor() });
        } else {
            float const pos = stopsNode.Size() > 1 ? static_cast<float>(i) / static_cast<float>(stopsNode.Size() - 1) : 0.0f;
            stops.push_back({ pos, s.ToColor() });
        }
    }
    std::string const units = paint.String("units", "box");
    if (units != "box" && units != "px")
        paint["units"].Fail("expected \"box\" or \"px\"");
    bool const inBox = units == "box";
    float const bw = box[2] - box[0];
    float const bh = box[3] - box[1];
    auto map = [&](Vec2 p) { return inBox ? Vec2 { box[0] + p.x * bw, box[1] + p.y * bh } : m.Apply(p); };
    std::string const spreadText = paint.String("spread", "pad");
    Paint::Spread spread = Paint::Spread::Pad;
    if (spreadText == "repeat")
        spread = Paint::Spread::Repeat;
    else if (spreadText == "reflect")
        spread = Paint::Spread::Reflect;
    else if (spreadText != "pad")
        paint["spread"].Fail("expected pad, repeat or reflect");

    if (auto lin = paint.Find("linear")) {
        if (lin->Size() != 4)
            lin->Fail("expected [x0, y0, x1, y1]");
        return Paint::Linear(
            map({ lin->At(0).Float(), lin->At(1).Float() }), map({ lin->At(2).Float(), lin->At(3).Float() }), std::move(stops), spread);
    }
    if (auto rad = paint.Find("radial")) {
        if (rad->Size() != 3 && rad->Size() != 4)
            rad->Fail("expected [cx, cy, r] or [cx, cy, rx, ry]");
        Vec2 const c = map({ rad->At(0).Float(), rad->At(1).Float() });
        float const rx = rad->At(2).Float();
        float const ry = rad->Size() == 4 ? rad->At(3).Float() : rx;
        // In box units the radii are fractions of the box's own sides, so [0.5, 0.5, 0.5] fades
        // out exactly at the edge of the ellipse that fills the box.
        Vec2 const radii = inBox ? Vec2 { rx * bw, ry * bh } : Vec2 { rx * Scale(m), ry * Scale(m) };
        return Paint::Radial(c, radii, std::move(stops), spread);
    }
    if (auto sweep = paint.Find("sweep")) {
        if (sweep->Size() != 3)
            sweep->Fail("expected [cx, cy, start angle]");
        return Paint::Sweep(map({ sweep->At(0).Float(), sweep->At(1).Float() }), sweep->At(2).Float(), std::move(stops));
    }
    paint.Fail("a gradient needs \"linear\", \"radial\" or \"sweep\"");
}

} // namespace art
