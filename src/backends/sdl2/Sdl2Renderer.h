#pragma once

#include "backends/sdl2/FontCache.h"
#include "backends/sdl2/LabelCache.h"
#include "backends/sdl2/LabelRasterizer.h"
#include "backends/sdl2/TextureCache.h"
#include "engine/render/DrawList.h"

#include <vector>

namespace engine {
class SpriteLibrary;
}

namespace backends {

// Draws a frame's DrawList through one SDL_Renderer (a window's or an offscreen software
// one) whose coordinates are the logical screen with y down: every command in order as
// SDL_RenderGeometry, with its clip, its texture (loaded once) and its label (rasterized
// once and cached). Lives no longer than the SDL_Renderer it draws with.
class Sdl2Renderer {
public:
    struct FrameStats {
        int commands = 0;
        int labelsRasterized = 0;
    };

    Sdl2Renderer(SDL_Renderer* renderer, engine::Vec2 logicalSize);

    // pixelScale: output pixels per logical unit; labels are rasterized at that resolution.
    void Draw(engine::DrawList const& list, engine::SpriteLibrary const* library, float pixelScale);

    // The software renderer's own target surface, at one pixel per logical unit. Plain copies
    // (upright, unscaled, untinted) then go straight into it as surface blits, which skip the
    // transparent runs of run-length encoded pictures; SDL's renderer blends every texel.
    void SetDirectTarget(SDL_Surface* target);

    TextureCache& Textures() { return _textures; }
    LabelCache& Labels() { return _labels; }
    FontCache& Fonts() { return _fonts; }
    FrameStats const& LastFrame() const { return _stats; }

private:
    void DrawSprite(engine::DrawCommand const& command);
    void DrawTriangles(engine::DrawList const& list, engine::DrawCommand const& command);
    void DrawText(engine::DrawCommand const& command, engine::SpriteLibrary const* library, float pixelScale);
    LabelCache::Entry const& Label(
        engine::DrawCommand const& command, engine::Vec2 box, engine::SpriteLibrary const* library, float pixelScale);
    // False when the command's clip leaves nothing to draw.
    bool ApplyClip(engine::DrawCommand const& command);
    void SetDrawBlend(SDL_BlendMode mode);
    void DrawQuad(SDL_Texture* texture, SDL_Vertex const (&quad)[4], engine::Rect uv, SDL_Color color);
    bool BlitDirect(SDL_Surface* source, SDL_Vertex const (&quad)[4], engine::Rect uv, SDL_Color color);
    bool CopyTurned(SDL_Texture* texture, SDL_Vertex const (&quad)[4], engine::Rect uv, SDL_Color color);
    bool CoversScreen(engine::DrawList const& list);
    SDL_FPoint ToScreen(engine::Vec2 p) const { return { p.x, _logical.y - p.y }; }

    SDL_Renderer* _renderer;
    engine::Vec2 _logical;
    FontCache _fonts;
    TextureCache _textures;
    LabelCache _labels;
    LabelRasterizer _rasterizer;
    std::vector<SDL_Vertex> _vertices;
    SDL_BlendMode _drawBlend = SDL_BLENDMODE_INVALID;
    bool _software = false; // SDL's software renderer (offscreen): some draws take other roads
    SDL_Surface* _directTarget = nullptr;
    bool _clipOn = false;
    SDL_Rect _clip {};
    FrameStats _stats;
};

} // namespace backends
