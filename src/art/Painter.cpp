#include "art/Painter.h"

#include "art/Effects.h"
#include "art/Paint.h"
#include "art/ShapeReader.h"

#include <algorithm>
#include <cmath>

namespace art {

namespace {

std::string LayerType(const RecipeNode& layer)
{
    if (auto type = layer.Find("type"))
        return type->String();
    if (layer.Has("shape") || layer.Has("parts"))
        return "shape";
    if (layer.Has("text"))
        return "text";
    if (layer.Has("char"))
        return "emoji";
    if (layer.Has("ref"))
        return "sprite";
    if (layer.Has("layers"))
        return "group";
    if (layer.Has("paint"))
        return "fill";
    layer.Fail("cannot tell the layer type; give \"type\" (shape, text, emoji, sprite, group, fill, noise)");
}

BlendMode ReadBlend(const RecipeNode& layer)
{
    std::string const mode = layer.String("blend", "normal");
    if (mode == "normal")
        return BlendMode::Normal;
    if (mode == "add")
        return BlendMode::Add;
    if (mode == "multiply")
        return BlendMode::Multiply;
    if (mode == "screen")
        return BlendMode::Screen;
    if (mode == "overlay")
        return BlendMode::Overlay;
    layer["blend"].Fail("unknown blend mode \"" + mode + "\" (normal, add, multiply, screen, overlay)");
}

std::array<float, 4> CanvasBox(const Image& canvas)
{
    return { 0, 0, static_cast<float>(canvas.Width()), static_cast<float>(canvas.Height()) };
}

std::array<float, 4> MaskBox(const Path& path)
{
    auto box = path.Bounds();
    if (box[2] - box[0] < 1e-3f)
        box[2] = box[0] + 1;
    if (box[3] - box[1] < 1e-3f)
        box[3] = box[1] + 1;
    return box;
}

} // namespace

Painter::Painter(FontLibrary& fonts, SpriteLookup lookup)
    : _fonts(fonts)
    , _lookup(std::move(lookup))
{
}

Image Painter::Paint(const SpriteRecipe& recipe) const
{
    Image canvas(recipe.width, recipe.height);
    RecipeNode const layers(recipe.layers, recipe.file, recipe.field + ".layers", &recipe.variables);
    PaintLayers(canvas, layers, Affine {});
    return canvas;
}

void Painter::PaintLayers(Image& target, const RecipeNode& layers, const Affine& parent) const
{
    if (!layers.IsArray())
        layers.Fail("expected a list of layers");
    for (size_t i = 0; i < layers.Size(); ++i) {
        RecipeNode const layer = layers.At(i);
        if (!layer.IsObject())
            layer.Fail("expected a layer object");
        if (!layer.Bool("visible", true))
            continue;
        std::string const type = LayerType(layer);
        // A clipped layer shows only over what is drawn already; without effects to spread its
        // pixels, the empty part of the canvas need not be painted.
        bool const clip = layer.Bool("clip", false);
        Image const* cover = clip && !layer.Has("effects") ? &target : nullptr;
        Image image = PaintLayer(layer, type, parent, cover);
        ApplyEffects(image, layer);
        ApplyMask(image, layer, parent);
        float const opacity = std::clamp(layer.Float("opacity", 1.0f), 0.0f, 1.0f);
        target.Composite(image, ReadBlend(layer), opacity, clip);
    }
}

Image Painter::PaintLayer(const RecipeNode& layer, const std::string& type, const Affine& parent, const Image* cover) const
{
    Image canvas(static_cast<int>(layer.Vars()->at("w")), static_cast<int>(layer.Vars()->at("h")));
    // Nothing drawn yet; every drawing call below grows the box it touched.
    canvas.ClearBounds();
    Affine const m = parent * ShapeReader::Transform(layer);
    if (type == "shape") {
        PaintFilled(canvas, layer, ShapeReader::Shape(layer, parent), m);
    } else if (type == "text") {
        PaintFilled(canvas, layer, TextPath(layer, parent), m);
    } else if (type == "group") {
        std::string const base = layer.Has("__from") ? layer["__from"].String() + ".layers" : layer.Path() + ".layers";
        RecipeNode const children(layer["layers"].Raw(), layer.File(), base, layer.Vars());
        PaintLayers(canvas, children, m);
    } else if (type == "fill") {
        Mask all(canvas.Width(), canvas.Height());
        std::fill(all.Data().begin(), all.Data().end(), 1.0f);
        all.GrowBoundsToAll();
        ShapeReader::ReadPaint(layer["paint"], CanvasBox(canvas), m).Fill(canvas, all, 1.0f);
    } else if (type == "noise") {
        auto colours = layer["colors"];
        if (!colours.IsArray() || colours.Size() != 2)
            colours.Fail("expected two colours [low, high]");
        Pixel const lo = Pixel::From(colours.At(0).ToColor());
        Pixel const hi = Pixel::From(colours.At(1).ToColor());
        float const scale = layer.Float("scale", 32);
        int const octaves = layer.Int("octaves", 4);
        float const contrast = layer.Float("contrast", 1);
        auto const seed = static_cast<uint32_t>(layer.Int("seed", 1));
        Affine const inv = m.Inverse();
        Image::Box const area = cover != nullptr ? cover->Bounds() : Image::Box { 0, 0, canvas.Width(), canvas.Height() };
        canvas.SetBounds(area);
        for (int y = area.y0; y < area.y1; ++y) {
            for (int x = area.x0; x < area.x1; ++x) {
                if (cover != nullptr && cover->At(x, y).a <= 0.0f)
                    continue;
                Vec2 const p = inv.Apply({ static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f });
                float v = effects::Noise(p.x, p.y, scale, octaves, seed);
                v = std::clamp((v - 0.5f) * contrast + 0.5f, 0.0f, 1.0f);
                canvas.At(x, y) = Pixel::Lerp(lo, hi, v);
            }
        }
    } else if (type == "emoji") {
        std::string const text = layer["char"].String();
        float const size = layer.Float("size", 100);
        GlyphImage const glyph = _fonts.Emoji(layer.String("font", "emoji"), std::max(size, 1.0f) * std::max(ShapeReader::Scale(m), 0.05f),
            text, layer.File() + ": " + layer.Path());
        if (glyph.image.IsEmpty())
            layer["char"].Fail("no colour glyph for \"" + text + "\" in the emoji font");
        // The glyph came rasterised at its final scale; place it without scaling it again.
        float const k = 1.0f / std::max(ShapeReader::Scale(m), 0.05f);
        Affine const unscale { k, 0, 0, k, 0, 0 };
        Image const& img = glyph.image;
        Vec2 const pos = layer.Vec("pos", { static_cast<float>(canvas.Width()) * 0.5f, static_cast<float>(canvas.Height()) * 0.5f });
        float const rotate = layer.Float("rotate", 0);
        Vec2 const scale = layer.Vec("scale", { 1, 1 });
        Affine const place = m * Affine::Translation(pos) * Affine::Trs({ 0, 0 }, rotate, scale) * unscale *
            Affine::Translation({ -static_cast<float>(img.Width()) * 0.5f, -static_cast<float>(img.Height()) * 0.5f });
        canvas.Draw(img, place, 1.0f);
    } else if (type == "sprite") {
        std::string const ref = layer["ref"].String();
        auto source = _lookup ? _lookup(ref) : nullptr;
        if (!source)
            layer["ref"].Fail("no sprite named \"" + ref + "\"");
        PlaceImage(canvas, *source, layer, m);
    } else {
        layer["type"].Fail("unknown layer type \"" + type + "\" (shape, text, emoji, sprite, group, fill, noise)");
    }
    if (auto cut = layer.Find("cut")) {
        Mask holes(canvas.Width(), canvas.Height());
        auto add = [&](const RecipeNode& shape) { holes.Union(Mask::Fill(ShapeReader::Shape(shape, m), canvas.Width(), canvas.Height())); };
        if (cut->IsArray()) {
            for (size_t i = 0; i < cut->Size(); ++i)
                add(cut->At(i));
        } else {
            add(*cut);
        }
        for (size_t i = 0; i < canvas.Pixels().size(); ++i)
            canvas.Pixels()[i] = canvas.Pixels()[i] * (1.0f - holes.Data()[i]);
    }
    if (auto adjust = layer.Find("adjust")) {
        effects::Adjustment a;
        a.brightness = adjust->Float("brightness", 1);
        a.contrast = adjust->Float("contrast", 1);
        a.saturation = adjust->Float("saturation", 1);
        a.hue = adjust->Float("hue", 0);
        if (auto tint = adjust->Find("tint"))
            a.tint = tint->ToColor();
        a.tintAmount = adjust->Float("tint_amount", adjust->Has("tint") ? 1.0f : 0.0f);
        effects::Adjust(canvas, a);
    }
    return canvas;
}

void Painter::PlaceImage(Image& canvas, const Image& source, const RecipeNode& layer, const Affine& m) const
{
    Vec2 const pos = layer.Vec("pos", { static_cast<float>(canvas.Width()) * 0.5f, static_cast<float>(canvas.Height()) * 0.5f });
    float const rotate = layer.Float("rotate", 0);
    Vec2 scale = layer.Vec("scale", { 1, 1 });
    if (auto size = layer.Find("size")) {
        Vec2 const target = size->Vec();
        scale = { target.x / static_cast<float>(source.Width()), target.y / static_cast<float>(source.Height()) };
    }
    Affine const place = m * Affine::Translation(pos) * Affine::Trs({ 0, 0 }, rotate, scale) *
        Affine::Translation({ -static_cast<float>(source.Width()) * 0.5f, -static_cast<float>(source.Height()) * 0.5f });
    canvas.Draw(source, place, 1.0f);
}

void Painter::PaintFilled(Image& canvas, const RecipeNode& layer, const Path& path, const Affine& m) const
{
    int const w = canvas.Width();
    int const h = canvas.Height();
    auto const box = MaskBox(path);
    float const scale = ShapeReader::Scale(m);
    FillRule const rule = layer.String("fill_rule", "nonzero") == "evenodd" ? FillRule::EvenOdd : FillRule::NonZero;
    auto fill = layer.Find("fill");
    auto strokes = layer.Find("stroke");
    if (!fill && !strokes)
        layer.Fail("a shape or text needs \"fill\" or \"stroke\"");
    std::optional<Mask> fillMask;
    auto getFill = [&]() -> const Mask& {
        if (!fillMask)
            fillMask = Mask::Fill(path, w, h, rule);
        return *fillMask;
    };
    auto paintStrokes = [&](bool outsidePass) {
        if (!strokes)
            return;
        auto one = [&](const RecipeNode& s) {
            std::string const align = s.String("align", "center");
            if (align != "center" && align != "inside" && align != "outside")
                s["align"].Fail("expected center, inside or outside");
            if ((align == "outside") != outsidePass)
                return;
            float const width = s.Float("width", 2) * scale;
            float const opacity = s.Float("opacity", 1);
            Mask mask = Mask::Stroke(path, w, h, align == "center" ? width : width * 2.0f);
            if (align == "inside")
                mask.Multiply(getFill());
            auto paintNode = s.Find("paint") ? s["paint"] : s["color"];
            ShapeReader::ReadPaint(paintNode, MaskBox(path), m).Fill(canvas, mask, opacity);
        };
        if (strokes->IsArray()) {
            for (size_t i = 0; i < strokes->Size(); ++i)
                one(strokes->At(i));
        } else {
            one(*strokes);
        }
    };
    paintStrokes(true);
    if (fill)
        ShapeReader::ReadPaint(*fill, box, m).Fill(canvas, getFill(), layer.Float("fill_opacity", 1));
    paintStrokes(false);
}

Path Painter::TextPath(const RecipeNode& layer, const Affine& parent) const
{
    std::string const text = layer["text"].String();
    float const size = layer.Float("size", 32);
    if (size <= 0)
        layer["size"].Fail("the text size must be positive");
    std::string const font = layer.String("font", "bold");
    TextShape shape = _fonts.Shape(font, size, text, layer.Float("spacing", 0), layer.File() + ": " + layer.Path() + ".font");
    if (shape.path.IsEmpty() && !text.empty() && text.find_first_not_of(' ') != std::string::npos)
        layer["text"].Fail("the font " + _fonts.Resolve(font) + " drew nothing for \"" + text + "\"");
    Vec2 const pos =
        layer.Vec("pos", { static_cast<float>(layer.Vars()->at("w")) * 0.5f, static_cast<float>(layer.Vars()->at("h")) * 0.5f });
    Vec2 stretch = layer.Vec("stretch", { 1, 1 });
    if (auto fit = layer.Find("fit")) {
        float const maxWidth = fit->Float();
        if (shape.advance * stretch.x > maxWidth && shape.advance > 0) {
            float const k = maxWidth / (shape.advance * stretch.x);
            stretch = { stretch.x * k, stretch.y * k };
        }
    }
    std::string const align = layer.String("align", "center");
    float anchorX = 0.5f;
    if (align == "left")
        anchorX = 0;
    else if (align == "right")
        anchorX = 1;
    else if (align != "center")
        layer["align"].Fail("expected left, center or right");
    std::string const valign = layer.String("valign", "middle");
    float baselineShift = 0;
    if (valign == "middle")
        baselineShift = shape.capHeight * 0.5f;
    else if (valign == "top")
        baselineShift = shape.capHeight;
    else if (valign == "bottom")
        baselineShift = -shape.descender;
    else if (valign != "baseline")
        layer["valign"].Fail("expected middle, top, bottom or baseline");
    Path local = shape.path.Transformed(Affine::Translation({ -shape.advance * anchorX, baselineShift }));
    if (auto arc = layer.Find("arc")) {
        // Bend the line round a circle: positive radius arches up, negative sags down.
        float const radius = arc->Float();
        if (std::fabs(radius) > 1.0f) {
            local = local.Mapped([radius](Vec2 p) {
                float const theta = p.x / radius;
                float const r = radius - p.y;
                return Vec2 { r * std::sin(theta), radius - r * std::cos(theta) };
            });
        }
    }
    Affine const place = ShapeReader::Transform(layer) * Affine::Translation(pos) * Affine { stretch.x, 0, 0, stretch.y, 0, 0 };
    return ShapeReader::Replicate(layer, local.Transformed(place), parent);
}

void Painter::ApplyEffects(Image& canvas, const RecipeNode& layer) const
{
    auto list = layer.Find("effects");
    if (!list)
        return;
    if (!list->IsArray())
        list->Fail("expected a list of effects");
    // Effects only reach so far from what is drawn: work on that box, not the whole canvas
    // (a sparkle's glow on a full-screen background need not blur a million pixels).
    int x0 = canvas.Width(), y0 = canvas.Height(), x1 = 0, y1 = 0;
    Image::Box const drawn = canvas.Bounds();
    for (int y = drawn.y0; y < drawn.y1; ++y) {
        for (int x = drawn.x0; x < drawn.x1; ++x) {
            if (canvas.At(x, y).a > 0.0f) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x + 1);
                y1 = std::max(y1, y + 1);
            }
        }
    }
    if (x1 <= x0 || y1 <= y0)
        return;
    float reach = 2;
    for (size_t i = 0; i < list->Size(); ++i) {
        RecipeNode const fx = list->At(i);
        Vec2 const offset = fx.Vec("offset", { 0, 8 });
        reach += std::fabs(offset.x) + std::fabs(offset.y) + 2.0f * fx.Float("blur", 14) + fx.Float("width", 4) +
            fx.Float("radius", 4) * 2.0f + fx.Float("size", 6);
    }
    int const margin = static_cast<int>(std::ceil(reach));
    x0 = std::max(0, x0 - margin);
    y0 = std::max(0, y0 - margin);
    x1 = std::min(canvas.Width(), x1 + margin);
    y1 = std::min(canvas.Height(), y1 + margin);
    bool const cropped = (x1 - x0) * (y1 - y0) < canvas.Width() * canvas.Height() * 3 / 4;
    if (cropped) {
        Image part = canvas.Cropped(x0, y0, x1 - x0, y1 - y0);
        ApplyEffectList(part, *list);
        // Outside the box the canvas was empty and stays so; only the box changes.
        for (int y = y0; y < y1; ++y)
            std::copy_n(&part.At(0, y - y0), x1 - x0, &canvas.At(x0, y));
        canvas.SetBounds({ x0, y0, x1, y1 });
        return;
    }
    // Effects such as a blur spread past what was drawn: the whole canvas may hold pixels now.
    canvas.MarkAll();
    ApplyEffectList(canvas, *list);
}

void Painter::ApplyEffectList(Image& canvas, const RecipeNode& list) const
{
    for (size_t i = 0; i < list.Size(); ++i) {
        RecipeNode const fx = list.At(i);
        std::string const type = fx["type"].String();
        if (type == "shadow" || type == "glow") {
            bool const glow = type == "glow";
            effects::ShadowStyle style;
            style.offset = fx.Vec("offset", glow ? Vec2 { 0, 0 } : Vec2 { 0, 4 });
            style.blur = fx.Float("blur", glow ? 12.0f : 6.0f);
            style.spread = fx.Float("spread", glow ? 0.2f : 0.0f);
            style.color = fx.Has("color") ? fx["color"].ToColor() : (glow ? engine::Color { 1, 0.85f, 0.3f, 1 } : engine::Color::Black());
            style.opacity = fx.Float("opacity", glow ? 0.9f : 0.5f);
            Image under = effects::Silhouette(canvas, style);
            if (fx.Bool("above", false)) {
                canvas.Composite(under, ReadBlend(fx), 1.0f, false);
            } else {
                under.Composite(canvas, BlendMode::Normal, 1.0f, false);
                canvas = std::move(under);
            }
        } else if (type == "outline") {
            float const width = fx.Float("width", 3);
            Mask const grown = effects::Dilate(canvas.Alpha(), width);
            Image under(canvas.Width(), canvas.Height());
            auto paintNode = fx.Find("paint") ? fx["paint"] : fx["color"];
            ShapeReader::ReadPaint(paintNode, CanvasBox(canvas), Affine {}).Fill(under, grown, fx.Float("opacity", 1));
            under.Composite(canvas, BlendMode::Normal, 1.0f, false);
            canvas = std::move(under);
        } else if (type == "inner_glow" || type == "inner_shadow") {
            bool const shadow = type == "inner_shadow";
            effects::InnerStyle style;
            style.offset = fx.Vec("offset", shadow ? Vec2 { 0, 3 } : Vec2 { 0, 0 });
            style.blur = fx.Float("blur", 8);
            style.color = fx.Has("color") ? fx["color"].ToColor() : (shadow ? engine::Color::Black() : engine::Color::White());
            style.opacity = fx.Float("opacity", shadow ? 0.5f : 0.6f);
            style.mode = fx.Has("blend") ? ReadBlend(fx) : BlendMode::Normal;
            effects::Inner(canvas, style);
        } else if (type == "bevel") {
            effects::BevelStyle style;
            style.size = fx.Float("size", 6);
            style.depth = fx.Float("depth", 1);
            style.angle = fx.Float("angle", -45);
            style.altitude = fx.Float("altitude", 35);
            if (auto c = fx.Find("highlight"))
                style.highlight = c->ToColor();
            style.highlightOpacity = fx.Float("highlight_opacity", 0.75f);
            if (auto c = fx.Find("shadow"))
                style.shadow = c->ToColor();
            style.shadowOpacity = fx.Float("shadow_opacity", 0.5f);
            effects::Bevel(canvas, style);
        } else if (type == "blur") {
            effects::Blur(canvas, fx.Float("radius", 4) * 0.5f);
        } else if (type == "grain") {
            float const amount = fx.Float("amount", 0.06f);
            float const scale = fx.Float("scale", 1.5f);
            auto const seed = static_cast<uint32_t>(fx.Int("seed", 7));
            for (int y = 0; y < canvas.Height(); ++y) {
                for (int x = 0; x < canvas.Width(); ++x) {
                    float const n = (effects::Noise(static_cast<float>(x), static_cast<float>(y), scale, 2, seed) - 0.5f) * 2.0f * amount;
                    Pixel& p = canvas.At(x, y);
                    p.r = std::clamp(p.r * (1.0f + n), 0.0f, p.a);
                    p.g = std::clamp(p.g * (1.0f + n), 0.0f, p.a);
                    p.b = std::clamp(p.b * (1.0f + n), 0.0f, p.a);
                }
            }
        } else {
            fx["type"].Fail("unknown effect \"" + type + "\" (shadow, glow, outline, inner_glow, inner_shadow, bevel, blur, grain)");
        }
    }
}

void Painter::ApplyMask(Image& canvas, const RecipeNode& layer, const Affine& parent) const
{
    auto maskNode = layer.Find("mask");
    if (!maskNode)
        return;
    Mask mask(canvas.Width(), canvas.Height());
    auto add = [&](const RecipeNode& shape) {
        Mask part = Mask::Fill(ShapeReader::Shape(shape, parent), canvas.Width(), canvas.Height());
        if (auto feather = shape.Find("feather"))
            effects::Blur(part, feather->Float() * 0.5f);
        mask.Union(part);
    };
    if (maskNode->IsArray()) {
        for (size_t i = 0; i < maskNode->Size(); ++i)
            add(maskNode->At(i));
    } else {
        add(*maskNode);
    }
    bool const invert = layer.Bool("mask_invert", false);
    for (size_t i = 0; i < canvas.Pixels().size(); ++i) {
        float const m = invert ? 1.0f - mask.Data()[i] : mask.Data()[i];
        canvas.Pixels()[i] = canvas.Pixels()[i] * m;
    }
}

} // namespace art
