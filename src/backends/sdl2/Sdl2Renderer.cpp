#include "backends/sdl2/Sdl2Renderer.h"

#include "engine/core/Log.h"
#include "engine/render/SpriteLibrary.h"

#include <algorithm>
#include <cmath>

namespace backends {

namespace {

uint8_t Channel(float v) { return static_cast<uint8_t>(std::lround(engine::Clamp01(v) * 255.0f)); }
SDL_Color ToSdl(engine::Color c) { return { Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a) }; }

// Two triangles sharing the top-left to bottom-right diagonal: the layout SDL's software
// renderer turns back into a plain (and much faster) copy when the quad is upright.
constexpr int kQuadIndices[6] = { 0, 1, 2, 0, 2, 3 };

} // namespace

Sdl2Renderer::Sdl2Renderer(SDL_Renderer* renderer, engine::Vec2 logicalSize)
    : _renderer(renderer)
    , _logical(logicalSize)
    , _textures(renderer)
    , _rasterizer(_fonts)
{
    SDL_RendererInfo info {};
    if (SDL_GetRendererInfo(renderer, &info) == 0)
        _software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    _rasterizer.SetEdgeBleeding(!_software);
}

void Sdl2Renderer::Draw(engine::DrawList const& list, engine::SpriteLibrary const* library, float pixelScale)
{
    _stats = {};
    _labels.BeginFrame();
    SDL_RenderSetClipRect(_renderer, nullptr);
    _clipOn = false;
    SDL_Color const clear = ToSdl(list.clearColor);
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
    int logicalWidth = 0;
    int logicalHeight = 0;
    SDL_RenderGetLogicalSize(_renderer, &logicalWidth, &logicalHeight);
    if (logicalWidth > 0) {
        // Letterboxed: black bars around the screen, the list's colour on the screen itself.
        SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 255);
        SDL_RenderClear(_renderer);
        SDL_SetRenderDrawColor(_renderer, clear.r, clear.g, clear.b, 255);
        SDL_FRect const screen { 0, 0, _logical.x, _logical.y };
        SDL_RenderFillRectF(_renderer, &screen);
    } else if (!CoversScreen(list)) {
        SDL_SetRenderDrawColor(_renderer, clear.r, clear.g, clear.b, 255);
        SDL_RenderClear(_renderer);
    }
    _drawBlend = SDL_BLENDMODE_NONE;

    for (auto const& command : list.commands) {
        if (!ApplyClip(command))
            continue;
        ++_stats.commands;
        switch (command.kind) {
        case engine::DrawCommand::Kind::Sprite: DrawSprite(command); break;
        case engine::DrawCommand::Kind::Triangles: DrawTriangles(list, command); break;
        case engine::DrawCommand::Kind::Text: DrawText(command, library, pixelScale); break;
        }
    }
    SDL_RenderSetClipRect(_renderer, nullptr);
    _clipOn = false;
}

bool Sdl2Renderer::CoversScreen(engine::DrawList const& list)
{
    // A backdrop that hides the whole screen makes clearing it first wasted work.
    if (list.commands.empty())
        return false;
    auto const& first = list.commands.front();
    if (first.kind != engine::DrawCommand::Kind::Sprite || first.clipped || first.color.a < 1)
        return false;
    auto const& c = first.corners;
    bool const upright = c[0].y == c[1].y && c[2].y == c[3].y && c[0].x == c[3].x && c[1].x == c[2].x;
    float const left = std::min(c[0].x, c[1].x);
    float const right = std::max(c[0].x, c[1].x);
    float const bottom = std::min(c[0].y, c[3].y);
    float const top = std::max(c[0].y, c[3].y);
    if (!upright || left > 0 || bottom > 0 || right < _logical.x || top < _logical.y)
        return false;
    return !first.sprite || _textures.For(*first.sprite).opaque;
}

bool Sdl2Renderer::ApplyClip(engine::DrawCommand const& command)
{
    if (!command.clipped) {
        if (_clipOn) {
            SDL_RenderSetClipRect(_renderer, nullptr);
            _clipOn = false;
        }
        return true;
    }
    // Edges rounded to whole units, y flipped: the clip's top edge is its y + height.
    int const x0 = static_cast<int>(std::lround(command.clip.x));
    int const x1 = static_cast<int>(std::lround(command.clip.x + command.clip.width));
    int const y0 = static_cast<int>(std::lround(_logical.y - (command.clip.y + command.clip.height)));
    int const y1 = static_cast<int>(std::lround(_logical.y - command.clip.y));
    if (x1 <= x0 || y1 <= y0)
        return false;
    SDL_Rect const rect { x0, y0, x1 - x0, y1 - y0 };
    if (!_clipOn || !SDL_RectEquals(&rect, &_clip)) {
        SDL_RenderSetClipRect(_renderer, &rect);
        _clip = rect;
        _clipOn = true;
    }
    return true;
}

void Sdl2Renderer::SetDrawBlend(SDL_BlendMode mode)
{
    if (_drawBlend != mode) {
        SDL_SetRenderDrawBlendMode(_renderer, mode);
        _drawBlend = mode;
    }
}

void Sdl2Renderer::DrawSprite(engine::DrawCommand const& command)
{
    if (command.color.a <= 0)
        return;
    SDL_Color const color = ToSdl(command.color);
    auto const& c = command.corners;
    bool const upright = c[0].y == c[1].y && c[2].y == c[3].y && c[0].x == c[3].x && c[1].x == c[2].x;
    TextureCache::Texture const texture = command.sprite ? _textures.For(*command.sprite) : TextureCache::Texture {};
    // Nothing under an opaque quad shows through, so it needs no blending (a copy or fill is
    // many times faster than a blend in software, and saves bandwidth on a GPU).
    bool const opaque = color.a == 255 && (!command.sprite || texture.opaque);
    if (!texture.texture) {
        SetDrawBlend(opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        if (upright) {
            SDL_FPoint const a = ToScreen(c[3]);
            SDL_FPoint const b = ToScreen(c[1]);
            SDL_FRect const rect { std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y) };
            SDL_SetRenderDrawColor(_renderer, color.r, color.g, color.b, color.a);
            SDL_RenderFillRectF(_renderer, &rect);
            return;
        }
    } else {
        SDL_BlendMode const mode = opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
        SDL_BlendMode current = SDL_BLENDMODE_INVALID;
        SDL_GetTextureBlendMode(texture.texture, &current);
        if (current != mode)
            SDL_SetTextureBlendMode(texture.texture, mode);
    }
    engine::Rect uv = command.uv;
    if (command.sprite && texture.texture == _textures.Checker())
        uv = { 0, 0, 1, 1 };
    SDL_Surface* const direct = texture.texture == _textures.Checker() ? nullptr : texture.surface;
    float const u0 = uv.x;
    float const u1 = uv.x + uv.width;
    float const v0 = uv.y;
    float const v1 = uv.y + uv.height;
    // corners: lower-left, lower-right, upper-right, upper-left; SDL wants top-left first.
    SDL_Vertex const quad[4] = {
        { ToScreen(command.corners[3]), color, { u0, v0 } },
        { ToScreen(command.corners[2]), color, { u1, v0 } },
        { ToScreen(command.corners[1]), color, { u1, v1 } },
        { ToScreen(command.corners[0]), color, { u0, v1 } },
    };
    if (!BlitDirect(direct, quad, uv, color))
        DrawQuad(texture.texture, quad, uv, color);
}

void Sdl2Renderer::DrawQuad(SDL_Texture* texture, SDL_Vertex const (&quad)[4], engine::Rect uv, SDL_Color color)
{
    // NOTE: SDL's software renderer turns an upright quad into a plain copy, which loses a
    // mirroring (it draws one texel stretched); turned copies handle both.
    bool const plain = quad[0].position.y == quad[1].position.y && quad[2].position.y == quad[3].position.y &&
        quad[0].position.x == quad[3].position.x && quad[1].position.x == quad[2].position.x && quad[0].position.x < quad[1].position.x &&
        quad[0].position.y < quad[3].position.y;
    if (_software && !plain && CopyTurned(texture, quad, uv, color))
        return;
    SDL_RenderGeometry(_renderer, texture, quad, 4, kQuadIndices, 6);
}

void Sdl2Renderer::SetDirectTarget(SDL_Surface* target)
{
    _directTarget = _software ? target : nullptr;
    _textures.KeepSurfaces(_directTarget != nullptr);
}

bool Sdl2Renderer::BlitDirect(SDL_Surface* source, SDL_Vertex const (&quad)[4], engine::Rect uv, SDL_Color color)
{
    if (!_directTarget || !source || color.r != 255 || color.g != 255 || color.b != 255 || color.a != 255)
        return false;
    SDL_FPoint const topLeft = quad[0].position;
    SDL_FPoint const bottomRight = quad[2].position;
    bool const plain = topLeft.y == quad[1].position.y && bottomRight.y == quad[3].position.y && topLeft.x == quad[3].position.x &&
        bottomRight.x == quad[1].position.x && topLeft.x < bottomRight.x && topLeft.y < bottomRight.y;
    if (!plain)
        return false;
    int const x0 = static_cast<int>(std::lround(topLeft.x));
    int const y0 = static_cast<int>(std::lround(topLeft.y));
    SDL_Rect target { x0, y0, static_cast<int>(std::lround(bottomRight.x)) - x0, static_cast<int>(std::lround(bottomRight.y)) - y0 };
    SDL_Rect const from { static_cast<int>(std::lround(uv.x * static_cast<float>(source->w))),
        static_cast<int>(std::lround(uv.y * static_cast<float>(source->h))),
        static_cast<int>(std::lround(uv.width * static_cast<float>(source->w))),
        static_cast<int>(std::lround(uv.height * static_cast<float>(source->h))) };
    if (from.w != target.w || from.h != target.h)
        return false;           // scaled: the renderer's filtered copy
    SDL_RenderFlush(_renderer); // what was queued before lands first
    SDL_SetClipRect(_directTarget, _clipOn ? &_clip : nullptr);
    SDL_BlitSurface(source, &from, _directTarget, &target);
    return true;
}

bool Sdl2Renderer::CopyTurned(SDL_Texture* texture, SDL_Vertex const (&quad)[4], engine::Rect uv, SDL_Color color)
{
    // NOTE: SDL's software triangles cost a 64-bit division per pixel; its rotated copy samples
    // the same nearest texels at about twice the speed. Only a rotated (and scaled, or
    // mirrored) rectangle qualifies; a sheared quad stays geometry.
    if (!texture || uv.width <= 0 || uv.height <= 0)
        return false;
    SDL_FPoint const topLeft = quad[0].position;
    float const ux = quad[1].position.x - topLeft.x;
    float const uy = quad[1].position.y - topLeft.y;
    float const vx = quad[3].position.x - topLeft.x;
    float const vy = quad[3].position.y - topLeft.y;
    float const width = std::hypot(ux, uy);
    float const height = std::hypot(vx, vy);
    if (width < 1 || height < 1 || std::fabs(ux * vx + uy * vy) > 1e-3f * width * height)
        return false;
    int textureWidth = 0;
    int textureHeight = 0;
    if (SDL_QueryTexture(texture, nullptr, nullptr, &textureWidth, &textureHeight) != 0)
        return false;
    SDL_Rect const source { static_cast<int>(std::lround(uv.x * static_cast<float>(textureWidth))),
        static_cast<int>(std::lround(uv.y * static_cast<float>(textureHeight))),
        std::max(1, static_cast<int>(std::lround(uv.width * static_cast<float>(textureWidth)))),
        std::max(1, static_cast<int>(std::lround(uv.height * static_cast<float>(textureHeight)))) };
    float const centreX = topLeft.x + (ux + vx) / 2;
    float const centreY = topLeft.y + (uy + vy) / 2;
    SDL_FRect const target { centreX - width / 2, centreY - height / 2, width, height };
    double const degrees = std::atan2(uy, ux) * 180.0 / 3.14159265358979;
    // Screen y grows downwards: with the texture's rows running against the right-hand
    // normal of its top edge the picture is mirrored.
    SDL_RendererFlip const flip = ux * vy - uy * vx < 0 ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE;
    SDL_ScaleMode scaleMode = SDL_ScaleModeNearest;
    SDL_GetTextureScaleMode(texture, &scaleMode);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
    SDL_SetTextureColorMod(texture, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(texture, color.a);
    int const result = SDL_RenderCopyExF(_renderer, texture, &source, &target, degrees, nullptr, flip);
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
    SDL_SetTextureScaleMode(texture, scaleMode);
    return result == 0;
}

void Sdl2Renderer::DrawTriangles(engine::DrawList const& list, engine::DrawCommand const& command)
{
    size_t const first = command.firstVertex;
    size_t const available = first < list.vertices.size() ? list.vertices.size() - first : 0;
    size_t const count = std::min<size_t>(command.vertexCount, available) / 3 * 3;
    if (count == 0)
        return;
    SDL_Texture* texture = command.sprite ? _textures.For(*command.sprite).texture : nullptr;
    if (texture)
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    else
        SetDrawBlend(SDL_BLENDMODE_BLEND);
    _vertices.clear();
    for (size_t i = first; i < first + count; ++i) {
        engine::Vertex const& v = list.vertices[i];
        _vertices.push_back({ ToScreen(v.position), ToSdl(v.color * command.color), { v.uv.x, v.uv.y } });
    }
    SDL_RenderGeometry(_renderer, texture, _vertices.data(), static_cast<int>(_vertices.size()), nullptr, 0);
}

LabelCache::Entry const& Sdl2Renderer::Label(
    engine::DrawCommand const& command, engine::Vec2 box, engine::SpriteLibrary const* library, float pixelScale)
{
    std::string const& fontFile = _fonts.FileFor(command.style.font, library);
    int const boxWidth = static_cast<int>(std::lround(box.x * pixelScale));
    int const boxHeight = static_cast<int>(std::lround(box.y * pixelScale));
    // The coin picture is part of the pixels only where a label shows the coin.
    std::string coinFile;
    if (command.style.richText && command.text.find("<sprite") != std::string::npos)
        if (auto coin = LabelRasterizer::CoinSprite(library))
            coinFile = coin->file;
    std::string key = LabelCache::KeyOf(command.text, command.style, fontFile, coinFile, boxWidth, boxHeight, pixelScale);
    if (auto const* hit = _labels.Find(key))
        return *hit;

    ++_stats.labelsRasterized;
    LabelCache::Entry entry;
    if (!fontFile.empty()) {
        TextLayout const layout = TextLayout::Build(_fonts, fontFile, command.text, command.style, box, pixelScale);
        LabelImage image = _rasterizer.Rasterize(layout, command.style, pixelScale, library);
        if (image.surface) {
            entry.texture.reset(SDL_CreateTextureFromSurface(_renderer, image.surface.get()));
            if (entry.texture) {
                SDL_SetTextureBlendMode(entry.texture.get(), SDL_BLENDMODE_BLEND);
                SDL_SetTextureScaleMode(entry.texture.get(), SDL_ScaleModeLinear);
                entry.width = image.surface->w;
                entry.height = image.surface->h;
                entry.left = image.left;
                entry.top = image.top;
                if (_directTarget)
                    entry.surface = KeepForBlits(std::move(image.surface), false);
            } else {
                LOG_WARNING("Label texture ", image.surface->w, "x", image.surface->h, " failed: ", SDL_GetError());
            }
        }
    }
    return _labels.Insert(std::move(key), std::move(entry));
}

void Sdl2Renderer::DrawText(engine::DrawCommand const& command, engine::SpriteLibrary const* library, float pixelScale)
{
    if (command.text.empty() || command.color.a <= 0 || pixelScale <= 0)
        return;
    engine::Vec2 const origin = command.corners[0];
    engine::Vec2 const alongX = command.corners[1] - origin;
    engine::Vec2 const alongY = command.corners[3] - origin;
    float const width = alongX.Length();
    float const height = alongY.Length();
    // The box's axes on screen; a box of no size keeps the screen's own.
    engine::Vec2 const ex = width > 1e-4f ? alongX / width : engine::Vec2 { 1, 0 };
    engine::Vec2 const ey = height > 1e-4f ? alongY / height : engine::Vec2 { 0, 1 };

    LabelCache::Entry const& label = Label(command, { width, height }, library, pixelScale);
    if (!label.texture)
        return;

    // Texture pixels are box pixels (y down from the box's top); in the box's own units
    // that is (px / scale, height - py / scale) from its lower-left corner.
    auto place = [&](int px, int py) {
        float const lx = static_cast<float>(px) / pixelScale;
        float const ly = height - static_cast<float>(py) / pixelScale;
        return origin + ex * lx + ey * ly;
    };
    engine::Vec2 corners[4] = {
        place(label.left, label.top),
        place(label.left + label.width, label.top),
        place(label.left + label.width, label.top + label.height),
        place(label.left, label.top + label.height),
    };
    // An upright label lands on whole output pixels, so its texels map one to one.
    bool const upright = std::fabs(ex.x - 1) < 1e-5f && std::fabs(ey.y - 1) < 1e-5f;
    if (upright) {
        SDL_FPoint const topLeft = ToScreen(corners[0]);
        float const dx = std::round(topLeft.x * pixelScale) / pixelScale - topLeft.x;
        float const dy = std::round(topLeft.y * pixelScale) / pixelScale - topLeft.y;
        for (auto& corner : corners)
            corner = corner + engine::Vec2 { dx, -dy };
    }
    SDL_Color const color = ToSdl(command.color);
    SDL_Vertex const quad[4] = {
        { ToScreen(corners[0]), color, { 0, 0 } },
        { ToScreen(corners[1]), color, { 1, 0 } },
        { ToScreen(corners[2]), color, { 1, 1 } },
        { ToScreen(corners[3]), color, { 0, 1 } },
    };
    if (!BlitDirect(label.surface.get(), quad, { 0, 0, 1, 1 }, color))
        DrawQuad(label.texture.get(), quad, { 0, 0, 1, 1 }, color);
}

} // namespace backends
