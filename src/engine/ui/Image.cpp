#include "engine/ui/Image.h"

#include "engine/render/SpriteLibrary.h"
#include "engine/scene/World.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr float kPi = 3.14159265358979f;
constexpr Rect kWholeSprite { 0, 0, 1, 1 };
} // namespace

void Image::SetSprite(std::string_view name) { sprite = GetWorld().Sprites().Get(name); }

void Image::SetNativeSize()
{
    if (sprite)
        Rect().SetSize(sprite->size);
}

engine::Rect Image::DrawRect(engine::Rect r) const
{
    if (!preserveAspect || type == ImageType::Sliced || !sprite || sprite->size.x <= 0 || sprite->size.y <= 0 || r.width <= 0 ||
        r.height <= 0)
        return r;
    // Shrink one side around the pivot, as the rect's own layout would.
    float const spriteRatio = sprite->size.x / sprite->size.y;
    Vec2 const pivot = Rect().pivot;
    if (spriteRatio > r.width / r.height) {
        float const height = r.width / spriteRatio;
        r.y += (r.height - height) * pivot.y;
        r.height = height;
    } else {
        float const width = r.height * spriteRatio;
        r.x += (r.width - width) * pivot.x;
        r.width = width;
    }
    return r;
}

void Image::Draw(DrawContext& context)
{
    engine::Rect const r = DrawRect(context.rect);
    if (r.width <= 0 || r.height <= 0)
        return;
    Color const tintColor = DrawColor();
    if (sprite && sprite->missing) {
        context.Quad(sprite, r, kWholeSprite, tintColor);
        return;
    }
    switch (type) {
    case ImageType::Simple: context.Quad(sprite, r, kWholeSprite, tintColor); return;
    case ImageType::Sliced:
        if (sprite && sprite->IsSliced() && sprite->size.x > 0 && sprite->size.y > 0)
            DrawSliced(context, r, tintColor);
        else
            context.Quad(sprite, r, kWholeSprite, tintColor);
        return;
    case ImageType::Filled: DrawFilled(context, r, tintColor); return;
    }
}

void Image::DrawSliced(DrawContext& context, engine::Rect r, Color tintColor)
{
    Vec2 const size = sprite->size;
    float const left = sprite->border[0];
    float const bottom = sprite->border[1];
    float const right = sprite->border[2];
    float const top = sprite->border[3];
    // A rect smaller than its borders squeezes the corners instead of overlapping them.
    float const sx = left + right > r.width ? r.width / (left + right) : 1.0f;
    float const sy = bottom + top > r.height ? r.height / (bottom + top) : 1.0f;
    float const xs[4] = { r.x, r.x + left * sx, r.x + r.width - right * sx, r.x + r.width };
    float const ys[4] = { r.y, r.y + bottom * sy, r.y + r.height - top * sy, r.y + r.height };
    // uv runs y down, as the image file does.
    float const us[4] = { 0, left / size.x, 1 - right / size.x, 1 };
    float const vs[4] = { 1, 1 - bottom / size.y, top / size.y, 0 };
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) {
            if (!fillCenter && row == 1 && column == 1)
                continue;
            float const width = xs[column + 1] - xs[column];
            float const height = ys[row + 1] - ys[row];
            if (width <= 0 || height <= 0)
                continue;
            engine::Rect const uv { us[column], vs[row + 1], us[column + 1] - us[column], vs[row] - vs[row + 1] };
            context.Quad(sprite, { xs[column], ys[row], width, height }, uv, tintColor);
        }
}

void Image::DrawFilled(DrawContext& context, engine::Rect r, Color tintColor)
{
    float const amount = Clamp01(fillAmount);
    if (amount <= 0)
        return;
    if (amount >= 1) {
        context.Quad(sprite, r, kWholeSprite, tintColor);
        return;
    }
    switch (fillMethod) {
    case FillMethod::Horizontal:
        if (fillOrigin == FillOrigin::Right)
            context.Quad(
                sprite, { r.x + r.width * (1 - amount), r.y, r.width * amount, r.height }, { 1 - amount, 0, amount, 1 }, tintColor);
        else
            context.Quad(sprite, { r.x, r.y, r.width * amount, r.height }, { 0, 0, amount, 1 }, tintColor);
        return;
    case FillMethod::Vertical:
        if (fillOrigin == FillOrigin::Top)
            context.Quad(sprite, { r.x, r.y + r.height * (1 - amount), r.width, r.height * amount }, { 0, 0, 1, amount }, tintColor);
        else
            context.Quad(sprite, { r.x, r.y, r.width, r.height * amount }, { 0, 1 - amount, 1, amount }, tintColor);
        return;
    case FillMethod::Radial360: DrawRadial(context, r, tintColor, amount); return;
    }
}

void Image::DrawRadial(DrawContext& context, engine::Rect r, Color tintColor, float amount)
{
    // The sweep is worked out in a unit square and stretched onto the rect, so that a quarter
    // fill always ends at an edge midpoint and an eighth at a corner, whatever the aspect.
    Vec2 start { 0, 1 };
    switch (fillOrigin) {
    case FillOrigin::Top: start = { 0, 1 }; break;
    case FillOrigin::Right: start = { 1, 0 }; break;
    case FillOrigin::Bottom: start = { 0, -1 }; break;
    case FillOrigin::Left: start = { -1, 0 }; break;
    }
    Vec2 const centre = r.Center();
    float const sign = fillClockwise ? -1.0f : 1.0f;
    auto boundary = [&](float degrees) {
        float const radians = sign * degrees * kPi / 180.0f;
        float const cs = std::cos(radians);
        float const sn = std::sin(radians);
        Vec2 const d { start.x * cs - start.y * sn, start.x * sn + start.y * cs };
        float const reach = 1.0f / std::max(std::fabs(d.x), std::fabs(d.y));
        return Vec2 { centre.x + d.x * reach * r.width * 0.5f, centre.y + d.y * reach * r.height * 0.5f };
    };
    float const sweep = amount * 360.0f;
    Vec2 rim[6];
    int count = 0;
    rim[count++] = boundary(0);
    for (float corner = 45; corner < sweep && count < 5; corner += 90)
        rim[count++] = boundary(corner);
    rim[count++] = boundary(sweep);

    auto vertex = [&](Vec2 p) { return Vertex { p, tintColor, { (p.x - r.x) / r.width, 1 - (p.y - r.y) / r.height } }; };
    Vertex vertices[15];
    size_t n = 0;
    for (int i = 0; i + 1 < count; ++i) {
        vertices[n++] = vertex(centre);
        vertices[n++] = vertex(rim[i]);
        vertices[n++] = vertex(rim[i + 1]);
    }
    context.Triangles(sprite, vertices, n);
}

} // namespace engine
