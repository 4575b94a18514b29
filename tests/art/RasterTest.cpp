#include "art/Mask.h"
#include "art/Paint.h"
#include "art/Path.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <cmath>

namespace art {
namespace {

constexpr float kPi = 3.14159265358979f;

struct AreaCase {
    const char* name;
    Path path;
    float area; // expected covered area in pixels
    float tolerance;
};

class ShapeArea : public ::testing::TestWithParam<AreaCase> { };

// Exact-area rasterisation: the summed coverage equals the geometric area, whatever the
// sub-pixel placement, holes and canvas clipping.
TEST_P(ShapeArea, CoverageSumsToTheArea)
{
    auto const& c = GetParam();
    Mask const mask = Mask::Fill(c.path, 200, 160);
    EXPECT_NEAR(mask.Sum(), c.area, c.tolerance) << c.name;
    for (float v : mask.Data()) {
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, ShapeArea,
    ::testing::Values(AreaCase { "rect on the grid", Path::Rect(10, 10, 40, 30), 1200, 0.01f },
        AreaCase { "rect off the grid", Path::Rect(10.25f, 20.5f, 33.3f, 17.75f), 33.3f * 17.75f, 0.02f },
        AreaCase { "circle", Path::Circle({ 100, 80 }, 40), kPi * 1600, 8 },
        AreaCase { "ellipse", Path::Ellipse({ 100, 80 }, 60, 25), kPi * 1500, 8 },
        AreaCase { "ring keeps its hole", Path::Ring({ 100, 80 }, 50, 30), kPi*(2500 - 900), 12 },
        AreaCase { "rect hanging off the left and top", Path::Rect(-30, -20, 50, 40), 20 * 20, 0.01f },
        AreaCase { "rect past the right and bottom", Path::Rect(180, 150, 50, 50), 20 * 10, 0.01f },
        AreaCase { "rounded rect", Path::RoundedRect(20, 20, 100, 60, { 10, 10, 10, 10 }), 6000 - (4 - kPi) * 100, 3 },
        AreaCase { "regular hexagon", Path::RegularPolygon({ 100, 80 }, 50, 6, 0), 1.5f * std::sqrt(3.0f) * 2500, 3 }),
    [](const auto& param) {
        std::string name = param.param.name;
        for (auto& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

TEST(Raster, EdgesAreAntiAliasedAndInsideIsSolid)
{
    // A circle: its centre is fully covered, far outside is empty, and the rim has partial
    // coverage that falls off with distance from the centre.
    Mask const mask = Mask::Fill(Path::Circle({ 50.3f, 50.7f }, 30), 100, 100);
    EXPECT_FLOAT_EQ(mask.At(50, 50), 1.0f);
    EXPECT_FLOAT_EQ(mask.At(2, 2), 0.0f);
    int partial = 0;
    for (float v : mask.Data())
        partial += (v > 0.02f && v < 0.98f) ? 1 : 0;
    EXPECT_GT(partial, 100); // about the circumference, 2 * pi * 30
    // Along a row through the centre the coverage steps down across the rim.
    EXPECT_GT(mask.At(21, 50), mask.At(20, 50));
    // A half-covered pixel: a rect edge halfway through a column.
    Mask const half = Mask::Fill(Path::Rect(10.5f, 0, 20, 10), 40, 10);
    EXPECT_NEAR(half.At(10, 5), 0.5f, 1e-4f);
    EXPECT_NEAR(half.At(30, 5), 0.5f, 1e-4f);
}

TEST(Raster, EvenOddAndNonZeroDifferOnOverlaps)
{
    Path twice = Path::Rect(10, 10, 40, 40);
    twice.Append(Path::Rect(30, 10, 40, 40)); // same winding, overlapping by 20 x 40
    EXPECT_NEAR(Mask::Fill(twice, 100, 60, FillRule::NonZero).Sum(), 60 * 40, 0.05f);
    EXPECT_NEAR(Mask::Fill(twice, 100, 60, FillRule::EvenOdd).Sum(), 60 * 40 - 20 * 40, 0.05f);
}

TEST(Raster, StrokeCoversTheCapsule)
{
    Path line;
    line.MoveTo({ 20, 30 });
    line.LineTo({ 120, 30 });
    Mask const stroke = Mask::Stroke(line, 160, 60, 6);
    // A 6 px wide, 100 px long band with round caps.
    EXPECT_NEAR(stroke.Sum(), 6 * 100 + kPi * 9, 6);
    EXPECT_FLOAT_EQ(stroke.At(70, 30), 1.0f);
    EXPECT_FLOAT_EQ(stroke.At(70, 40), 0.0f);
}

// A stroke covers each pixel by its distance to the line; slanted and steep lines must keep every
// pixel of their band and caps, whichever way they run.
TEST(Raster, SlantedStrokesKeepTheirWholeBand)
{
    struct Line {
        Vec2 a, b;
        float width;
    };
    for (Line const line : { Line { { 10, 10 }, { 150, 90 }, 7 }, Line { { 150, 90 }, { 10, 10 }, 7 }, Line { { 80, 5 }, { 84, 95 }, 12 },
             Line { { 5, 50 }, { 155, 54 }, 3 }, Line { { 40, 80 }, { 120, 20 }, 1.5f }, Line { { 60, 40 }, { 60.2f, 40.1f }, 9 } }) {
        Path path;
        path.MoveTo(line.a);
        path.LineTo(line.b);
        Mask const stroke = Mask::Stroke(path, 160, 100, line.width);
        float const reach = std::max(line.width * 0.5f, 0.5f);
        float const fade = std::min(1.0f, line.width);
        Vec2 const ab = line.b - line.a;
        float const len2 = ab.x * ab.x + ab.y * ab.y;
        int wrong = 0;
        for (int y = 0; y < 100; ++y) {
            for (int x = 0; x < 160; ++x) {
                Vec2 const ap = Vec2 { static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f } - line.a;
                float const t = std::clamp((ap.x * ab.x + ap.y * ab.y) / len2, 0.0f, 1.0f);
                float const want = std::clamp(reach + 0.5f - (ap - ab * t).Length(), 0.0f, 1.0f) * fade;
                if (std::fabs(stroke.At(x, y) - want) > 1e-4f)
                    ++wrong;
            }
        }
        EXPECT_EQ(wrong, 0) << "line from " << line.a.x << "," << line.a.y << " to " << line.b.x << "," << line.b.y;
    }
}

TEST(Raster, SvgPathDataMatchesTheBuilders)
{
    Path svg;
    ASSERT_TRUE(Path::ParseSvg("M10 10 h40 v30 H10 z", svg));
    EXPECT_NEAR(Mask::Fill(svg, 80, 60).Sum(), 1200, 0.01f);
    Path relative;
    ASSERT_TRUE(Path::ParseSvg("m10,10 l40,0 0,30 -40,0 z", relative));
    EXPECT_NEAR(Mask::Fill(relative, 80, 60).Sum(), 1200, 0.01f);
    Path bad;
    EXPECT_FALSE(Path::ParseSvg("M10 10 X 5", bad));
    EXPECT_FALSE(Path::ParseSvg("10 10", bad));
}

TEST(Gradient, HitsItsStopsAtTheEndsAndBlendsBetween)
{
    Color const red { 1, 0, 0, 1 };
    Color const blue { 0, 0, 1, 1 };
    Paint const lin = Paint::Linear({ 0, 0 }, { 100, 0 }, { { 0, red }, { 1, blue } });
    Pixel const start = lin.At(0, 5);
    Pixel const end = lin.At(100, 5);
    Pixel const mid = lin.At(50, 5);
    EXPECT_NEAR(start.r, 1, 1e-3f);
    EXPECT_NEAR(start.b, 0, 1e-3f);
    EXPECT_NEAR(end.r, 0, 1e-3f);
    EXPECT_NEAR(end.b, 1, 1e-3f);
    EXPECT_NEAR(mid.r, 0.5f, 0.01f);
    EXPECT_NEAR(mid.b, 0.5f, 0.01f);
    // Padding beyond the ends.
    EXPECT_NEAR(lin.At(-50, 0).r, 1, 1e-3f);
    EXPECT_NEAR(lin.At(150, 0).b, 1, 1e-3f);

    // Three stops: the middle one is reached exactly where it sits.
    Paint const three = Paint::Linear({ 0, 0 }, { 0, 100 }, { { 0, red }, { 0.25f, Color { 0, 1, 0, 1 } }, { 1, blue } });
    EXPECT_NEAR(three.At(0, 25).g, 1, 0.01f);

    Paint const radial = Paint::Radial({ 50, 50 }, { 40, 20 }, { { 0, red }, { 1, blue } });
    EXPECT_NEAR(radial.At(50, 50).r, 1, 1e-3f);
    EXPECT_NEAR(radial.At(90, 50).b, 1, 0.01f); // the ellipse's x radius
    EXPECT_NEAR(radial.At(50, 70).b, 1, 0.01f); // its y radius
}

TEST(Gradient, FadingToTransparentKeepsTheColour)
{
    // Premultiplied blending: a gold-to-clear fade stays gold, never greys out halfway.
    Color const gold { 1, 0.8f, 0.2f, 1 };
    Paint const fade = Paint::Linear({ 0, 0 }, { 10, 0 }, { { 0, gold }, { 1, Color { 0, 0, 0, 0 } } });
    Pixel const p = fade.At(5, 0);
    ASSERT_NEAR(p.a, 0.5f, 0.01f);
    EXPECT_NEAR(p.r / p.a, 1.0f, 0.01f);
    EXPECT_NEAR(p.g / p.a, 0.8f, 0.01f);
}

TEST(Composite, BlendModesAndClipping)
{
    Image base(1, 1);
    base.At(0, 0) = Pixel::From(Color { 0.5f, 0.5f, 0.5f, 1 });
    Image src(1, 1);
    src.At(0, 0) = Pixel::From(Color { 0.4f, 0.2f, 1, 1 });

    Image add = base;
    add.Composite(src, BlendMode::Add, 1, false);
    EXPECT_NEAR(add.At(0, 0).r, 0.9f, 1e-4f);
    EXPECT_NEAR(add.At(0, 0).b, 1.0f, 1e-4f); // clamped

    Image mul = base;
    mul.Composite(src, BlendMode::Multiply, 1, false);
    EXPECT_NEAR(mul.At(0, 0).r, 0.2f, 1e-4f);

    Image half = base;
    half.Composite(src, BlendMode::Normal, 0.5f, false);
    EXPECT_NEAR(half.At(0, 0).r, 0.45f, 1e-4f);

    // Clipped painting leaves empty pixels empty.
    Image empty(1, 1);
    empty.Composite(src, BlendMode::Normal, 1, true);
    EXPECT_FLOAT_EQ(empty.At(0, 0).a, 0.0f);
}

} // namespace
} // namespace art
