#include "art/Mask.h"

#include <algorithm>
#include <cmath>

namespace art {

namespace {

// Signed-area accumulation of one line into a row-major buffer of `stride` columns (one spare
// column on the right): the running sum of each row is the pixel's winding coverage.
void AccumulateLine(std::vector<float>& acc, int stride, int rows, Vec2 p0, Vec2 p1)
{
    if (p0.y == p1.y)
        return;
    float dir = 1.0f;
    if (p0.y > p1.y) {
        std::swap(p0, p1);
        dir = -1.0f;
    }
    float const dxdy = (p1.x - p0.x) / (p1.y - p0.y);
    float x = p0.x;
    if (p0.y < 0.0f)
        x -= p0.y * dxdy;
    int const yStart = std::max(0, static_cast<int>(std::floor(p0.y)));
    int const yEnd = std::min(rows, static_cast<int>(std::ceil(p1.y)));
    float const maxX = static_cast<float>(stride - 2);
    for (int y = yStart; y < yEnd; ++y) {
        size_t const row = static_cast<size_t>(y) * static_cast<size_t>(stride);
        float const fy = static_cast<float>(y);
        float const dy = std::min(fy + 1.0f, p1.y) - std::max(fy, p0.y);
        float const xNext = x + dxdy * dy;
        float const d = dy * dir;
        float x0 = std::clamp(std::min(x, xNext), 0.0f, maxX);
        float x1 = std::clamp(std::max(x, xNext), 0.0f, maxX);
        float const x0Floor = std::floor(x0);
        int const x0i = static_cast<int>(x0Floor);
        float const x1Ceil = std::ceil(x1);
        int const x1i = static_cast<int>(x1Ceil);
        if (x1i <= x0i + 1) {
            float const xmf = 0.5f * (x0 + x1) - x0Floor;
            acc[row + static_cast<size_t>(x0i)] += d - d * xmf;
            acc[row + static_cast<size_t>(x0i) + 1] += d * xmf;
        } else {
            float const s = 1.0f / (x1 - x0);
            float const x0f = x0 - x0Floor;
            float const a0 = 0.5f * s * (1.0f - x0f) * (1.0f - x0f);
            float const x1f = x1 - x1Ceil + 1.0f;
            float const am = 0.5f * s * x1f * x1f;
            acc[row + static_cast<size_t>(x0i)] += d * a0;
            if (x1i == x0i + 2) {
                acc[row + static_cast<size_t>(x0i) + 1] += d * (1.0f - a0 - am);
            } else {
                float const a1 = s * (1.5f - x0f);
                acc[row + static_cast<size_t>(x0i) + 1] += d * (a1 - a0);
                for (int xi = x0i + 2; xi < x1i - 1; ++xi)
                    acc[row + static_cast<size_t>(xi)] += d * s;
                float const a2 = a1 + static_cast<float>(x1i - x0i - 3) * s;
                acc[row + static_cast<size_t>(x1i) - 1] += d * (1.0f - a2 - am);
            }
            acc[row + static_cast<size_t>(x1i)] += d * am;
        }
        x = xNext;
    }
}

// Splits a line where it leaves [0, maxX] horizontally so clamping x keeps the winding right:
// the parts beyond the left edge become vertical runs along it.
void AccumulateClipped(std::vector<float>& acc, int stride, int rows, Vec2 p0, Vec2 p1)
{
    float const maxX = static_cast<float>(stride - 2);
    float cuts[2] = { 0.0f, maxX };
    Vec2 pts[4] = { p0 };
    int count = 1;
    float ts[2];
    int nt = 0;
    for (float cut : cuts) {
        if ((p0.x - cut) * (p1.x - cut) < 0.0f)
            ts[nt++] = (cut - p0.x) / (p1.x - p0.x);
    }
    if (nt == 2 && ts[0] > ts[1])
        std::swap(ts[0], ts[1]);
    for (int i = 0; i < nt; ++i)
        pts[count++] = Vec2::Lerp(p0, p1, ts[i]);
    pts[count++] = p1;
    for (int i = 0; i + 1 < count; ++i)
        AccumulateLine(acc, stride, rows, pts[i], pts[i + 1]);
}

} // namespace

Mask::Mask(int width, int height)
    : _width(std::max(width, 0))
    , _height(std::max(height, 0))
    , _data(static_cast<size_t>(_width) * static_cast<size_t>(_height), 0.0f)
{
}

Mask Mask::Fill(const Path& path, int width, int height, FillRule rule)
{
    Mask mask(width, height);
    auto const lines = path.Flatten(0.025f);
    if (lines.empty())
        return mask;
    auto const box = path.Bounds();
    Box b { std::max(0, static_cast<int>(std::floor(box[0]))), std::max(0, static_cast<int>(std::floor(box[1]))),
        std::min(width, static_cast<int>(std::ceil(box[2])) + 1), std::min(height, static_cast<int>(std::ceil(box[3])) + 1) };
    if (b.IsEmpty())
        return mask;
    int const stride = (b.x1 - b.x0) + 2;
    int const rows = b.y1 - b.y0;
    std::vector<float> acc(static_cast<size_t>(stride) * static_cast<size_t>(rows), 0.0f);
    Vec2 const shift { static_cast<float>(b.x0), static_cast<float>(b.y0) };
    for (auto const& line : lines) {
        auto const& pts = line.points;
        for (size_t i = 0; i + 1 < pts.size(); ++i)
            AccumulateClipped(acc, stride, rows, pts[i] - shift, pts[i + 1] - shift);
        if (!line.closed && !(pts.front() == pts.back()))
            AccumulateClipped(acc, stride, rows, pts.back() - shift, pts.front() - shift);
    }
    for (int y = 0; y < rows; ++y) {
        float sum = 0.0f;
        size_t const row = static_cast<size_t>(y) * static_cast<size_t>(stride);
        for (int x = 0; x < b.x1 - b.x0; ++x) {
            sum += acc[row + static_cast<size_t>(x)];
            float cover = std::fabs(sum);
            if (rule == FillRule::EvenOdd) {
                cover = std::fmod(cover, 2.0f);
                if (cover > 1.0f)
                    cover = 2.0f - cover;
            }
            mask.At(b.x0 + x, b.y0 + y) = std::min(cover, 1.0f);
        }
    }
    mask._box = b;
    return mask;
}

Mask Mask::Stroke(const Path& path, int width, int height, float strokeWidth)
{
    Mask mask(width, height);
    if (strokeWidth <= 0.0f)
        return mask;
    float const half = strokeWidth * 0.5f;
    // Hairlines keep a one-pixel footprint and fade instead of thinning below a pixel.
    float const reach = std::max(half, 0.5f);
    float const fade = std::min(1.0f, strokeWidth);
    Box total { width, height, 0, 0 };
    for (auto const& line : path.Flatten(0.025f)) {
        auto const& pts = line.points;
        for (size_t i = 0; i + 1 < pts.size(); ++i) {
            Vec2 const a = pts[i];
            Vec2 const b = pts[i + 1];
            int const x0 = std::max(0, static_cast<int>(std::floor(std::min(a.x, b.x) - reach - 1.0f)));
            int const y0 = std::max(0, static_cast<int>(std::floor(std::min(a.y, b.y) - reach - 1.0f)));
            int const x1 = std::min(width, static_cast<int>(std::ceil(std::max(a.x, b.x) + reach + 1.0f)));
            int const y1 = std::min(height, static_cast<int>(std::ceil(std::max(a.y, b.y) + reach + 1.0f)));
            if (x1 <= x0 || y1 <= y0)
                continue;
            total = { std::min(total.x0, x0), std::min(total.y0, y0), std::max(total.x1, x1), std::max(total.y1, y1) };
            Vec2 const ab = b - a;
            float const len2 = ab.x * ab.x + ab.y * ab.y;
            float const len = std::sqrt(len2);
            // Only pixels closer than reach + 0.5 get any cover. That region is a capsule, which
            // is convex, so each row meets it in one run: the union of the runs through the two
            // end discs and the band along the segment. Long slanted lines then cost their
            // length, not the area of their bounding box.
            float const cut = reach + 0.5f;
            for (int y = y0; y < y1; ++y) {
                float const py = static_cast<float>(y) + 0.5f;
                float lo = 1e30f;
                float hi = -1e30f;
                auto disc = [&](Vec2 c) {
                    float const dy = py - c.y;
                    if (std::fabs(dy) < cut) {
                        float const run = std::sqrt(cut * cut - dy * dy);
                        lo = std::min(lo, c.x - run);
                        hi = std::max(hi, c.x + run);
                    }
                };
                disc(a);
                disc(b);
                if (len > 1e-6f) {
                    // The band: |cross(p - a, ab)| < cut * len and 0 <= dot(p - a, ab) <= len2.
                    float const ry = py - a.y;
                    float bandLo = -1e30f;
                    float bandHi = 1e30f;
                    if (std::fabs(ab.y) > 1e-6f) {
                        float const u = a.x + (ry * ab.x - cut * len) / ab.y;
                        float const v = a.x + (ry * ab.x + cut * len) / ab.y;
                        bandLo = std::min(u, v);
                        bandHi = std::max(u, v);
                    } else if (std::fabs(ry) * len >= cut * len) {
                        bandLo = 1e30f;
                    }
                    if (std::fabs(ab.x) > 1e-6f) {
                        float const u = a.x - ry * ab.y / ab.x;
                        float const v = a.x + (len2 - ry * ab.y) / ab.x;
                        bandLo = std::max(bandLo, std::min(u, v));
                        bandHi = std::min(bandHi, std::max(u, v));
                    } else if (ry * ab.y < 0.0f || ry * ab.y > len2) {
                        bandLo = 1e30f;
                    }
                    if (bandLo <= bandHi) {
                        lo = std::min(lo, bandLo);
                        hi = std::max(hi, bandHi);
                    }
                }
                lo = std::max(lo, static_cast<float>(x0) - 2.0f);
                hi = std::min(hi, static_cast<float>(x1) + 2.0f);
                if (lo > hi)
                    continue;
                // Pixel centres sit at +0.5; one pixel of slack covers rounding at the ends.
                int const rx0 = std::max(x0, static_cast<int>(std::floor(lo - 0.5f)) - 1);
                int const rx1 = std::min(x1, static_cast<int>(std::ceil(hi - 0.5f)) + 2);
                for (int x = rx0; x < rx1; ++x) {
                    Vec2 const p { static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f };
                    Vec2 const ap = p - a;
                    float t = len2 > 0.0f ? (ap.x * ab.x + ap.y * ab.y) / len2 : 0.0f;
                    t = std::clamp(t, 0.0f, 1.0f);
                    float const dist = (ap - ab * t).Length();
                    float const cover = std::clamp(reach + 0.5f - dist, 0.0f, 1.0f) * fade;
                    float& m = mask.At(x, y);
                    m = std::max(m, cover);
                }
            }
        }
    }
    if (!total.IsEmpty())
        mask._box = total;
    return mask;
}

float Mask::Sum() const
{
    float sum = 0.0f;
    for (float v : _data)
        sum += v;
    return sum;
}

void Mask::Multiply(const Mask& other)
{
    for (size_t i = 0; i < _data.size() && i < other._data.size(); ++i)
        _data[i] *= other._data[i];
    _box = { std::max(_box.x0, other._box.x0), std::max(_box.y0, other._box.y0), std::min(_box.x1, other._box.x1),
        std::min(_box.y1, other._box.y1) };
}

void Mask::Union(const Mask& other)
{
    for (size_t i = 0; i < _data.size() && i < other._data.size(); ++i)
        _data[i] = _data[i] + other._data[i] - _data[i] * other._data[i];
    if (_box.IsEmpty())
        _box = other._box;
    else if (!other._box.IsEmpty())
        _box = { std::min(_box.x0, other._box.x0), std::min(_box.y0, other._box.y0), std::max(_box.x1, other._box.x1),
            std::max(_box.y1, other._box.y1) };
}

void Mask::Subtract(const Mask& other)
{
    for (size_t i = 0; i < _data.size() && i < other._data.size(); ++i)
        _data[i] *= 1.0f - other._data[i];
}

} // namespace art
