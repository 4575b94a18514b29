#pragma once

#include "backends/sdl2/SdlHandles.h"
#include "backends/sdl2/TextLayout.h"

#include <map>
#include <string>

namespace engine {
class SpriteLibrary;
}

namespace backends {

// A rasterized label: straight-alpha ARGB pixels and where their top-left lies in the
// label's box (pixels, y down). No surface when there is nothing to draw.
struct LabelImage {
    SurfacePtr surface;
    int left = 0;
    int top = 0;
};

// Draws a laid-out label into pixels: drop shadow, outline, the fill with its vertical
// gradient or tag colours, and the inline coin ("ui/coin" from the sprites, else a gold disc).
// Composites in premultiplied alpha and hands back straight alpha for SDL's blending.
class LabelRasterizer {
public:
    static constexpr int kMaxSide = 4096;
    // The inline coin's picture: the first of these names the sprites have.
    static constexpr char const* kCoinSprites[] = { "ui/coin", "ui/icon_coin" };
    static engine::SpritePtr CoinSprite(engine::SpriteLibrary const* library);

    explicit LabelRasterizer(FontCache& fonts)
        : _fonts(fonts)
    {
    }

    // Filtered (GPU) drawing needs the colour of transparent texels bled outwards; SDL's
    // software renderer samples the nearest texel and can skip that pass.
    void SetEdgeBleeding(bool on) { _bleedEdges = on; }

    LabelImage Rasterize(TextLayout const& layout, engine::TextStyle const& style, float pixelScale, engine::SpriteLibrary const* library);

private:
    SDL_Surface* CoinImage(engine::SpriteLibrary const* library);

    FontCache& _fonts;
    bool _bleedEdges = true;
    std::map<std::string, SurfacePtr> _coins; // by file; null: does not load (logged once)
};

} // namespace backends
