#include "art/Paint.h"

#include <algorithm>
#include <cmath>

namespace art {

namespace {
constexpr int kTableSize = 1024;
constexpr float kPi = 3.14159265358979f;
} // namespace

Paint Paint::Solid(Color color)
{
    Paint p;
    p._kind = Kind::Solid;
    p._solid = Pixel::From(color);
    return p;
}

Paint Paint::Linear(Vec2 from, Vec2 to, std::vector<GradientStop> stops, Spread spread)
{
    Paint p;
    p._kind = Kind::Linear;
    p._a = from;
    p._b = to;
    p._spread = spread;
    p.BuildTable(std::move(stops));
    return p;
}

Paint Paint::Radial(Vec2 centre, Vec2 radii, std::vector<GradientStop> stops, Spread spread)
{
    Paint p;
    p._kind = Kind::Radial;
    p._a = centre;
    p._b = { std::max(radii.x, 1e-3f), std::max(radii.y, 1e-3f) };
    p._spread = spread;
    p.BuildTable(std::move(stops));
    return p;
}

Paint Paint::Sweep(Vec2 centre, float startDegrees, std::vector<GradientStop> stops)
{
    Paint p;
    p._kind = Kind::Sweep;
    p._a = centre;
    p._angle = startDegrees;
    p._spread = Spread::Repeat;
    p.BuildTable(std::move(stops));
    return p;
}

void Paint::BuildTable(std::vector<GradientStop> stops)
{
    std::stable_sort(stops.begin(), stops.end(), [](auto const& l, auto const& r) { return l.position < r.position; });
    if (stops.empty())
        stops.push_back({ 0, Color::Clear() });
    _table.resize(kTableSize);
    for (int i = 0; i < kTableSize; ++i) {
        float const t = static_cast<float>(i) / static_cast<float>(kTableSize - 1);
        if (t <= stops.front().position) {
            _table[static_cast<size_t>(i)] = Pixel::From(stops.front().color);
            continue;
        }
        if (t >= stops.back().position) {
            _table[static_cast<size_t>(i)] = Pixel::From(stops.back().color);
            continue;
        }
        size_t k = 1;
        while (k < stops.size() && stops[k].position < t)
            ++k;
        auto const& lo = stops[k - 1];
        auto const& hi = stops[k];
        float const span = hi.position - lo.position;
        float const f = span > 0 ? (t - lo.position) / span : 1.0f;
        _table[static_cast<size_t>(i)] = Pixel::Lerp(Pixel::From(lo.color), Pixel::From(hi.color), f);
    }
}

Pixel Paint::Lookup(float t) const
{
    switch (_spread) {
    case Spread::Pad: t = std::clamp(t, 0.0f, 1.0f); break;
    case Spread::Repeat: t = t - std::floor(t); break;
    case Spread::Reflect: {
        float const m = std::fmod(std::fabs(t), 2.0f);
        t = m > 1.0f ? 2.0f - m : m;
        break;
    }
    }
    float const f = t * static_cast<float>(kTableSize - 1);
    int const i = std::clamp(static_cast<int>(f), 0, kTableSize - 2);
    float const frac = std::clamp(f - static_cast<float>(i), 0.0f, 1.0f);
    return Pixel::Lerp(_table[static_cast<size_t>(i)], _table[static_cast<size_t>(i) + 1], frac);
}

Pixel Paint::At(float x, float y) const
{
    switch (_kind) {
    case Kind::Solid: return _solid;
    case Kind::Linear: {
        Vec2 const d = _b - _a;
        float const len2 = d.x * d.x + d.y * d.y;
        float const t = len2 > 0 ? ((x - _a.x) * d.x + (y - _a.y) * d.y) / len2 : 0.0f;
        return Lookup(t);
    }
    case Kind::Radial: {
        float const dx = (x - _a.x) / _b.x;
        float const dy = (y - _a.y) / _b.y;
        return Lookup(std::sqrt(dx * dx + dy * dy));
    }
    case Kind::Sweep: {
        float const degrees = std::atan2(x - _a.x, -(y - _a.y)) * 180.0f / kPi;
        return Lookup((degrees - _angle) / 360.0f);
    }
    }
    return _solid;
}

void Paint::Fill(Image& canvas, const Mask& mask, float opacity) const
{
    auto const box = mask.Bounds();
    int const x1 = std::min(box.x1, canvas.Width());
    int const y1 = std::min(box.y1, canvas.Height());
    if (opacity > 0.0f)
        canvas.GrowBounds(box);
    for (int y = std::max(0, box.y0); y < y1; ++y) {
        for (int x = std::max(0, box.x0); x < x1; ++x) {
            float const m = mask.At(x, y) * opacity;
            if (m <= 0.0f)
                continue;
            Pixel const s = At(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f) * m;
            Pixel& d = canvas.At(x, y);
            d = s + d * (1.0f - s.a);
        }
    }
}

} // namespace art
