/*
 * Small value types for 2D geometry and colour, built from floats and sharing no state. Operations
 * return new values, except Vec2's += and -=, which change their left side. Vec2 is the common
 * currency: Vec3 converts to and from it, Rect gives its corners as Vec2, and an Affine is built
 * from Vec2 parts, chained with * and applied to Vec2 points.
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

struct Vec2 {
    float x = 0;
    float y = 0;

    constexpr Vec2() = default;
    constexpr Vec2(float ax, float ay)
        : x(ax)
        , y(ay)
    {
    }

    constexpr Vec2 operator+(Vec2 o) const { return { x + o.x, y + o.y }; }
    constexpr Vec2 operator-(Vec2 o) const { return { x - o.x, y - o.y }; }
    constexpr Vec2 operator*(float s) const { return { x * s, y * s }; }
    constexpr Vec2 operator/(float s) const { return { x / s, y / s }; }
    constexpr Vec2 Scale(Vec2 o) const { return { x * o.x, y * o.y }; }
    constexpr Vec2 operator-() const { return { -x, -y }; }
    Vec2& operator+=(Vec2 o)
    {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vec2& operator-=(Vec2 o)
    {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    // Compares exactly, with no tolerance, so results that differ only by rounding are unequal.
    constexpr bool operator==(const Vec2&) const = default;
    float Length() const { return std::sqrt(x * x + y * y); }
    static float Distance(Vec2 a, Vec2 b) { return (a - b).Length(); }
    // t is not clamped: from 0 to 10, t = 1.5 gives 15.
    static constexpr Vec2 Lerp(Vec2 a, Vec2 b, float t) { return { a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t }; }
};

// Positions in the design arrive as 3-vectors; the z part is kept but never drawn.
struct Vec3 {
    float x = 0;
    float y = 0;
    float z = 0;

    constexpr Vec3() = default;
    constexpr Vec3(float ax, float ay, float az = 0)
        : x(ax)
        , y(ay)
        , z(az)
    {
    }
    // Not explicit, so a Vec2 can be passed wherever a Vec3 is expected; z keeps its default of 0.
    constexpr Vec3(Vec2 v)
        : x(v.x)
        , y(v.y)
    {
    }
    constexpr Vec2 XY() const { return { x, y }; }
    constexpr Vec3 operator+(Vec3 o) const { return { x + o.x, y + o.y, z + o.z }; }
    constexpr Vec3 operator-(Vec3 o) const { return { x - o.x, y - o.y, z - o.z }; }
    constexpr Vec3 operator*(float s) const { return { x * s, y * s, z * s }; }
    constexpr bool operator==(const Vec3&) const = default;
    float Length() const { return std::sqrt(x * x + y * y + z * z); }
    // Counts z too: (0,0,0) to (3,4,12) is 13, while the XY() parts are 5 apart.
    static float Distance(Vec3 a, Vec3 b) { return (a - b).Length(); }
    static constexpr Vec3 Lerp(Vec3 a, Vec3 b, float t) { return { a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t }; }
};

struct Color {
    float r = 1;
    float g = 1;
    float b = 1;
    float a = 1;

    constexpr bool operator==(const Color&) const = default;
    constexpr Color WithAlpha(float alpha) const { return { r, g, b, alpha }; }
    constexpr Color operator*(const Color& o) const { return { r * o.r, g * o.g, b * o.b, a * o.a }; }
    static constexpr Color Lerp(Color x, Color y, float t)
    {
        return { x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t };
    }
    // Reads 0xRRGGBB and ignores the top eight bits; alpha comes only from the second argument.
    // 0xFF8000 gives r 1, g 128/255, b 0.
    static constexpr Color Rgb(uint32_t rgb, float alpha = 1)
    {
        return { static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
            static_cast<float>(rgb & 0xFF) / 255.0f, alpha };
    }
    static constexpr Color White() { return { 1, 1, 1, 1 }; }
    static constexpr Color Black() { return { 0, 0, 0, 1 }; }
    // Transparent white, not black, so a Lerp between this and White() changes alpha alone.
    static constexpr Color Clear() { return { 1, 1, 1, 0 }; }
};

// An axis-aligned rectangle: origin at its lower-left corner, y grows upwards.
struct Rect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    constexpr Vec2 Min() const { return { x, y }; }
    constexpr Vec2 Max() const { return { x + width, y + height }; }
    constexpr Vec2 Size() const { return { width, height }; }
    constexpr Vec2 Center() const { return { x + width * 0.5f, y + height * 0.5f }; }
    // All four edges count as inside, so a point on the shared edge of two touching rectangles is
    // in both.
    constexpr bool Contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
    constexpr bool operator==(const Rect&) const = default;
    static Rect Intersect(const Rect& a, const Rect& b)
    {
        float const x0 = std::max(a.x, b.x);
        float const y0 = std::max(a.y, b.y);
        float const x1 = std::min(a.x + a.width, b.x + b.width);
        float const y1 = std::min(a.y + a.height, b.y + b.height);
        // Without the clamp, disjoint inputs would give negative sizes: spans 0..10 and 15..20
        // give x0 = 15, x1 = 10 and width 0.
        return { x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0) };
    }
};

// A 2D affine map: [a c tx; b d ty]. Composes local rotation, scale and translation.
struct Affine {
    // Stored column by column, the order every brace list below must follow: (a, b) is where the x
    // axis goes, (c, d) the y axis.
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    constexpr Vec2 Apply(Vec2 p) const { return { a * p.x + c * p.y + tx, b * p.x + d * p.y + ty }; }
    // The right-hand map acts first, so a parent goes on the left. Moving by 10 * scaling by 2
    // takes x = 1 to 12; the other order gives 22.
    constexpr Affine operator*(const Affine& o) const
    {
        return { a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d, a * o.tx + c * o.ty + tx,
            b * o.tx + d * o.ty + ty };
    }
    Affine Inverse() const
    {
        float const det = a * d - b * c;
        // A map that flattens the plane has no inverse; the all-zero result sends every point to
        // the origin. A uniform scale below about 1e-6 already counts as flat.
        if (std::fabs(det) < 1e-12f)
            return { 0, 0, 0, 0, 0, 0 };
        float const inv = 1.0f / det;
        return { d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv };
    }
    static constexpr Affine Translation(Vec2 t) { return { 1, 0, 0, 1, t.x, t.y }; }
    // Scales, then rotates counter-clockwise, then translates. With t (5,0), 90 degrees and s
    // (2,1), the point (1,0) goes to (2,0), (0,2) and finally (5,2).
    static Affine Trs(Vec2 t, float degrees, Vec2 s)
    {
        float const rad = degrees * 3.14159265358979f / 180.0f;
        float const cs = std::cos(rad);
        float const sn = std::sin(rad);
        return { cs * s.x, sn * s.x, -sn * s.y, cs * s.y, t.x, t.y };
    }
};

inline float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }

} // namespace engine
