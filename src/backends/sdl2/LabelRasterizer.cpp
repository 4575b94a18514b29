#include "backends/sdl2/LabelRasterizer.h"

#include "backends/sdl2/FontCache.h"
#include "engine/core/Log.h"
#include "engine/render/SpriteLibrary.h"

#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace backends {

namespace {

struct Premul {
    uint8_t r = 0, g = 0, b = 0, a = 0;
};

uint8_t Mul(uint32_t x, uint32_t y) { return static_cast<uint8_t>((x * y + 127) / 255); }
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(engine::Clamp01(v) * 255.0f)); }

// Source over destination, both premultiplied.
inline void Over(Premul& dst, Premul src)
{
    if (src.a == 255 || dst.a == 0) {
        dst = src;
        return;
    }
    uint32_t const keep = 255u - src.a;
    dst.r = static_cast<uint8_t>(std::min<uint32_t>(255u, src.r + Mul(dst.r, keep)));
    dst.g = static_cast<uint8_t>(std::min<uint32_t>(255u, src.g + Mul(dst.g, keep)));
    dst.b = static_cast<uint8_t>(std::min<uint32_t>(255u, src.b + Mul(dst.b, keep)));
    dst.a = static_cast<uint8_t>(std::min<uint32_t>(255u, src.a + Mul(dst.a, keep)));
}

// A colour as straight bytes, converted once per row or label rather than per pixel.
struct Paint {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    explicit Paint(engine::Color c)
        : r(ToByte(c.r))
        , g(ToByte(c.g))
        , b(ToByte(c.b))
        , a(ToByte(c.a))
    {
    }
};

inline Premul Tint(Paint const& paint, uint8_t coverage)
{
    uint8_t const a = Mul(paint.a, coverage);
    return { Mul(paint.r, a), Mul(paint.g, a), Mul(paint.b, a), a };
}

// The label's layers while it is drawn: the fill (glyphs in their colours and the coin,
// premultiplied) and the outline's coverage. Compose() lays outline under fill and the drop
// shadow under both in one pass and hands back straight alpha.
class Canvas {
public:
    Canvas(int left, int top, int width, int height)
        : _left(left)
        , _top(top)
        , _width(width)
        , _height(height)
        , _fill(static_cast<size_t>(width) * static_cast<size_t>(height))
        , _outline(static_cast<size_t>(width) * static_cast<size_t>(height))
    {
    }

    // The coverage (alpha) of a white glyph surface at box position (x, y), coloured per row.
    template<typename PaintOfRow>
    void StampFill(SDL_Surface* glyphs, int x, int y, PaintOfRow paintOfRow)
    {
        Visit(glyphs, x, y, [&](int row, uint8_t const* coverage, Premul* out, int count) {
            Paint const paint = paintOfRow(row);
            for (int i = 0; i < count; ++i)
                if (coverage[4 * i] != 0)
                    Over(out[i], Tint(paint, coverage[4 * i]));
        });
    }

    void StampOutline(SDL_Surface* glyphs, int x, int y)
    {
        _outlined = true;
        Visit(glyphs, x, y, [&](int, uint8_t const* coverage, Premul* out, int count) {
            uint8_t* plane = _outline.data() + (out - _fill.data());
            for (int i = 0; i < count; ++i)
                plane[i] = std::max(plane[i], coverage[4 * i]);
        });
    }

    // A straight-alpha ARGB image scaled into the square at box position (x, y), bilinear.
    void StampImage(SDL_Surface* image, int x, int y, int size)
    {
        auto texel = [&](int tx, int ty) {
            tx = std::clamp(tx, 0, image->w - 1);
            ty = std::clamp(ty, 0, image->h - 1);
            uint32_t const p = reinterpret_cast<uint32_t const*>(
                static_cast<uint8_t const*>(image->pixels) + static_cast<ptrdiff_t>(ty) * image->pitch)[tx];
            float const a = static_cast<float>(p >> 24) / 255.0f;
            return std::array<float, 4> { static_cast<float>((p >> 16) & 0xFF) * a, static_cast<float>((p >> 8) & 0xFF) * a,
                static_cast<float>(p & 0xFF) * a, a * 255.0f };
        };
        for (int py = 0; py < size; ++py) {
            int const cy = y + py - _top;
            if (cy < 0 || cy >= _height)
                continue;
            float const sy = (static_cast<float>(py) + 0.5f) * static_cast<float>(image->h) / static_cast<float>(size) - 0.5f;
            int const y0 = static_cast<int>(std::floor(sy));
            float const fy = sy - static_cast<float>(y0);
            for (int px = 0; px < size; ++px) {
                int const cx = x + px - _left;
                if (cx < 0 || cx >= _width)
                    continue;
                float const sx = (static_cast<float>(px) + 0.5f) * static_cast<float>(image->w) / static_cast<float>(size) - 0.5f;
                int const x0 = static_cast<int>(std::floor(sx));
                float const fx = sx - static_cast<float>(x0);
                auto const a = texel(x0, y0), b = texel(x0 + 1, y0), c = texel(x0, y0 + 1), d = texel(x0 + 1, y0 + 1);
                Premul out;
                uint8_t* channels[4] = { &out.r, &out.g, &out.b, &out.a };
                for (size_t k = 0; k < 4; ++k) {
                    float const upper = a[k] + (b[k] - a[k]) * fx;
                    float const lower = c[k] + (d[k] - c[k]) * fx;
                    *channels[k] = static_cast<uint8_t>(std::clamp(std::lround(upper + (lower - upper) * fy), 0L, 255L));
                }
                Over(At(cx, cy), out);
            }
        }
    }

    // The fallback coin: a gold disc, lighter inside, anti-aliased at the rim.
    void StampGoldDisc(int x, int y, int size)
    {
        float const radius = static_cast<float>(size) * 0.5f;
        Paint const rim(engine::Color::Rgb(0xB07800));
        for (int py = 0; py < size; ++py) {
            int const cy = y + py - _top;
            if (cy < 0 || cy >= _height)
                continue;
            for (int px = 0; px < size; ++px) {
                int const cx = x + px - _left;
                if (cx < 0 || cx >= _width)
                    continue;
                float const dx = static_cast<float>(px) + 0.5f - radius;
                float const dy = static_cast<float>(py) + 0.5f - radius;
                float const d = std::sqrt(dx * dx + dy * dy);
                float const coverage = engine::Clamp01(radius - d + 0.5f);
                if (coverage <= 0)
                    continue;
                uint8_t const alpha = static_cast<uint8_t>(coverage * 255.0f + 0.5f);
                if (d > radius * 0.78f) {
                    Over(At(cx, cy), Tint(rim, alpha));
                } else {
                    // From the light centre (FFE066) to the deeper gold (E0A800) outwards.
                    auto const t = static_cast<uint32_t>(d / radius * 255.0f);
                    Paint face = rim;
                    face.r = static_cast<uint8_t>(0xFF - Mul(0xFF - 0xE0, t));
                    face.g = static_cast<uint8_t>(0xE0 - Mul(0xE0 - 0xA8, t));
                    face.b = static_cast<uint8_t>(0x66 - Mul(0x66, t));
                    face.a = 0xFF;
                    Over(At(cx, cy), Tint(face, alpha));
                }
            }
        }
    }

    // Consumes the layers: the outline goes under the fill in place, then the shadow (cast by
    // that body's alpha) under both while converting to straight alpha.
    SurfacePtr Compose(engine::Color outline, engine::Color shadow, int shadowX, int shadowY, bool bleedEdges)
    {
        SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, _width, _height, 32, SDL_PIXELFORMAT_ARGB8888));
        if (!surface)
            return nullptr;
        Paint const outlinePaint(outline);
        for (size_t i = 0; _outlined && i < _fill.size(); ++i)
            if (uint8_t const coverage = _outline[i]; coverage != 0 && _fill[i].a != 255) {
                Premul under = Tint(outlinePaint, coverage);
                Over(under, _fill[i]);
                _fill[i] = under;
            }

        Paint const shadowPaint(shadow);
        bool const shadowed = shadowPaint.a != 0;
        // 255 / a in 16.16 fixed point: one multiply per channel instead of a division.
        static auto const reciprocal = [] {
            std::array<uint32_t, 256> table {};
            for (uint32_t a = 1; a < 256; ++a)
                table[a] = (255u * 65536u + a / 2) / a;
            return table;
        }();
        for (int y = 0; y < _height; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) + static_cast<ptrdiff_t>(y) * surface->pitch);
            Premul const* body = _fill.data() + static_cast<size_t>(y) * static_cast<size_t>(_width);
            int const sy = y - shadowY;
            Premul const* caster =
                shadowed && sy >= 0 && sy < _height ? _fill.data() + static_cast<size_t>(sy) * static_cast<size_t>(_width) : nullptr;
            int const castFrom = std::max(0, shadowX);
            int const castTo = std::min(_width, _width + shadowX);
            for (int x = 0; x < _width; ++x) {
                Premul p = body[x];
                if (caster && p.a != 255 && x >= castFrom && x < castTo) {
                    if (uint8_t const cast = caster[x - shadowX].a; cast != 0) {
                        Premul under = Tint(shadowPaint, cast);
                        Over(under, p);
                        p = under;
                    }
                }
                if (p.a == 0) {
                    row[x] = 0;
                    continue;
                }
                uint32_t const scale = reciprocal[p.a];
                auto straight = [&](uint8_t c) { return std::min<uint32_t>(255u, (c * scale + 32768u) >> 16); };
                row[x] = (static_cast<uint32_t>(p.a) << 24) | (straight(p.r) << 16) | (straight(p.g) << 8) | straight(p.b);
            }
        }
        if (bleedEdges)
            BleedTransparentEdges(surface.get());
        return surface;
    }

private:
    Premul& At(int x, int y) { return _fill[static_cast<size_t>(y) * static_cast<size_t>(_width) + static_cast<size_t>(x)]; }

    // Calls visit(boxRow, coverageBytes, fillPixels, count) for each clipped row of a white
    // glyph surface placed at box position (x, y); coverage is the alpha byte, 4 apart.
    template<typename Visitor>
    void Visit(SDL_Surface* glyphs, int x, int y, Visitor visit)
    {
        SurfacePtr converted;
        if (glyphs->format->format != SDL_PIXELFORMAT_ARGB8888) {
            converted = ToArgb(glyphs);
            if (!converted)
                return;
            glyphs = converted.get();
        }
        int const from = std::max(0, _left - x);
        int const to = std::min(glyphs->w, _left + _width - x);
        if (to <= from)
            return;
        for (int gy = 0; gy < glyphs->h; ++gy) {
            int const cy = y + gy - _top;
            if (cy < 0 || cy >= _height)
                continue;
            auto const* source = static_cast<uint8_t const*>(glyphs->pixels) + static_cast<ptrdiff_t>(gy) * glyphs->pitch + 4 * from;
            Premul* out = &At(x + from - _left, cy);
            // The alpha byte of a little-endian ARGB pixel is its fourth.
            visit(y + gy, source + 3, out, to - from);
        }
    }

    int _left;
    int _top;
    int _width;
    int _height;
    std::vector<Premul> _fill;
    std::vector<uint8_t> _outline;
    bool _outlined = false;
};

SurfacePtr RenderWhite(TTF_Font* font, std::string const& text)
{
    if (!font || text.empty())
        return nullptr;
    return SurfacePtr(TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color { 255, 255, 255, 255 }));
}

} // namespace

engine::SpritePtr LabelRasterizer::CoinSprite(engine::SpriteLibrary const* library)
{
    if (!library)
        return nullptr;
    for (char const* name : kCoinSprites)
        if (library->Has(name))
            return library->Get(name);
    return nullptr;
}

SDL_Surface* LabelRasterizer::CoinImage(engine::SpriteLibrary const* library)
{
    auto sprite = CoinSprite(library);
    if (!sprite || sprite->file.empty())
        return nullptr;
    if (auto it = _coins.find(sprite->file); it != _coins.end())
        return it->second.get();
    SurfacePtr loaded(IMG_Load(sprite->file.c_str()));
    if (!loaded)
        LOG_WARNING("Coin sprite ", sprite->file, " does not load (", IMG_GetError(), "); drawing a gold disc");
    SurfacePtr argb = ToArgb(loaded.get());
    return _coins.emplace(sprite->file, std::move(argb)).first->second.get();
}

LabelImage LabelRasterizer::Rasterize(
    TextLayout const& layout, engine::TextStyle const& style, float pixelScale, engine::SpriteLibrary const* library)
{
    LabelImage image;
    if (layout.Empty())
        return image;
    int const outline =
        style.outline.a > 0 && style.outlineWidth > 0 ? std::max(1, static_cast<int>(std::lround(style.outlineWidth * pixelScale))) : 0;
    bool const shadowed = style.shadow.a > 0;
    int const shadowX = shadowed ? static_cast<int>(std::lround(style.shadowOffset.x * pixelScale)) : 0;
    int const shadowY = shadowed ? static_cast<int>(std::lround(-style.shadowOffset.y * pixelScale)) : 0;

    int left = layout.left - outline;
    int top = layout.top - outline;
    int right = layout.left + layout.width + outline;
    int bottom = layout.top + layout.height + outline;
    left = std::min(left, left + shadowX);
    right = std::max(right, right + shadowX);
    top = std::min(top, top + shadowY);
    bottom = std::max(bottom, bottom + shadowY);
    int const width = std::min(right - left, kMaxSide);
    int const height = std::min(bottom - top, kMaxSide);
    if (width <= 0 || height <= 0)
        return image;

    Canvas canvas(left, top, width, height);
    int const coinDrop = std::max(0, (layout.lineHeight - layout.ascent) / 4);
    SDL_Surface* coin = CoinImage(library);

    if (outline > 0)
        for (auto const& line : layout.lines)
            for (auto const& piece : line.pieces) {
                if (piece.coin)
                    continue;
                auto glyphs =
                    RenderWhite(_fonts.Get(layout.fontFile, layout.pixelSize, layout.spans[piece.span].bold, outline), piece.text);
                if (glyphs)
                    canvas.StampOutline(glyphs.get(), piece.x - outline, line.y - outline);
            }

    for (auto const& line : layout.lines) {
        float const span = static_cast<float>(std::max(1, layout.lineHeight - 1));
        auto gradient = [&](int y) {
            return Paint(engine::Color::Lerp(style.top, style.bottom, engine::Clamp01(static_cast<float>(y - line.y) / span)));
        };
        for (auto const& piece : line.pieces) {
            int const coinTop = line.y + layout.ascent - layout.coinSize + coinDrop;
            if (piece.coin) {
                if (coin)
                    canvas.StampImage(coin, piece.x, coinTop, layout.coinSize);
                else
                    canvas.StampGoldDisc(piece.x, coinTop, layout.coinSize);
                continue;
            }
            RichSpan const& rich = layout.spans[piece.span];
            auto glyphs = RenderWhite(_fonts.Get(layout.fontFile, layout.pixelSize, rich.bold), piece.text);
            if (!glyphs)
                continue;
            if (rich.color) {
                Paint const paint(*rich.color);
                canvas.StampFill(glyphs.get(), piece.x, line.y, [&](int) { return paint; });
            } else {
                canvas.StampFill(glyphs.get(), piece.x, line.y, gradient);
            }
        }
    }

    image.surface = canvas.Compose(style.outline, shadowed ? style.shadow : engine::Color::Clear(), shadowX, shadowY, _bleedEdges);
    image.left = left;
    image.top = top;
    return image;
}

} // namespace backends
