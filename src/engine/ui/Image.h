#pragma once

#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"

#include <string_view>

namespace engine {

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };
// Where a fill starts: Left/Right for horizontal fills, Bottom/Top for vertical ones, and the
// edge midpoint a radial fill sweeps from.
enum class FillOrigin { Left, Right, Bottom, Top };

// A picture over its rect. No sprite: a solid rectangle of its colour. A missing sprite (a
// name the manifest lacks) still draws, as the backend's checker. Sliced stretches the middle
// of a sprite with borders and keeps its corners; Filled shows fillAmount of it (progress
// bars, countdown rings).
class Image : public Graphic {
public:
    SpritePtr sprite;
    ImageType type = ImageType::Simple;
    bool preserveAspect = false; // Simple and Filled: fit the sprite's aspect inside the rect
    bool fillCenter = true;      // Sliced: false leaves the middle out (frames)
    FillMethod fillMethod = FillMethod::Horizontal;
    FillOrigin fillOrigin = FillOrigin::Left;
    float fillAmount = 1;
    bool fillClockwise = true; // Radial360

    void SetSprite(SpritePtr value) { sprite = std::move(value); }
    // From the world's sprite library; an unknown name gives the placeholder (logged once).
    void SetSprite(std::string_view name);
    // Makes the rect the sprite's size (nothing without a sprite).
    void SetNativeSize();

    void Draw(DrawContext& context) override;

private:
    engine::Rect DrawRect(engine::Rect r) const;
    void DrawSliced(DrawContext& context, engine::Rect rect, Color tintColor);
    void DrawFilled(DrawContext& context, engine::Rect rect, Color tintColor);
    void DrawRadial(DrawContext& context, engine::Rect rect, Color tintColor, float amount);
};

} // namespace engine
