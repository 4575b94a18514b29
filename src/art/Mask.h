#pragma once

#include "art/Path.h"

#include <vector>

namespace art {

enum class FillRule { NonZero, EvenOdd };

// A coverage map the size of a canvas, 0..1 per pixel, made by rasterising a path with exact
// area coverage (anti-aliased) or by stroking it. Tracks the box holding its non-zero pixels.
class Mask {
public:
    Mask() = default;
    Mask(int width, int height);

    static Mask Fill(const Path& path, int width, int height, FillRule rule = FillRule::NonZero);
    // Round-capped, round-joined stroke of `strokeWidth` centred on the outline.
    static Mask Stroke(const Path& path, int width, int height, float strokeWidth);

    int Width() const { return _width; }
    int Height() const { return _height; }
    float At(int x, int y) const { return _data[static_cast<size_t>(y) * static_cast<size_t>(_width) + static_cast<size_t>(x)]; }
    float& At(int x, int y) { return _data[static_cast<size_t>(y) * static_cast<size_t>(_width) + static_cast<size_t>(x)]; }
    const std::vector<float>& Data() const { return _data; }
    std::vector<float>& Data() { return _data; }
    float Sum() const;

    // Pixel box [x0, x1) x [y0, y1) outside which the mask is zero.
    struct Box {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool IsEmpty() const { return x1 <= x0 || y1 <= y0; }
    };
    Box Bounds() const { return _box; }
    void SetBounds(Box box) { _box = box; }
    void GrowBoundsToAll() { _box = { 0, 0, _width, _height }; }

    void Multiply(const Mask& other);
    void Union(const Mask& other);
    void Subtract(const Mask& other);

private:
    int _width = 0;
    int _height = 0;
    std::vector<float> _data;
    Box _box;
};

} // namespace art
