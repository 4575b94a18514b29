#pragma once

#include "art/Mask.h"
#include "engine/core/Math.h"

#include <vector>

namespace art {

using engine::Color;

// One premultiplied RGBA sample, 0..1 per channel.
struct Pixel {
    float r = 0, g = 0, b = 0, a = 0;

    static Pixel From(const Color& c) { return { c.r * c.a, c.g * c.a, c.b * c.a, c.a }; }
    Pixel operator*(float s) const { return { r * s, g * s, b * s, a * s }; }
    Pixel operator+(const Pixel& o) const { return { r + o.r, g + o.g, b + o.b, a + o.a }; }
    static Pixel Lerp(const Pixel& x, const Pixel& y, float t)
    {
        return { x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t };
    }
};

enum class BlendMode { Normal, Add, Multiply, Screen, Overlay };

// A premultiplied float RGBA canvas: the painter's surface and every layer's scratch space.
class Image {
public:
    Image() = default;
    Image(int width, int height);

    int Width() const { return _width; }
    int Height() const { return _height; }
    bool IsEmpty() const { return _width == 0 || _height == 0; }
    Pixel& At(int x, int y) { return _pixels[Index(x, y)]; }
    const Pixel& At(int x, int y) const { return _pixels[Index(x, y)]; }
    std::vector<Pixel>& Pixels() { return _pixels; }
    const std::vector<Pixel>& Pixels() const { return _pixels; }

    // Bilinear sample at continuous coordinates (pixel centres at +0.5); transparent outside.
    Pixel Sample(float x, float y) const;
    Mask Alpha() const;

    // Box [x0, x1) x [y0, y1) outside which the image is known to be empty. A new image claims
    // all of itself; the painter clears a layer's box and each drawing call grows it, so that
    // compositing a small layer onto a large canvas only visits the layer's part.
    using Box = Mask::Box;
    Box Bounds() const { return _box; }
    void SetBounds(Box box);
    void GrowBounds(Box box);
    void ClearBounds() { _box = {}; }
    void MarkAll() { _box = { 0, 0, _width, _height }; }

    // Composites `src` (same size) over this canvas. `clip` keeps the canvas' own alpha, so the
    // source only paints where something is already drawn.
    void Composite(const Image& src, BlendMode mode, float opacity, bool clip);
    // Draws `src` through the map from its pixels to this canvas, filtering down when shrinking.
    void Draw(const Image& src, const Affine& toCanvas, float opacity);

    // Image half the size, each pixel the mean of four; used to prefilter before shrinking.
    Image HalfSize() const;
    Image Cropped(int x, int y, int w, int h) const;

private:
    size_t Index(int x, int y) const { return static_cast<size_t>(y) * static_cast<size_t>(_width) + static_cast<size_t>(x); }

    int _width = 0;
    int _height = 0;
    std::vector<Pixel> _pixels;
    Box _box;
};

} // namespace art
