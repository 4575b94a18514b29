#include "backends/sdl2/Sdl2Renderer.h"

#include "engine/core/Log.h"
#include "engine/render/SpriteLibrary.h"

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
}

void Sdl2Renderer::Draw(engine::DrawList const& list, engine::SpriteLibrary const* library, float pixelScale)
{
    _stats = {};
    _labels.BeginFrame();
    SDL_RenderSetClipRect(_renderer, nullptr);
    _clipOn = false;
    // Black bars around the letterboxed screen, the list's colour on the screen itself.
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 255);
    SDL_RenderClear(_renderer);
    SDL_Color const clear = ToSdl(list.clearColor);
    SDL_SetRenderDrawColor(_renderer, clear.r, clear.g, clear.b, 255);
    SDL_FRect const screen { 0, 0, _logical.x, _logical.y };
    SDL_RenderFillRectF(_renderer, &screen);
    // Untextured geometry blends with the draw blend mode (textures carry their own).
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);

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

void Sdl2Renderer::DrawSprite(engine::DrawCommand const& command)
{
    if (command.color.a <= 0)
        return;
    SDL_Texture* texture = command.sprite ? _textures.For(*command.sprite) : nullptr;
    engine::Rect uv = command.uv;
    if (command.sprite && texture == _textures.Checker())
        uv = { 0, 0, 1, 1 };
    SDL_Color const color = ToSdl(command.color);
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
    SDL_RenderGeometry(_renderer, texture, quad, 4, kQuadIndices, 6);
}

void Sdl2Renderer::DrawTriangles(engine::DrawList const& list, engine::DrawCommand const& command)
{
    size_t const first = command.firstVertex;
    size_t const available = first < list.vertices.size() ? list.vertices.size() - first : 0;
    size_t const count = std::min<size_t>(command.vertexCount, available) / 3 * 3;
    if (count == 0)
        return;
    SDL_Texture* texture = command.sprite ? _textures.For(*command.sprite) : nullptr;
    _vertices.clear();
    for (size_t i = first; i < first + count; ++i) {
        engine::Vertex const& v = list.vertices[i];
        _vertices.push_back({ ToScreen(v.position), ToSdl(v.color * command.color), { v.uv.x, v.uv.y } });
    }
    SDL_RenderGeometry(_renderer, texture, _vertices.data(), static_cast<int>(_vertices.size()), nullptr, 0);
}

LabelCache::Entry const& Sdl2Renderer::Label(engine::DrawCommand const& command, engine::Vec2 box, engine::SpriteLibrary const* library, float pixelScale)
{
    std::string const& fontFile = _fonts.FileFor(command.style.font, library);
    int const boxWidth = static_cast<int>(std::lround(box.x * pixelScale));
    int const boxHeight = static_cast<int>(std::lround(box.y * pixelScale));
    // The coin picture is part of the pixels only where a label shows the coin.
    std::string_view coinFile;
    if (command.style.richText && library && command.text.find("<sprite") != std::string::npos && library->Has(LabelRasterizer::kCoinSprite))
        coinFile = library->Get(LabelRasterizer::kCoinSprite)->file;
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
    SDL_RenderGeometry(_renderer, label.texture.get(), quad, 4, kQuadIndices, 6);
}

} // namespace backends
