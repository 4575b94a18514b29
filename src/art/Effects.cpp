/*
 * Effects on float masks and images, from blurs and shadows to bevels, colour changes and noise.
 * Silhouette, Inner and Bevel all begin with a layer's alpha and run it, or its inverse, through
 * Blur; Dilate instead measures distances with Distance1D, first down the columns and then along
 * the rows. Image colours are premultiplied by alpha, so Bevel and Adjust divide by alpha, work on
 * the plain colour and multiply back. Nothing is remembered between calls.
 */
#include "art/Effects.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

namespace art::effects {

namespace {

constexpr float kPi = 3.14159265358979f;

// Three box passes approximate a Gaussian; returns the three box radii for sigma.
std::array<int, 3> BoxRadii(float sigma)
{
    std::array<int, 3> radii {};
    // The box width that would match sigma if widths could be fractional. Real widths must be odd
    // to have a centre sample, so some passes use the odd width below and the rest the one above.
    float const ideal = std::sqrt(12.0f * sigma * sigma / 3.0f + 1.0f);
    int lower = static_cast<int>(std::floor(ideal));
    if (lower % 2 == 0)
        --lower;
    int const upper = lower + 2;
    float const mIdeal = (12.0f * sigma * sigma - 3.0f * static_cast<float>(lower * lower) - 12.0f * static_cast<float>(lower) - 9.0f) /
        (-4.0f * static_cast<float>(lower) - 4.0f);
    // How many of the three passes take the smaller box. For sigma 2 the ideal width is about
    // 4.12, giving widths 3 and 5; mIdeal is 1.5, which rounds to 2, so the radii are 1, 1 and 2.
    int const m = static_cast<int>(std::round(mIdeal));
    for (int i = 0; i < 3; ++i)
        radii[static_cast<size_t>(i)] = ((i < m ? lower : upper) - 1) / 2;
    return radii;
}

// One box pass along a line of `count` samples `stride` apart; outside the line counts as zero.
template<typename T>
void BoxLine(T* data, int count, int stride, int radius, std::vector<T>& scratch)
{
    if (radius <= 0)
        return;
    // Results go to a separate buffer because the running sum still has to subtract original
    // samples after their places have been computed.
    scratch.assign(static_cast<size_t>(count), T {});
    float const norm = 1.0f / static_cast<float>(2 * radius + 1);
    T sum {};
    // Loads all of the first window but its last sample, which the main loop adds at i = 0. With
    // radius 1 and samples 3, 6, 9 the sums are 9, 18 and 15, giving 3, 6 and 5; the divisor stays
    // 3 at the ends, so edges fade.
    for (int i = 0; i < std::min(radius, count); ++i)
        sum = sum + data[static_cast<std::ptrdiff_t>(i) * stride];
    for (int i = 0; i < count; ++i) {
        int const add = i + radius;
        int const remove = i - radius - 1;
        if (add < count)
            sum = sum + data[static_cast<std::ptrdiff_t>(add) * stride];
        // Subtracting by adding the sample times -1 means T needs only addition and scaling, so
        // floats and pixels share this code.
        if (remove >= 0)
            sum = sum + data[static_cast<std::ptrdiff_t>(remove) * stride] * -1.0f;
        scratch[static_cast<size_t>(i)] = sum * norm;
    }
    for (int i = 0; i < count; ++i)
        data[static_cast<std::ptrdiff_t>(i) * stride] = scratch[static_cast<size_t>(i)];
}

// The same box pass down every column at once, walking the rows in order so that memory is read
// the way it lies; each column sums exactly as BoxLine would sum it.
template<typename T>
void BoxColumns(T* data, int width, int height, int radius, std::vector<T>& sums, std::vector<T>& out)
{
    if (radius <= 0)
        return;
    size_t const w = static_cast<size_t>(width);
    // One running sum per column, all moved down a row together.
    sums.assign(w, T {});
    // Old contents may remain after the resize, but every element is overwritten before the copy
    // back.
    out.resize(w * static_cast<size_t>(height));
    float const norm = 1.0f / static_cast<float>(2 * radius + 1);
    for (int i = 0; i < std::min(radius, height); ++i) {
        T const* row = data + static_cast<std::ptrdiff_t>(i) * width;
        for (size_t x = 0; x < w; ++x)
            sums[x] = sums[x] + row[x];
    }
    for (int i = 0; i < height; ++i) {
        int const add = i + radius;
        int const remove = i - radius - 1;
        if (add < height) {
            T const* row = data + static_cast<std::ptrdiff_t>(add) * width;
            for (size_t x = 0; x < w; ++x)
                sums[x] = sums[x] + row[x];
        }
        if (remove >= 0) {
            T const* row = data + static_cast<std::ptrdiff_t>(remove) * width;
            for (size_t x = 0; x < w; ++x)
                sums[x] = sums[x] + row[x] * -1.0f;
        }
        T* target = out.data() + static_cast<size_t>(i) * w;
        for (size_t x = 0; x < w; ++x)
            target[x] = sums[x] * norm;
    }
    std::copy(out.begin(), out.end(), data);
}

template<typename T>
void BlurBuffer(T* data, int width, int height, float sigma)
{
    // A sigma this small would give three boxes of radius 0, which change nothing, so the work is
    // skipped.
    if (sigma <= 0.05f || width == 0 || height == 0)
        return;
    std::vector<T> scratch;
    std::vector<T> out;
    // A box blur separates into rows and columns, so each radius costs the same time per pixel
    // however large it is.
    for (int radius : BoxRadii(sigma)) {
        for (int y = 0; y < height; ++y)
            BoxLine(data + static_cast<std::ptrdiff_t>(y) * width, width, 1, radius, scratch);
        BoxColumns(data, width, height, radius, scratch, out);
    }
}

// Felzenszwalb's 1D squared distance transform.
void Distance1D(const std::vector<float>& f, std::vector<float>& d, int n, std::vector<int>& v, std::vector<float>& z)
{
    // Each sample p stands for a parabola (q - p)² + f[p], and the result is the lowest of them at
    // every q. v lists the parabolas that are lowest somewhere, from left to right, and z[k] is
    // where number k takes over. The caller provides at least n entries in v and n + 1 in z.
    int k = 0;
    v[0] = 0;
    z[0] = -std::numeric_limits<float>::infinity();
    z[1] = std::numeric_limits<float>::infinity();
    for (int q = 1; q < n; ++q) {
        float s = 0;
        while (true) {
            int const p = v[static_cast<size_t>(k)];
            // Where the parabolas of q and p cross. With f zero at 0 and 2 this is (4 - 0) / 4 =
            // 1, the midpoint.
            s = ((f[static_cast<size_t>(q)] + static_cast<float>(q * q)) - (f[static_cast<size_t>(p)] + static_cast<float>(p * p))) /
                static_cast<float>(2 * q - 2 * p);
            // If q takes over before p even began to win, p is never lowest and is dropped. The k
            // > 0 test keeps the first parabola from being popped off an empty list.
            if (s <= z[static_cast<size_t>(k)] && k > 0) {
                --k;
                continue;
            }
            break;
        }
        ++k;
        v[static_cast<size_t>(k)] = q;
        z[static_cast<size_t>(k)] = s;
        z[static_cast<size_t>(k) + 1] = std::numeric_limits<float>::infinity();
    }
    k = 0;
    for (int q = 0; q < n; ++q) {
        // k only moves forward, so the whole pass is linear; the infinite last boundary stops it
        // at the final parabola.
        while (z[static_cast<size_t>(k) + 1] < static_cast<float>(q))
            ++k;
        int const p = v[static_cast<size_t>(k)];
        float const dq = static_cast<float>(q - p);
        d[static_cast<size_t>(q)] = dq * dq + f[static_cast<size_t>(p)];
    }
}

uint32_t HashCell(int x, int y, uint32_t seed)
{
    // Unsigned arithmetic wraps by definition, so negative coordinates are fine and a given cell
    // and seed always give the same value.
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

float ValueNoise(float x, float y, uint32_t seed)
{
    // floor rather than a plain cast keeps negative positions in the right cell: -0.25 lands in
    // cell -1 at 0.75, not in cell 0.
    int const xi = static_cast<int>(std::floor(x));
    int const yi = static_cast<int>(std::floor(y));
    float const tx = x - static_cast<float>(xi);
    float const ty = y - static_cast<float>(yi);
    auto v = [&](int px, int py) { return static_cast<float>(HashCell(px, py, seed) & 0xFFFF) / 65535.0f; };
    // Easing makes the slope zero at the cell borders, which hides the grid's creases; 0.25
    // becomes about 0.156.
    float const sx = tx * tx * (3.0f - 2.0f * tx);
    float const sy = ty * ty * (3.0f - 2.0f * ty);
    float const top = v(xi, yi) + (v(xi + 1, yi) - v(xi, yi)) * sx;
    float const bottom = v(xi, yi + 1) + (v(xi + 1, yi + 1) - v(xi, yi + 1)) * sx;
    return top + (bottom - top) * sy;
}

Mask Shifted(const Mask& mask, Vec2 offset)
{
    Mask out(mask.Width(), mask.Height());
    // Offsets are rounded to whole pixels, so the shift itself never softens the mask.
    int const dx = static_cast<int>(std::round(offset.x));
    int const dy = static_cast<int>(std::round(offset.y));
    for (int y = 0; y < mask.Height(); ++y) {
        // Reads backwards from the target, so a shift of 3 fills column 5 from column 2. Targets
        // whose source lies off the mask are not written.
        int const sy = y - dy;
        if (sy < 0 || sy >= mask.Height())
            continue;
        for (int x = 0; x < mask.Width(); ++x) {
            int const sx = x - dx;
            if (sx >= 0 && sx < mask.Width())
                out.At(x, y) = mask.At(sx, sy);
        }
    }
    out.GrowBoundsToAll();
    return out;
}

} // namespace

void Blur(Mask& mask, float sigma)
{
    BlurBuffer(mask.Data().data(), mask.Width(), mask.Height(), sigma);
    // Blurring spreads coverage beyond where it was, so the bounds can no longer be trusted to be
    // tight.
    mask.GrowBoundsToAll();
}

void Blur(Image& image, float sigma) { BlurBuffer(image.Pixels().data(), image.Width(), image.Height(), sigma); }

Mask Dilate(const Mask& mask, float radius)
{
    int const w = mask.Width();
    int const h = mask.Height();
    Mask out(w, h);
    if (w == 0 || h == 0)
        return out;
    // Large but finite, because subtracting two real infinities in Distance1D would give NaN.
    float const inf = 1e12f;
    std::vector<float> grid(static_cast<size_t>(w) * static_cast<size_t>(h));
    // Only pixels at least half covered act as sources of distance.
    for (size_t i = 0; i < grid.size(); ++i)
        grid[i] = mask.Data()[i] >= 0.5f ? 0.0f : inf;
    // The work buffers serve both columns and rows, so they are sized for the longer side.
    int const n = std::max(w, h);
    std::vector<float> f(static_cast<size_t>(n));
    std::vector<float> d(static_cast<size_t>(n));
    std::vector<int> v(static_cast<size_t>(n));
    std::vector<float> z(static_cast<size_t>(n) + 1);
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y < h; ++y)
            f[static_cast<size_t>(y)] = grid[static_cast<size_t>(y * w + x)];
        Distance1D(f, d, h, v, z);
        for (int y = 0; y < h; ++y)
            grid[static_cast<size_t>(y * w + x)] = d[static_cast<size_t>(y)];
    }
    // Feeding the column results into the row pass adds the two squared distances, which gives the
    // exact straight-line distance squared.
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            f[static_cast<size_t>(x)] = grid[static_cast<size_t>(y * w + x)];
        Distance1D(f, d, w, v, z);
        for (int x = 0; x < w; ++x)
            grid[static_cast<size_t>(y * w + x)] = d[static_cast<size_t>(x)];
    }
    for (size_t i = 0; i < grid.size(); ++i) {
        // Distance from the edge of the solid part, which sits half a pixel out from its centres.
        float const dist = std::sqrt(grid[i]) - 0.5f;
        // Gives a one-pixel soft edge. With radius 3, a pixel 3 away from a solid centre has dist
        // 2.5 and is fully covered, while one 4 away has dist 3.5 and gets nothing.
        float const grown = std::clamp(radius + 0.5f - dist, 0.0f, 1.0f);
        // The original coverage is a lower limit, so faint pixels below the 0.5 threshold are
        // kept.
        out.Data()[i] = std::max(grown, mask.Data()[i]);
    }
    out.GrowBoundsToAll();
    return out;
}

Image Silhouette(const Image& layer, const ShadowStyle& style)
{
    Mask alpha = Shifted(layer.Alpha(), style.offset);
    Blur(alpha, style.blur * 0.5f);
    Image out(layer.Width(), layer.Height());
    // Stopping short of 1 keeps the division below finite.
    float const spread = std::clamp(style.spread, 0.0f, 0.99f);
    Pixel const tint = Pixel::From(style.color);
    for (size_t i = 0; i < out.Pixels().size(); ++i) {
        // Spread hardens the blurred edge: at 0.5 the coverage doubles, so 0.3 becomes 0.6 and
        // anything from 0.5 up is full before opacity applies.
        float const a = std::clamp(alpha.Data()[i] / (1.0f - spread), 0.0f, 1.0f) * style.opacity;
        out.Pixels()[i] = tint * std::min(a, 1.0f);
    }
    return out;
}

void Inner(Image& layer, const InnerStyle& style)
{
    Mask alpha = layer.Alpha();
    Mask outside(alpha.Width(), alpha.Height());
    for (size_t i = 0; i < alpha.Data().size(); ++i)
        outside.Data()[i] = 1.0f - alpha.Data()[i];
    // Pad the canvas border as outside so shapes touching it still get their edge light.
    outside = Shifted(outside, style.offset);
    // Must round just as Shifted does, so that the strip filled below is exactly the one the shift
    // left unwritten. An offset of 2 to the right leaves columns 0 and 1.
    int const dx = static_cast<int>(std::round(style.offset.x));
    int const dy = static_cast<int>(std::round(style.offset.y));
    for (int y = 0; y < outside.Height(); ++y) {
        for (int x = 0; x < outside.Width(); ++x) {
            int const sx = x - dx;
            int const sy = y - dy;
            if (sx < 0 || sy < 0 || sx >= outside.Width() || sy >= outside.Height())
                outside.At(x, y) = 1.0f;
        }
    }
    // The blur carries outside coverage across the edge into the shape, and that overlap is what
    // becomes the glow.
    Blur(outside, style.blur * 0.5f);
    Image glow(layer.Width(), layer.Height());
    Pixel const tint = Pixel::From(style.color);
    for (size_t i = 0; i < glow.Pixels().size(); ++i)
        glow.Pixels()[i] = tint * std::clamp(outside.Data()[i] * style.opacity, 0.0f, 1.0f);
    layer.Composite(glow, style.mode, 1.0f, true);
}

void Bevel(Image& layer, const BevelStyle& style)
{
    int const w = layer.Width();
    int const h = layer.Height();
    Mask height = layer.Alpha();
    // The blurred alpha serves as a height map. The minimum sigma gives even a tiny bevel a slope
    // to light.
    Blur(height, std::max(style.size * 0.5f, 0.5f));
    float const az = style.angle * kPi / 180.0f;
    float const alt = style.altitude * kPi / 180.0f;
    // Light direction in image space (y down): from the top when angle is 0.
    float const lx = -std::sin(az) * std::cos(alt);
    float const ly = std::cos(az) * std::cos(alt);
    float const lz = std::sin(alt);
    // A wider blur makes the slope gentler in proportion, and multiplying by size makes up for
    // that.
    float const strength = style.depth * style.size;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            Pixel& p = layer.At(x, y);
            if (p.a <= 0.0f)
                continue;
            // Central difference of the neighbours, with indices clamped so that border pixels use
            // themselves in place of the missing one.
            float const gx = (height.At(std::min(x + 1, w - 1), y) - height.At(std::max(x - 1, 0), y)) * 0.5f * strength;
            float const gy = (height.At(x, std::min(y + 1, h - 1)) - height.At(x, std::max(y - 1, 0))) * 0.5f * strength;
            // Surface normal of the height field; rising towards the inside of the shape.
            float const nx = -gx;
            float const ny = -gy;
            float const len = std::sqrt(nx * nx + ny * ny + 1.0f);
            // Subtracting lz makes flat areas exactly neutral: with no slope the fraction is lz /
            // 1 and shade is 0, so only the edges change colour.
            float const shade = (nx * -lx + ny * -ly + lz) / len - lz;
            float r = p.r / p.a;
            float g = p.g / p.a;
            float b = p.b / p.a;
            if (shade > 0.0f) {
                float const amount = std::clamp(shade * style.highlightOpacity * 2.0f, 0.0f, 1.0f);
                r += (style.highlight.r - r) * amount;
                g += (style.highlight.g - g) * amount;
                b += (style.highlight.b - b) * amount;
            } else if (shade < 0.0f) {
                float const amount = std::clamp(-shade * style.shadowOpacity * 2.0f, 0.0f, 1.0f);
                r += (style.shadow.r - r) * amount;
                g += (style.shadow.g - g) * amount;
                b += (style.shadow.b - b) * amount;
            }
            p.r = r * p.a;
            p.g = g * p.a;
            p.b = b * p.a;
            // Premultiplied colour may not exceed alpha, and strong highlight or shadow colours
            // could otherwise push it past.
            p.r = std::clamp(p.r, 0.0f, p.a);
            p.g = std::clamp(p.g, 0.0f, p.a);
            p.b = std::clamp(p.b, 0.0f, p.a);
        }
    }
}

void Adjust(Image& layer, const Adjustment& adj)
{
    float const hue = adj.hue * kPi / 180.0f;
    float const cosH = std::cos(hue);
    float const sinH = std::sin(hue);
    for (auto& p : layer.Pixels()) {
        // Fully transparent pixels have no colour to recover, and dividing by their alpha would
        // fail.
        if (p.a <= 0.0f)
            continue;
        float r = p.r / p.a;
        float g = p.g / p.a;
        float b = p.b / p.a;
        if (adj.hue != 0.0f) {
            // Rotate chroma in YIQ space.
            float const yy = 0.299f * r + 0.587f * g + 0.114f * b;
            float const ii = 0.596f * r - 0.274f * g - 0.322f * b;
            float const qq = 0.211f * r - 0.523f * g + 0.312f * b;
            float const i2 = ii * cosH - qq * sinH;
            float const q2 = ii * sinH + qq * cosH;
            r = yy + 0.956f * i2 + 0.621f * q2;
            g = yy - 0.272f * i2 - 0.647f * q2;
            b = yy - 1.106f * i2 + 1.703f * q2;
        }
        float const luma = 0.299f * r + 0.587f * g + 0.114f * b;
        // Scales the distance from grey: 0 gives pure luma, 1 changes nothing and more than 1
        // strengthens the colour.
        r = luma + (r - luma) * adj.saturation;
        g = luma + (g - luma) * adj.saturation;
        b = luma + (b - luma) * adj.saturation;
        if (adj.tintAmount > 0.0f) {
            // Brightness is measured again because the steps above changed the colour. For a tint
            // channel of 0.8, tone gives 0.4 at l = 0.25, 0.8 at 0.5 and 0.9 at 0.75.
            float const l = 0.299f * r + 0.587f * g + 0.114f * b;
            // Tint maps mid grey to the tint colour, keeping darks dark and lights light.
            auto tone = [&](float c) { return l < 0.5f ? c * l * 2.0f : c + (1.0f - c) * (l - 0.5f) * 2.0f; };
            r = r + (tone(adj.tint.r) - r) * adj.tintAmount;
            g = g + (tone(adj.tint.g) - g) * adj.tintAmount;
            b = b + (tone(adj.tint.b) - b) * adj.tintAmount;
        }
        // Contrast pivots on mid grey, so at 2 a value of 0.6 becomes 0.7 while 0.5 stays put.
        r = (r - 0.5f) * adj.contrast + 0.5f;
        g = (g - 0.5f) * adj.contrast + 0.5f;
        b = (b - 0.5f) * adj.contrast + 0.5f;
        // The steps above may leave 0 to 1, and only here is the result clamped. Doing so before
        // multiplying by alpha keeps the premultiplied colour within alpha.
        p.r = std::clamp(r * adj.brightness, 0.0f, 1.0f) * p.a;
        p.g = std::clamp(g * adj.brightness, 0.0f, 1.0f) * p.a;
        p.b = std::clamp(b * adj.brightness, 0.0f, 1.0f) * p.a;
    }
}

float Noise(float x, float y, float scale, int octaves, uint32_t seed)
{
    float sum = 0.0f;
    float amp = 1.0f;
    float norm = 0.0f;
    // The floor on scale avoids dividing by zero.
    float freq = 1.0f / std::max(scale, 1e-3f);
    for (int o = 0; o < std::max(octaves, 1); ++o) {
        // Each octave gets its own seed, so the layers do not repeat one pattern at different
        // sizes.
        sum += ValueNoise(x * freq, y * freq, seed + static_cast<uint32_t>(o) * 101u) * amp;
        norm += amp;
        amp *= 0.5f;
        freq *= 2.0f;
    }
    // Dividing by the summed weights, 1 + 0.5 + 0.25 = 1.75 for three octaves, keeps the result
    // between 0 and 1 for any number of them.
    return sum / norm;
}

} // namespace art::effects
