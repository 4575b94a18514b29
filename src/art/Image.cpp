#include "art/Image.h"

#include <algorithm>
#include <cmath>

namespace art {

namespace {

inline float BlendChannel(BlendMode mode, float s, float d, float sa, float da)
{
    switch (mode) {
    case BlendMode::Normal: return s + d * (1.0f - sa);
    case BlendMode::Add: return s + d;
    case BlendMode::Multiply: return s * d + s * (1.0f - da) + d * (1.0f - sa);
    case BlendMode::Screen: return s + d - s * d;
    case BlendMode::Overlay: {
        // Premultiplied overlay: dark backdrops multiply, light ones screen.
        float const mixed = (2.0f * d < da) ? 2.0f * s * d : sa * da - 2.0f * (da - d) * (sa - s);
        return mixed + s * (1.0f - da) + d * (1.0f - sa);
    }
    }
    return s + d * (1.0f - sa);
}

} // namespace

Image::Image(int width, int height)
    : _width(std::max(width, 0))
    , _height(std::max(height, 0))
    , _pixels(static_cast<size_t>(_width) * static_cast<size_t>(_height))
    , _box { 0, 0, _width, _height }
{
}

void Image::SetBounds(Box box)
{
    _box = { std::max(0, box.x0), std::max(0, box.y0), std::min(_width, box.x1), std::min(_height, box.y1) };
    if (_box.IsEmpty())
        _box = {};
}

void Image::GrowBounds(Box box)
{
    if (box.IsEmpty())
        return;
    if (_box.IsEmpty())
        SetBounds(box);
    else
        SetBounds({ std::min(_box.x0, box.x0), std::min(_box.y0, box.y0), std::max(_box.x1, box.x1), std::max(_box.y1, box.y1) });
}

Pixel Image::Sample(float x, float y) const
{
    float const fx = x - 0.5f;
    float const fy = y - 0.5f;
    int const x0 = static_cast<int>(std::floor(fx));
    int const y0 = static_cast<int>(std::floor(fy));
    float const tx = fx - static_cast<float>(x0);
    float const ty = fy - static_cast<float>(y0);
    auto get = [&](int px, int py) -> Pixel {
        if (px < 0 || py < 0 || px >= _width || py >= _height)
            return {};
        return _pixels[Index(px, py)];
    };
    Pixel const top = Pixel::Lerp(get(x0, y0), get(x0 + 1, y0), tx);
    Pixel const bottom = Pixel::Lerp(get(x0, y0 + 1), get(x0 + 1, y0 + 1), tx);
    return Pixel::Lerp(top, bottom, ty);
}

Mask Image::Alpha() const
{
    Mask mask(_width, _height);
    for (size_t i = 0; i < _pixels.size(); ++i)
        mask.Data()[i] = _pixels[i].a;
    mask.GrowBoundsToAll();
    return mask;
}

namespace {

// One pass of Composite for a fixed mode, so the blend is chosen once per layer, not per channel.
template<BlendMode Mode>
void CompositeRows(std::vector<Pixel>& dst, const std::vector<Pixel>& src, int width, Mask::Box box, float opacity, bool clip)
{
    bool const whole = opacity >= 1.0f;
    for (int y = box.y0; y < box.y1; ++y)
        for (size_t i = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(box.x0),
                    end = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(box.x1);
             i < end; ++i) {
            Pixel s = src[i];
            if (s.a <= 0.0f && s.r <= 0.0f && s.g <= 0.0f && s.b <= 0.0f)
                continue;
            if (!whole)
                s = s * opacity;
            Pixel& d = dst[i];
            if (clip)
                s = s * d.a;
            float const sa = s.a;
            float const da = d.a;
            d.r = BlendChannel(Mode, s.r, d.r, sa, da);
            d.g = BlendChannel(Mode, s.g, d.g, sa, da);
            d.b = BlendChannel(Mode, s.b, d.b, sa, da);
            if (!clip)
                d.a = std::min(1.0f, sa + da * (1.0f - sa));
            // Additive light may overshoot; a premultiplied colour never exceeds its alpha.
            d.r = std::clamp(d.r, 0.0f, d.a);
            d.g = std::clamp(d.g, 0.0f, d.a);
            d.b = std::clamp(d.b, 0.0f, d.a);
        }
}

} // namespace

void Image::Composite(const Image& src, BlendMode mode, float opacity, bool clip)
{
    if (src._width != _width || src._height != _height || opacity <= 0.0f)
        return;
    Box const box = src._box;
    if (box.IsEmpty())
        return;
    switch (mode) {
    case BlendMode::Normal: CompositeRows<BlendMode::Normal>(_pixels, src._pixels, _width, box, opacity, clip); break;
    case BlendMode::Add: CompositeRows<BlendMode::Add>(_pixels, src._pixels, _width, box, opacity, clip); break;
    case BlendMode::Multiply: CompositeRows<BlendMode::Multiply>(_pixels, src._pixels, _width, box, opacity, clip); break;
    case BlendMode::Screen: CompositeRows<BlendMode::Screen>(_pixels, src._pixels, _width, box, opacity, clip); break;
    case BlendMode::Overlay: CompositeRows<BlendMode::Overlay>(_pixels, src._pixels, _width, box, opacity, clip); break;
    }
    // Clipped paint never reaches past what was drawn, so only unclipped paint grows the box.
    if (!clip)
        GrowBounds(box);
}

void Image::Draw(const Image& src, const Affine& toCanvas, float opacity)
{
    if (src.IsEmpty() || opacity <= 0.0f)
        return;
    // Shrinking by more than half: prefilter so the bilinear taps do not skip pixels.
    float const scale = std::sqrt(std::fabs(toCanvas.a * toCanvas.d - toCanvas.b * toCanvas.c));
    if (scale < 0.5f && src._width > 2 && src._height > 2) {
        Image const half = src.HalfSize();
        float const sx = static_cast<float>(src._width) / static_cast<float>(half._width);
        float const sy = static_cast<float>(src._height) / static_cast<float>(half._height);
        Affine const up { sx, 0, 0, sy, 0, 0 };
        Draw(half, toCanvas * up, opacity);
        return;
    }
    Affine const inv = toCanvas.Inverse();
    // Destination box of the source's corners.
    Vec2 const corners[4] = { toCanvas.Apply({ 0, 0 }), toCanvas.Apply({ static_cast<float>(src._width), 0 }),
        toCanvas.Apply({ 0, static_cast<float>(src._height) }),
        toCanvas.Apply({ static_cast<float>(src._width), static_cast<float>(src._height) }) };
    float minX = corners[0].x, minY = corners[0].y, maxX = corners[0].x, maxY = corners[0].y;
    for (auto const& c : corners) {
        minX = std::min(minX, c.x);
        minY = std::min(minY, c.y);
        maxX = std::max(maxX, c.x);
        maxY = std::max(maxY, c.y);
    }
    int const x0 = std::max(0, static_cast<int>(std::floor(minX)) - 1);
    int const y0 = std::max(0, static_cast<int>(std::floor(minY)) - 1);
    int const x1 = std::min(_width, static_cast<int>(std::ceil(maxX)) + 1);
    int const y1 = std::min(_height, static_cast<int>(std::ceil(maxY)) + 1);
    GrowBounds({ x0, y0, x1, y1 });
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            Vec2 const p = inv.Apply({ static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f });
            Pixel const s = src.Sample(p.x, p.y) * opacity;
            if (s.a <= 0.0f)
                continue;
            Pixel& d = At(x, y);
            d = s + d * (1.0f - s.a);
        }
    }
}

Image Image::HalfSize() const
{
    Image out(std::max(1, (_width + 1) / 2), std::max(1, (_height + 1) / 2));
    for (int y = 0; y < out._height; ++y) {
        for (int x = 0; x < out._width; ++x) {
            Pixel sum;
            int n = 0;
            for (int dy = 0; dy < 2; ++dy) {
                for (int dx = 0; dx < 2; ++dx) {
                    int const sx = x * 2 + dx;
                    int const sy = y * 2 + dy;
                    if (sx < _width && sy < _height) {
                        sum = sum + At(sx, sy);
                        ++n;
                    }
                }
            }
            out.At(x, y) = sum * (1.0f / static_cast<float>(n));
        }
    }
    return out;
}

Image Image::Cropped(int x, int y, int w, int h) const
{
    Image out(w, h);
    for (int j = 0; j < h; ++j) {
        for (int i = 0; i < w; ++i) {
            int const sx = x + i;
            int const sy = y + j;
            if (sx >= 0 && sy >= 0 && sx < _width && sy < _height)
                out.At(i, j) = At(sx, sy);
        }
    }
    return out;
}

} // namespace art
