/*
 * Composes a page of sprite thumbnails and writes it as a PNG. Compose works in two passes: the
 * first places the cells in rows to learn the page height, and the second paints checkerboards,
 * pictures and captions at the stored positions. All text goes through Label in the font alias
 * "regular", which Write sets up itself, while a direct caller of Compose passes its own
 * FontLibrary.
 */
#include "art/ContactSheet.h"

#include "art/Paint.h"
#include "art/Png.h"

#include <algorithm>
#include <cmath>

namespace art {

namespace {

constexpr int kMargin = 16;
constexpr int kCell = 150; // tallest thumbnail
constexpr int kWide = 460; // widest thumbnail
constexpr int kCaption = 30;

void Label(Image& page, FontLibrary& fonts, const std::string& text, float x, float y, float size, Color colour, float maxWidth)
{
    TextShape shape = fonts.Shape("regular", size, text, 0, "contact sheet");
    float scale = 1.0f;
    // Text that is too wide is shrunk in both directions to fit: an advance of 200 in a width of
    // 150 gives a scale of 0.75. Shorter text keeps its size.
    if (shape.advance > maxWidth && shape.advance > 0)
        scale = maxWidth / shape.advance;
    Path const path = shape.path.Transformed(Affine::Translation({ x, y }) * Affine { scale, 0, 0, scale, 0, 0 });
    Paint::Solid(colour).Fill(page, Mask::Fill(path, page.Width(), page.Height()), 1.0f);
}

} // namespace

Image ContactSheet::Compose(
    const std::vector<AssetBuilder::Painted>& sprites, FontLibrary& fonts, const std::string& title, float zoom, int pageWidth)
{
    struct Placed {
        const AssetBuilder::Painted* sprite;
        float scale;
        int x, y, w, h, cellW;
    };
    std::vector<Placed> placed;
    int x = kMargin;
    int y = kMargin + 44;
    int rowHeight = 0;
    for (auto const& s : sprites) {
        // Counting an empty picture as one pixel keeps the divisions below from dividing by zero.
        float const iw = static_cast<float>(std::max(1, s.image.Width()));
        float const ih = static_cast<float>(std::max(1, s.image.Height()));
        zoom = std::max(zoom, 0.1f);
        // The tightest of three limits wins. At zoom 1 a 300x600 picture gets 150 / 600 = 0.25 and
        // becomes 75x150; at zoom 2 a 40x40 one is held to 2 and becomes 80x80.
        float const scale = std::min({ zoom, static_cast<float>(kCell) * zoom / ih, static_cast<float>(kWide) * zoom / iw });
        int const w = std::max(1, static_cast<int>(std::round(iw * scale)));
        int const h = std::max(1, static_cast<int>(std::round(ih * scale)));
        // The minimum width leaves a narrow sprite room for a readable caption.
        int const cellW = std::max(w, 110);
        // The first cell of a row never wraps, as that would only add an empty row above it.
        if (x + cellW + kMargin > pageWidth && x > kMargin) {
            x = kMargin;
            y += rowHeight + kCaption + kMargin;
            rowHeight = 0;
        }
        placed.push_back({ &s, scale, x, y, w, h, cellW });
        x += cellW + kMargin;
        rowHeight = std::max(rowHeight, h);
    }
    // The last row has not been added to y yet, so its height and caption are added here.
    int const height = y + rowHeight + kCaption + kMargin;
    Image page(pageWidth, height);
    // Dark neutral backdrop.
    for (auto& p : page.Pixels())
        p = Pixel::From(Color { 0.13f, 0.13f, 0.16f, 1 });
    Label(page, fonts, title + "  (" + std::to_string(sprites.size()) + " sprites)", kMargin, kMargin + 24, 22,
        Color { 0.95f, 0.85f, 0.55f, 1 }, static_cast<float>(pageWidth - 2 * kMargin));
    for (auto const& p : placed) {
        // Checkerboard behind each thumbnail shows what is transparent.
        int const ox = p.x + (p.cellW - p.w) / 2;
        for (int j = 0; j < p.h; ++j) {
            for (int i = 0; i < p.w; ++i) {
                // Squares are 8 pixels wide and start dark at the thumbnail's corner.
                bool const dark = ((i / 8) + (j / 8)) % 2 == 0;
                float const v = dark ? 0.22f : 0.28f;
                page.At(ox + i, p.y + j) = Pixel::From(Color { v, v, v + 0.02f, 1 });
            }
        }
        page.Draw(p.sprite->image,
            Affine::Translation({ static_cast<float>(ox), static_cast<float>(p.y) }) * Affine { p.scale, 0, 0, p.scale, 0, 0 }, 1.0f);
        std::string name = p.sprite->name;
        // Cuts up to the first slash only, so "a/b/c" is captioned "b/c".
        if (auto slash = name.find('/'); slash != std::string::npos)
            name = name.substr(slash + 1);
        Label(page, fonts, name, static_cast<float>(p.x), static_cast<float>(p.y + p.h + 13), 11, Color { 0.9f, 0.9f, 0.92f, 1 },
            static_cast<float>(p.cellW));
        Label(page, fonts, std::to_string(p.sprite->image.Width()) + "x" + std::to_string(p.sprite->image.Height()),
            static_cast<float>(p.x), static_cast<float>(p.y + p.h + 25), 9, Color { 0.6f, 0.6f, 0.65f, 1 }, static_cast<float>(p.cellW));
    }
    return page;
}

engine::Result<void> ContactSheet::Write(
    const std::vector<AssetBuilder::Painted>& sprites, const std::string& title, const std::string& path, float zoom)
{
    FontLibrary fonts;
    fonts.SetAlias("regular", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    return Png::Write(Compose(sprites, fonts, title, zoom), path, false);
}

} // namespace art
