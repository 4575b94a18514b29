#include "art/Path.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>

namespace art {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kKappa = 0.5522847f; // cubic handle length of a quarter circle

Vec2 Polar(Vec2 centre, float radius, float degrees)
{
    float const rad = degrees * kPi / 180.0f;
    return { centre.x + radius * std::sin(rad), centre.y - radius * std::cos(rad) };
}

// Closed polygon whose corners are replaced by quadratic curves cutting `roundness` of each
// half edge; roundness 0 keeps sharp corners.
Path RoundedPolygon(const std::vector<Vec2>& pts, float roundness)
{
    Path path;
    size_t const n = pts.size();
    if (n < 3)
        return path;
    if (roundness <= 0.0f)
        return Path::Polygon(pts);
    roundness = std::min(roundness, 1.0f);
    auto cut = [&](size_t from, size_t to) { return Vec2::Lerp(pts[from], pts[to], 0.5f * roundness); };
    for (size_t i = 0; i < n; ++i) {
        size_t const prev = (i + n - 1) % n;
        size_t const next = (i + 1) % n;
        Vec2 const a = cut(i, prev);
        Vec2 const b = cut(i, next);
        if (i == 0)
            path.MoveTo(a);
        else
            path.LineTo(a);
        path.QuadTo(pts[i], b);
    }
    path.Close();
    return path;
}

} // namespace

void Path::MoveTo(Vec2 p)
{
    _verbs.push_back(Verb::Move);
    _points.push_back(p);
}

void Path::LineTo(Vec2 p)
{
    if (_verbs.empty())
        MoveTo(p);
    _verbs.push_back(Verb::Line);
    _points.push_back(p);
}

void Path::QuadTo(Vec2 c, Vec2 p)
{
    if (_verbs.empty())
        MoveTo(c);
    _verbs.push_back(Verb::Quad);
    _points.push_back(c);
    _points.push_back(p);
}

void Path::CubicTo(Vec2 c1, Vec2 c2, Vec2 p)
{
    if (_verbs.empty())
        MoveTo(c1);
    _verbs.push_back(Verb::Cubic);
    _points.push_back(c1);
    _points.push_back(c2);
    _points.push_back(p);
}

void Path::Close()
{
    if (!_verbs.empty() && _verbs.back() != Verb::Close)
        _verbs.push_back(Verb::Close);
}

void Path::Append(const Path& other)
{
    _verbs.insert(_verbs.end(), other._verbs.begin(), other._verbs.end());
    _points.insert(_points.end(), other._points.begin(), other._points.end());
}

Path Path::Transformed(const Affine& m) const
{
    Path out = *this;
    for (auto& p : out._points)
        p = m.Apply(p);
    return out;
}

std::array<float, 4> Path::Bounds() const
{
    if (_points.empty())
        return { 0, 0, 0, 0 };
    std::array<float, 4> box { _points[0].x, _points[0].y, _points[0].x, _points[0].y };
    for (auto const& p : _points) {
        box[0] = std::min(box[0], p.x);
        box[1] = std::min(box[1], p.y);
        box[2] = std::max(box[2], p.x);
        box[3] = std::max(box[3], p.y);
    }
    return box;
}

std::vector<Path::Polyline> Path::Flatten(float tolerance) const
{
    std::vector<Polyline> out;
    size_t pi = 0;
    Vec2 start;
    Vec2 cur;
    auto current = [&]() -> Polyline& {
        if (out.empty() || out.back().closed) {
            out.push_back({});
            out.back().points.push_back(cur);
        }
        return out.back();
    };
    for (Verb verb : _verbs) {
        switch (verb) {
        case Verb::Move:
            cur = start = _points[pi++];
            out.push_back({});
            out.back().points.push_back(cur);
            break;
        case Verb::Line:
            cur = _points[pi++];
            current().points.push_back(cur);
            break;
        case Verb::Quad: {
            Vec2 const c = _points[pi++];
            Vec2 const p = _points[pi++];
            Vec2 const dd = cur - c * 2.0f + p;
            int const n = std::clamp(static_cast<int>(std::ceil(std::sqrt(dd.Length() / (4.0f * tolerance)))), 1, 200);
            Polyline& line = current();
            for (int i = 1; i <= n; ++i) {
                float const t = static_cast<float>(i) / static_cast<float>(n);
                float const u = 1.0f - t;
                line.points.push_back(cur * (u * u) + c * (2.0f * u * t) + p * (t * t));
            }
            cur = p;
            break;
        }
        case Verb::Cubic: {
            Vec2 const c1 = _points[pi++];
            Vec2 const c2 = _points[pi++];
            Vec2 const p = _points[pi++];
            float const dd = std::max((cur - c1 * 2.0f + c2).Length(), (c1 - c2 * 2.0f + p).Length());
            int const n = std::clamp(static_cast<int>(std::ceil(std::sqrt(0.75f * dd / tolerance))), 1, 200);
            Polyline& line = current();
            for (int i = 1; i <= n; ++i) {
                float const t = static_cast<float>(i) / static_cast<float>(n);
                float const u = 1.0f - t;
                line.points.push_back(cur * (u * u * u) + c1 * (3.0f * u * u * t) + c2 * (3.0f * u * t * t) + p * (t * t * t));
            }
            cur = p;
            break;
        }
        case Verb::Close:
            if (!out.empty() && !out.back().closed) {
                if (!(out.back().points.back() == start))
                    out.back().points.push_back(start);
                out.back().closed = true;
            }
            cur = start;
            break;
        }
    }
    std::erase_if(out, [](const Polyline& l) { return l.points.size() < 2; });
    return out;
}

Path Path::Rect(float x, float y, float w, float h)
{
    Path p;
    p.MoveTo({ x, y });
    p.LineTo({ x + w, y });
    p.LineTo({ x + w, y + h });
    p.LineTo({ x, y + h });
    p.Close();
    return p;
}

Path Path::RoundedRect(float x, float y, float w, float h, std::array<float, 4> radii)
{
    float const limit = std::min(w, h) * 0.5f;
    for (auto& r : radii)
        r = std::clamp(r, 0.0f, limit);
    auto [tl, tr, br, bl] = radii;
    Path p;
    p.MoveTo({ x + tl, y });
    p.LineTo({ x + w - tr, y });
    if (tr > 0)
        p.CubicTo({ x + w - tr + tr * kKappa, y }, { x + w, y + tr - tr * kKappa }, { x + w, y + tr });
    p.LineTo({ x + w, y + h - br });
    if (br > 0)
        p.CubicTo({ x + w, y + h - br + br * kKappa }, { x + w - br + br * kKappa, y + h }, { x + w - br, y + h });
    p.LineTo({ x + bl, y + h });
    if (bl > 0)
        p.CubicTo({ x + bl - bl * kKappa, y + h }, { x, y + h - bl + bl * kKappa }, { x, y + h - bl });
    p.LineTo({ x, y + tl });
    if (tl > 0)
        p.CubicTo({ x, y + tl - tl * kKappa }, { x + tl - tl * kKappa, y }, { x + tl, y });
    p.Close();
    return p;
}

Path Path::Ellipse(Vec2 c, float rx, float ry, bool reverse)
{
    float const kx = rx * kKappa;
    float const ky = ry * kKappa;
    Path p;
    p.MoveTo({ c.x, c.y - ry });
    if (!reverse) {
        p.CubicTo({ c.x + kx, c.y - ry }, { c.x + rx, c.y - ky }, { c.x + rx, c.y });
        p.CubicTo({ c.x + rx, c.y + ky }, { c.x + kx, c.y + ry }, { c.x, c.y + ry });
        p.CubicTo({ c.x - kx, c.y + ry }, { c.x - rx, c.y + ky }, { c.x - rx, c.y });
        p.CubicTo({ c.x - rx, c.y - ky }, { c.x - kx, c.y - ry }, { c.x, c.y - ry });
    } else {
        p.CubicTo({ c.x - kx, c.y - ry }, { c.x - rx, c.y - ky }, { c.x - rx, c.y });
        p.CubicTo({ c.x - rx, c.y + ky }, { c.x - kx, c.y + ry }, { c.x, c.y + ry });
        p.CubicTo({ c.x + kx, c.y + ry }, { c.x + rx, c.y + ky }, { c.x + rx, c.y });
        p.CubicTo({ c.x + rx, c.y - ky }, { c.x + kx, c.y - ry }, { c.x, c.y - ry });
    }
    p.Close();
    return p;
}

Path Path::Ring(Vec2 centre, float outer, float inner)
{
    Path p = Circle(centre, std::max(outer, inner));
    if (std::min(outer, inner) > 0)
        p.Append(Circle(centre, std::min(outer, inner), true));
    return p;
}

Path Path::Polygon(const std::vector<Vec2>& points)
{
    Path p;
    for (size_t i = 0; i < points.size(); ++i) {
        if (i == 0)
            p.MoveTo(points[i]);
        else
            p.LineTo(points[i]);
    }
    p.Close();
    return p;
}

Path Path::RegularPolygon(Vec2 centre, float radius, int sides, float rotation)
{
    std::vector<Vec2> pts;
    sides = std::max(sides, 3);
    for (int i = 0; i < sides; ++i)
        pts.push_back(Polar(centre, radius, rotation + 360.0f * static_cast<float>(i) / static_cast<float>(sides)));
    return Polygon(pts);
}

Path Path::Star(Vec2 centre, float outer, float inner, int points, float rotation, float roundness)
{
    std::vector<Vec2> pts;
    points = std::max(points, 2);
    for (int i = 0; i < points * 2; ++i) {
        float const angle = rotation + 180.0f * static_cast<float>(i) / static_cast<float>(points);
        pts.push_back(Polar(centre, (i % 2 == 0) ? outer : inner, angle));
    }
    return RoundedPolygon(pts, roundness);
}

Path Path::Gear(Vec2 centre, float outer, float inner, int teeth, float hole)
{
    std::vector<Vec2> pts;
    teeth = std::max(teeth, 3);
    float const step = 360.0f / static_cast<float>(teeth);
    for (int i = 0; i < teeth; ++i) {
        float const a = step * static_cast<float>(i);
        pts.push_back(Polar(centre, inner, a - step * 0.30f));
        pts.push_back(Polar(centre, outer, a - step * 0.17f));
        pts.push_back(Polar(centre, outer, a + step * 0.17f));
        pts.push_back(Polar(centre, inner, a + step * 0.30f));
    }
    Path p = RoundedPolygon(pts, 0.35f);
    if (hole > 0)
        p.Append(Circle(centre, hole, true));
    return p;
}

Path Path::Rays(Vec2 centre, float inner, float outer, int count, float spread, float rotation)
{
    Path p;
    count = std::max(count, 1);
    float const step = 360.0f / static_cast<float>(count);
    float const half = step * 0.5f * std::clamp(spread, 0.0f, 1.0f);
    for (int i = 0; i < count; ++i) {
        float const a = rotation + step * static_cast<float>(i);
        float const innerHalf = half * (inner / std::max(outer, 1.0f));
        p.Append(Polygon({ Polar(centre, inner, a - innerHalf), Polar(centre, outer, a - half), Polar(centre, outer, a + half),
            Polar(centre, inner, a + innerHalf) }));
    }
    return p;
}

bool Path::ParseSvg(std::string_view data, Path& out)
{
    size_t pos = 0;
    auto skip = [&] {
        while (pos < data.size() && (std::isspace(static_cast<unsigned char>(data[pos])) || data[pos] == ','))
            ++pos;
    };
    auto number = [&](float& value) {
        skip();
        if (pos >= data.size())
            return false;
        std::string text(data.substr(pos, 32));
        char* end = nullptr;
        value = std::strtof(text.c_str(), &end);
        if (end == text.c_str())
            return false;
        pos += static_cast<size_t>(end - text.c_str());
        return true;
    };
    auto point = [&](Vec2& p) { return number(p.x) && number(p.y); };

    Path path;
    Vec2 cur;
    Vec2 start;
    Vec2 lastControl;
    char command = 0;
    char previous = 0;
    while (true) {
        skip();
        if (pos >= data.size())
            break;
        char const c = data[pos];
        if (std::isalpha(static_cast<unsigned char>(c))) {
            command = c;
            ++pos;
        } else if (command == 0) {
            return false;
        } else if (command == 'M') {
            command = 'L';
        } else if (command == 'm') {
            command = 'l';
        }
        bool const rel = std::islower(static_cast<unsigned char>(command)) != 0;
        Vec2 const base = rel ? cur : Vec2 {};
        switch (std::toupper(static_cast<unsigned char>(command))) {
        case 'M': {
            Vec2 p;
            if (!point(p))
                return false;
            cur = start = base + p;
            path.MoveTo(cur);
            break;
        }
        case 'L': {
            Vec2 p;
            if (!point(p))
                return false;
            cur = base + p;
            path.LineTo(cur);
            break;
        }
        case 'H': {
            float x = 0;
            if (!number(x))
                return false;
            cur.x = (rel ? cur.x : 0.0f) + x;
            path.LineTo(cur);
            break;
        }
        case 'V': {
            float y = 0;
            if (!number(y))
                return false;
            cur.y = (rel ? cur.y : 0.0f) + y;
            path.LineTo(cur);
            break;
        }
        case 'Q': {
            Vec2 c1;
            Vec2 p;
            if (!point(c1) || !point(p))
                return false;
            lastControl = base + c1;
            cur = base + p;
            path.QuadTo(lastControl, cur);
            break;
        }
        case 'T': {
            Vec2 p;
            if (!point(p))
                return false;
            char const prev = static_cast<char>(std::toupper(static_cast<unsigned char>(previous)));
            lastControl = (prev == 'Q' || prev == 'T') ? cur * 2.0f - lastControl : cur;
            cur = base + p;
            path.QuadTo(lastControl, cur);
            break;
        }
        case 'C': {
            Vec2 c1;
            Vec2 c2;
            Vec2 p;
            if (!point(c1) || !point(c2) || !point(p))
                return false;
            lastControl = base + c2;
            path.CubicTo(base + c1, lastControl, base + p);
            cur = base + p;
            break;
        }
        case 'S': {
            Vec2 c2;
            Vec2 p;
            if (!point(c2) || !point(p))
                return false;
            char const prev = static_cast<char>(std::toupper(static_cast<unsigned char>(previous)));
            Vec2 const c1 = (prev == 'C' || prev == 'S') ? cur * 2.0f - lastControl : cur;
            lastControl = base + c2;
            path.CubicTo(c1, lastControl, base + p);
            cur = base + p;
            break;
        }
        case 'Z':
            path.Close();
            cur = start;
            break;
        default: return false;
        }
        previous = command;
        if (std::toupper(static_cast<unsigned char>(command)) == 'Z')
            command = 0;
    }
    out = std::move(path);
    return true;
}

} // namespace art
