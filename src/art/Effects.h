#pragma once

#include "art/Image.h"

#include <array>
#include <cstdint>

namespace art {

// Raster effects on a layer's own canvas. The ones that make something new (shadow, glow)
// return it for the caller to place under or over the layer; the rest change the layer.
namespace effects {

void Blur(Mask& mask, float sigma);
void Blur(Image& image, float sigma);
// Grows the covered area by `radius` pixels (anti-aliased edge).
Mask Dilate(const Mask& mask, float radius);

struct ShadowStyle {
    Vec2 offset { 0, 4 };
    float blur = 4;
    float spread = 0; // 0..1: how much of the blurred edge turns solid
    Color color = Color::Black();
    float opacity = 0.5f;
};
// A tinted, blurred, shifted silhouette of the layer (drop shadow or, with no offset, a glow).
Image Silhouette(const Image& layer, const ShadowStyle& style);

struct InnerStyle {
    Vec2 offset { 0, 0 };
    float blur = 6;
    Color color = Color::White();
    float opacity = 0.6f;
    BlendMode mode = BlendMode::Normal;
};
// Light or shade creeping in from the layer's edges (inner glow; with an offset, inner shadow).
void Inner(Image& layer, const InnerStyle& style);

struct BevelStyle {
    float size = 6;
    float depth = 1;
    float angle = -45;   // where the light comes from, degrees clockwise from straight up
    float altitude = 35; // degrees above the surface
    Color highlight = Color::White();
    float highlightOpacity = 0.75f;
    Color shadow = Color::Black();
    float shadowOpacity = 0.5f;
};
void Bevel(Image& layer, const BevelStyle& style);

struct Adjustment {
    float brightness = 1; // multiplies the colour
    float contrast = 1;
    float saturation = 1;
    float hue = 0; // degrees
    Color tint = Color::White();
    float tintAmount = 0; // 0 keeps the colour, 1 recolours it with the tint at the same lightness
};
void Adjust(Image& layer, const Adjustment& adjustment);

// Fractal value noise in 0..1, repeatable for a seed.
float Noise(float x, float y, float scale, int octaves, uint32_t seed);

} // namespace effects

} // namespace art
