#pragma once

#include "art/Image.h"

#include <vector>

namespace art {

struct GradientStop {
    float position = 0;
    Color color;
};

// What fills a shape: one colour or a multi-stop gradient (linear, elliptical radial, or a sweep
// around a centre), given in canvas pixels. Stops blend in premultiplied space, so a fade to
// transparent never darkens.
class Paint {
public:
    enum class Kind { Solid, Linear, Radial, Sweep };
    enum class Spread { Pad, Repeat, Reflect };

    Paint() = default;
    static Paint Solid(Color color);
    static Paint Linear(Vec2 from, Vec2 to, std::vector<GradientStop> stops, Spread spread = Spread::Pad);
    static Paint Radial(Vec2 centre, Vec2 radii, std::vector<GradientStop> stops, Spread spread = Spread::Pad);
    // Angles in degrees, clockwise from straight up.
    static Paint Sweep(Vec2 centre, float startDegrees, std::vector<GradientStop> stops);

    Kind GetKind() const { return _kind; }
    Pixel At(float x, float y) const;
    // Paints source-over through `mask` scaled by `opacity`.
    void Fill(Image& canvas, const Mask& mask, float opacity) const;

private:
    void BuildTable(std::vector<GradientStop> stops);
    Pixel Lookup(float t) const;

    Kind _kind = Kind::Solid;
    Spread _spread = Spread::Pad;
    Pixel _solid;
    Vec2 _a;
    Vec2 _b;
    float _angle = 0;
    std::vector<Pixel> _table;
};

} // namespace art
