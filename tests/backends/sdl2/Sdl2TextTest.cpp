#include "OffscreenFixture.h"

#include "backends/sdl2/Sdl2TextMeasurer.h"

#include <fstream>

namespace sdl2_tests {
namespace {

using engine::Color;
using engine::Rect;
using engine::TextAlign;
using engine::TextStyle;

TextStyle Solid(uint32_t rgb, float size = 32)
{
    TextStyle style;
    style.size = size;
    style.top = style.bottom = Color::Rgb(rgb);
    return style;
}

bool IsBackground(uint32_t rgb) { return Near(rgb, kBackground, 24); }

class Sdl2TextTest : public OffscreenFixture { };

TEST_F(Sdl2TextTest, LabelInksItsBoxInItsColourAndNothingOutside)
{
    Rect const box { 400, 300, 400, 80 };
    Label(box, "HELLO 123", Solid(0x20E040, 40));
    Draw();

    Ink const inside = InkIn(box);
    EXPECT_GT(inside.count, 1500);
    EXPECT_EQ(InkIn({ 0, 0, 1280, 720 }).count, inside.count); // all of it inside the box
    // Centred: the ink's middle is the box's middle, within a few pixels.
    EXPECT_NEAR((inside.minX + inside.maxX) / 2.0, 600, 4);
    EXPECT_NEAR((inside.minY + inside.maxY) / 2.0, 340, 6);
    // The cores of the strokes carry the label's colour exactly.
    EXPECT_GT(InkWhere(box, [](uint32_t rgb) { return Near(rgb, 0x20E040, 4); }).count, 500);
    EXPECT_EQ(InkWhere(box, [](uint32_t rgb) { return !IsBackground(rgb) && Red(rgb) > 0x40; }).count, 0);
}

TEST_F(Sdl2TextTest, CommandColourTintsAndFadesTheLabel)
{
    Label({ 100, 300, 400, 80 }, "FADE", Solid(0xFFFFFF, 48)).color = Color::Rgb(0xFF0000, 0.5f);
    Draw();
    // Half of full red over the dark backdrop: red about 0x88, no green at all.
    Ink const strong =
        InkWhere({ 100, 300, 400, 80 }, [](uint32_t rgb) { return Red(rgb) > 0x80 && Red(rgb) < 0x90 && Green(rgb) < 0x10; });
    EXPECT_GT(strong.count, 200);
    EXPECT_EQ(InkWhere({ 100, 300, 400, 80 }, [](uint32_t rgb) { return Red(rgb) > 0x95; }).count, 0);
}

TEST_F(Sdl2TextTest, GradientRunsFromTopColourToBottomColour)
{
    TextStyle style;
    style.size = 64;
    style.top = Color::Rgb(0xFF0000);
    style.bottom = Color::Rgb(0x0000FF);
    Rect const box { 300, 300, 600, 100 };
    Label(box, "MIM", style);
    Draw();
    Ink const ink = InkIn(box);
    ASSERT_GT(ink.count, 0);
    auto averageRedness = [&](int y0, int y1) {
        double sum = 0;
        int n = 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = ink.minX; x <= ink.maxX; ++x)
                if (uint32_t const rgb = Rgb(x, y); Red(rgb) + Blue(rgb) > 200) {
                    sum += Red(rgb) / static_cast<double>(Red(rgb) + Blue(rgb));
                    ++n;
                }
        return n ? sum / n : -1;
    };
    double const top = averageRedness(ink.maxY - 6, ink.maxY);
    double const bottom = averageRedness(ink.minY, ink.minY + 6);
    EXPECT_GT(top, 0.7);
    EXPECT_LT(bottom, 0.3);
    EXPECT_GE(bottom, 0);
}

struct AlignCase {
    char const* name;
    TextAlign align;
    int column; // -1 left, 0 centre, 1 right
    int row;    // 1 upper, 0 middle, -1 lower
};

class Sdl2TextAlignTest : public OffscreenFixture, public ::testing::WithParamInterface<AlignCase> { };

TEST_P(Sdl2TextAlignTest, InkSitsWhereTheAlignmentSays)
{
    Rect const box { 200, 200, 800, 300 };
    TextStyle style = Solid(0xFFFFFF, 40);
    style.align = GetParam().align;
    Label(box, "Align", style);
    Draw();
    Ink const ink = InkIn(box);
    ASSERT_GT(ink.count, 0);
    double const slackLeft = ink.minX - box.x;
    double const slackRight = box.x + box.width - 1 - ink.maxX;
    double const slackBottom = ink.minY - box.y;
    double const slackTop = box.y + box.height - 1 - ink.maxY;
    switch (GetParam().column) {
    case -1: EXPECT_LT(slackLeft, 8); break;
    case 0: EXPECT_NEAR(slackLeft, slackRight, 4); break;
    case 1: EXPECT_LT(slackRight, 8); break;
    }
    // Lines have room for accents above and descenders below, so "near" is a line's margin.
    switch (GetParam().row) {
    case 1: EXPECT_LT(slackTop, 16); break;
    case 0: EXPECT_NEAR(slackTop, slackBottom, 12); break;
    case -1: EXPECT_LT(slackBottom, 16); break;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Sdl2TextAlignTest,
    ::testing::Values(AlignCase { "UpperLeft", TextAlign::UpperLeft, -1, 1 }, AlignCase { "UpperRight", TextAlign::UpperRight, 1, 1 },
        AlignCase { "MiddleCenter", TextAlign::MiddleCenter, 0, 0 }, AlignCase { "MiddleLeft", TextAlign::MiddleLeft, -1, 0 },
        AlignCase { "LowerCenter", TextAlign::LowerCenter, 0, -1 }, AlignCase { "LowerRight", TextAlign::LowerRight, 1, -1 }),
    [](auto const& testCase) { return std::string(testCase.param.name); });

TEST_F(Sdl2TextTest, WrapBreaksLinesInsideTheBoxAndWithoutItTextOverflows)
{
    std::string const text = "one two three four five six seven eight";
    Rect const box { 440, 200, 300, 300 };
    TextStyle style = Solid(0xFFFFFF, 32);
    Label(box, text, style);
    Draw();
    Ink const single = InkIn({ 0, 0, 1280, 720 });
    EXPECT_GT(single.Width(), 600);
    EXPECT_LT(single.Height(), 40);

    List().Clear();
    style.wrap = true;
    style.align = TextAlign::UpperLeft;
    Label(box, text, style);
    Draw();
    Ink const wrapped = InkIn({ 0, 0, 1280, 720 });
    EXPECT_LE(wrapped.Width(), 300);
    EXPECT_GT(wrapped.Height(), 3 * 32); // three lines at least
    EXPECT_GE(wrapped.minX, 440);
    EXPECT_LE(wrapped.maxY, 499); // from the top of the box down

    // Line spacing 1.5 adds half a line (about 37 px at 32 px) per gap between lines.
    List().Clear();
    style.lineSpacing = 1.5f;
    Label(box, text, style);
    Draw();
    EXPECT_GT(InkIn({ 0, 0, 1280, 720 }).Height(), wrapped.Height() + 30);
}

TEST_F(Sdl2TextTest, ExplicitLineBreaksStartNewLines)
{
    Label({ 340, 200, 600, 300 }, "first\nsecond", Solid(0xFFFFFF, 32));
    Draw();
    EXPECT_GT(InkIn({ 0, 0, 1280, 720 }).Height(), 60);
}

TEST_F(Sdl2TextTest, AutoShrinkFitsTheBox)
{
    Rect const box { 490, 330, 300, 60 };
    TextStyle style = Solid(0xFFFFFF, 48);
    Label(box, "A label far too long for its box", style);
    Draw();
    EXPECT_GT(InkIn({ 0, 0, 1280, 720 }).Width(), 300);

    List().Clear();
    style.autoShrink = true;
    Label(box, "A label far too long for its box", style);
    Draw();
    Ink const ink = InkIn({ 0, 0, 1280, 720 });
    EXPECT_LE(ink.Width(), 300);
    EXPECT_GT(ink.Width(), 200); // shrunk to fit, not to nothing
    EXPECT_GE(ink.minX, 490);
    EXPECT_LE(ink.maxX, 790);
}

TEST_F(Sdl2TextTest, RichTextColoursSpansAndDrawsNoTags)
{
    Label({ 340, 300, 600, 80 }, "<color=#FF0000>RED</color> <b>WHITE</b>", Solid(0xFFFFFF, 40));
    Draw();
    Ink const all = InkIn({ 0, 0, 1280, 720 });
    Ink const red = InkWhere({ 0, 0, 1280, 720 }, [](uint32_t rgb) { return Near(rgb, 0xFF0000, 30); });
    Ink const white = InkWhere({ 0, 0, 1280, 720 }, [](uint32_t rgb) { return Near(rgb, 0xFFFFFF, 30); });
    ASSERT_GT(red.count, 100);
    ASSERT_GT(white.count, 100);
    EXPECT_LT(red.maxX, white.minX); // red word first, then the white one
    // The tags are not drawn: "RED WHITE" at 40 px is far narrower than the markup would be.
    EXPECT_LT(all.Width(), 320);
}

TEST_F(Sdl2TextTest, CoinTagDrawsTheCoinSpriteOrAGoldDisc)
{
    Rect const box { 340, 300, 600, 80 };
    Label(box, "<sprite=0> 100", Solid(0xFFFFFF, 40));
    Draw();
    auto gold = [](uint32_t rgb) { return Red(rgb) > 0xC0 && Green(rgb) > 0x60 && Blue(rgb) < 0x40; };
    Ink const disc = InkWhere(box, gold);
    EXPECT_GT(disc.count, 300);
    EXPECT_NEAR(disc.Width(), disc.Height(), 2);

    // With a coin picture (pure cyan here) the label shows that instead.
    AddSprite("ui/coin", WritePng("coin.png", 32, 32, [](int, int) { return 0xFF00FFFFu; }), { 32, 32 });
    Draw();
    EXPECT_EQ(InkWhere(box, gold).count, 0);
    EXPECT_GT(InkWhere(box, [](uint32_t rgb) { return Near(rgb, 0x00FFFF, 8); }).count, 300);
}

TEST_F(Sdl2TextTest, OutlineAndShadowSurroundTheFill)
{
    TextStyle style = Solid(0xFFFFFF, 48);
    style.outline = Color::Rgb(0xFF0000);
    style.outlineWidth = 3;
    style.shadow = Color::Rgb(0x0000FF);
    style.shadowOffset = { 6, -6 };
    Rect const box { 340, 300, 600, 100 };
    Label(box, "I", style);
    Draw();

    Ink const fill = InkWhere(box, [](uint32_t rgb) { return Near(rgb, 0xFFFFFF, 10); });
    Ink const outline = InkWhere(box, [](uint32_t rgb) { return Near(rgb, 0xFF0000, 10); });
    Ink const shadow = InkWhere(box, [](uint32_t rgb) { return Near(rgb, 0x0000FF, 10); });
    ASSERT_GT(fill.count, 0);
    ASSERT_GT(outline.count, 0);
    ASSERT_GT(shadow.count, 0);
    // The outline rings the fill by about its width on each side.
    EXPECT_NEAR(fill.minX - outline.minX, 3, 1);
    EXPECT_NEAR(outline.maxX - fill.maxX, 3, 1);
    EXPECT_NEAR(outline.maxY - fill.maxY, 3, 1);
    // The shadow lies right and below (offset y is negative: downwards).
    EXPECT_NEAR(shadow.maxX - outline.maxX, 6, 1);
    EXPECT_NEAR(outline.minY - shadow.minY, 6, 1);
    EXPECT_GT(shadow.maxY, outline.maxY - 12);
}

TEST_F(Sdl2TextTest, RotatedBoxTurnsTheLabelWithIt)
{
    // A 400x60 box turned 90 degrees counter-clockwise around (640, 360).
    auto& command = Label({}, "ROTATED LABEL", Solid(0xFFFFFF, 40));
    command.corners[0] = { 670, 160 };
    command.corners[1] = { 670, 560 };
    command.corners[2] = { 610, 560 };
    command.corners[3] = { 610, 160 };
    Draw();
    Ink const ink = InkIn({ 0, 0, 1280, 720 });
    EXPECT_GT(ink.Height(), 250);
    EXPECT_LT(ink.Width(), 60);
    EXPECT_NEAR((ink.minY + ink.maxY) / 2.0, 360, 6);
}

TEST_F(Sdl2TextTest, MirroredBoxMirrorsTheLabel)
{
    // Scale x -1: the box's lower-left corner is on the right; the red word moves there.
    auto& command = Label({}, "<color=#FF0000>RED</color> WHITE", Solid(0xFFFFFF, 40));
    command.corners[0] = { 940, 300 };
    command.corners[1] = { 340, 300 };
    command.corners[2] = { 340, 380 };
    command.corners[3] = { 940, 380 };
    Draw();
    Ink const red = InkWhere({ 0, 0, 1280, 720 }, [](uint32_t rgb) { return Near(rgb, 0xFF0000, 30); });
    Ink const white = InkWhere({ 0, 0, 1280, 720 }, [](uint32_t rgb) { return Near(rgb, 0xFFFFFF, 30); });
    ASSERT_GT(red.count, 100);
    ASSERT_GT(white.count, 100);
    EXPECT_GT(red.minX, white.maxX);
}

TEST_F(Sdl2TextTest, LabelsRasterizeOnceAndTheCacheEvictsOldOnesPastItsBudget)
{
    auto& renderer = Canvas().Renderer();
    Label({ 100, 600, 400, 60 }, "first", Solid(0xFFFFFF, 32));
    Draw();
    EXPECT_EQ(renderer.LastFrame().labelsRasterized, 1);
    Draw();
    EXPECT_EQ(renderer.LastFrame().labelsRasterized, 0);

    // A budget of one label: each new text pushes the least recently drawn one out.
    size_t const one = renderer.Labels().GetStats().bytes;
    renderer.Labels().SetBudget(one + one / 2);
    for (char const* text : { "second", "third", "fourth" }) {
        List().Clear();
        Label({ 100, 600, 400, 60 }, text, Solid(0xFFFFFF, 32));
        Draw();
        EXPECT_EQ(renderer.LastFrame().labelsRasterized, 1) << text;
    }
    EXPECT_EQ(renderer.Labels().GetStats().evictions, 3u);
    EXPECT_LE(renderer.Labels().GetStats().bytes, one + one / 2);
    List().Clear();
    Label({ 100, 600, 400, 60 }, "first", Solid(0xFFFFFF, 32));
    Draw();
    EXPECT_EQ(renderer.LastFrame().labelsRasterized, 1); // gone, so drawn again

    // Labels of the frame being drawn stay, even past the budget, and all of them show.
    List().Clear();
    for (int i = 0; i < 4; ++i)
        Label({ 100, 100.0f + static_cast<float>(i) * 100, 400, 60 }, "row " + std::to_string(i), Solid(0xFFFFFF, 32));
    Draw();
    EXPECT_EQ(renderer.LastFrame().labelsRasterized, 4);
    EXPECT_EQ(renderer.Labels().GetStats().entries, 4u);
    for (int i = 0; i < 4; ++i)
        EXPECT_GT(InkIn({ 100, 100.0f + static_cast<float>(i) * 100, 400, 60 }).count, 100) << i;
}

TEST_F(Sdl2TextTest, StyleAndBoxChangesAreNewLabels)
{
    auto& renderer = Canvas().Renderer();
    Label({ 100, 600, 400, 60 }, "same", Solid(0xFFFFFF, 32));
    Draw();
    List().commands[0].style.top = Color::Rgb(0xFF0000);
    Draw();
    EXPECT_EQ(renderer.LastFrame().labelsRasterized, 1);
    List().commands[0].corners[1].x += 50; // wider box
    List().commands[0].corners[2].x += 50;
    Draw();
    EXPECT_EQ(renderer.LastFrame().labelsRasterized, 1);
    // Moving the same box only moves the texture.
    for (auto& corner : List().commands[0].corners)
        corner.y -= 200;
    Draw();
    EXPECT_EQ(renderer.LastFrame().labelsRasterized, 0);
}

TEST_F(Sdl2TextTest, FontMissingFromTheManifestLogsAndFallsBack)
{
    TextStyle style = Solid(0xFFFFFF, 32);
    style.font = "headline";
    Label({ 340, 300, 600, 80 }, "Fallback", style);
    Draw();
    Draw();
    EXPECT_GT(InkIn({ 340, 300, 600, 80 }).count, 300);
    EXPECT_EQ(LogCount("Font 'headline' is not in the asset manifest; using /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"), 1);
}

TEST_F(Sdl2TextTest, UnreadableFontFileLogsItsNameAndFallsBack)
{
    // The manifest names a font file (relative to its folder) that is no font.
    std::ofstream(Dir() / "broken.ttf") << "not a font";
    std::ofstream(Dir() / "manifest.json") << R"({ "sprites": {}, "fonts": { "title": { "file": "broken.ttf" } } })";
    ASSERT_TRUE(Sprites().LoadManifest(Dir()).IsOk());
    TextStyle style = Solid(0xFFFFFF, 32);
    style.font = "title";
    Label({ 340, 300, 600, 80 }, "Fallback", style);
    Draw();
    Draw();
    EXPECT_GT(InkIn({ 340, 300, 600, 80 }).count, 300);
    std::string const file = (Dir() / "broken.ttf").string();
    EXPECT_EQ(
        LogCount("Font 'title' (" + file + ") is missing or unreadable; using /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"), 1);
    EXPECT_EQ(LogCount(file), 2); // and the line of the file that does not open
}

TEST_F(Sdl2TextTest, MeasurerAgreesWithTheDrawnInk)
{
    backends::Sdl2TextMeasurer measurer(&Sprites());
    TextStyle style = Solid(0xFFFFFF, 32);
    style.align = TextAlign::MiddleLeft;
    engine::Vec2 const size = measurer.Measure("Measure me", style);
    Label({ 100, 300, 800, 100 }, "Measure me", style);
    Draw();
    Ink const ink = InkIn({ 0, 0, 1280, 720 });
    // Glyph boxes include side bearings, so the ink is a little narrower than the advance.
    EXPECT_NEAR(size.x, ink.Width(), 6);
    EXPECT_GE(size.y, ink.Height());
    EXPECT_LT(size.y, 32 * 1.5f);

    style.wrap = true;
    engine::Vec2 const wrapped = measurer.Measure("Measure me", style, size.x * 0.7f);
    EXPECT_LE(wrapped.x, size.x * 0.7f);
    EXPECT_GT(wrapped.y, size.y * 1.8f);
    EXPECT_EQ(measurer.Measure("", style).x, 0);
}

} // namespace
} // namespace sdl2_tests
