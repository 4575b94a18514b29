#include "OffscreenFixture.h"

#include <cmath>
#include <fstream>

namespace sdl2_tests {
namespace {

using engine::Color;
using engine::Rect;

class Sdl2RendererTest : public OffscreenFixture { };

TEST_F(Sdl2RendererTest, QuadLandsOnItsPixelsWithYGrowingUpwards)
{
    Quad({ 100, 50, 40, 30 }, Color::Rgb(0xFF0000));
    Draw();

    // Inside on every edge, outside one pixel beyond it.
    EXPECT_EQ(Rgb(100, 50), 0xFF0000u);
    EXPECT_EQ(Rgb(139, 79), 0xFF0000u);
    EXPECT_EQ(Rgb(99, 60), kBackground);
    EXPECT_EQ(Rgb(140, 60), kBackground);
    EXPECT_EQ(Rgb(120, 49), kBackground);
    EXPECT_EQ(Rgb(120, 80), kBackground);
    // Logical y 50..79 are the surface rows 640..669 counted from the top of the file.
    auto const* surface = Canvas().Surface();
    auto row = [&](int y) { return reinterpret_cast<uint32_t const*>(static_cast<uint8_t const*>(surface->pixels) + y * surface->pitch); };
    EXPECT_EQ(row(669)[120] & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(row(640)[120] & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(row(639)[120] & 0xFFFFFF, kBackground);
    EXPECT_EQ(row(670)[120] & 0xFFFFFF, kBackground);
}

TEST_F(Sdl2RendererTest, LaterCommandsDrawOnTopAndTheClearColourComesFromTheList)
{
    List().clearColor = Color::Rgb(0x204060);
    Quad({ 0, 0, 100, 100 }, Color::Rgb(0xFF0000));
    Quad({ 50, 50, 100, 100 }, Color::Rgb(0x00FF00));
    Draw();
    EXPECT_EQ(Rgb(25, 25), 0xFF0000u);
    EXPECT_EQ(Rgb(75, 75), 0x00FF00u);
    EXPECT_EQ(Rgb(125, 125), 0x00FF00u);
    EXPECT_EQ(Rgb(500, 500), 0x204060u);
}

// A 2x2 picture: red, green on the top row of the file; blue, white below.
struct UvCase {
    char const* name;
    Rect uv;
    uint32_t topLeft;
    uint32_t bottomRight;
};

class Sdl2RendererUvTest : public OffscreenFixture, public ::testing::WithParamInterface<UvCase> { };

TEST_P(Sdl2RendererUvTest, SpriteTexelsMapWithTheFilesTopRowAtTheTop)
{
    auto const file = WritePng("quadrants.png", 2, 2, [](int x, int y) {
        uint32_t const colours[2][2] = { { 0xFFFF0000, 0xFF00FF00 }, { 0xFF0000FF, 0xFFFFFFFF } };
        return colours[y][x];
    });
    auto sprite = AddSprite("quadrants", file, { 2, 2 });
    Quad({ 200, 200, 100, 100 }, Color::White(), sprite).uv = GetParam().uv;
    Draw();
    EXPECT_TRUE(Near(Rgb(210, 290), GetParam().topLeft, 40)) << std::hex << Rgb(210, 290);
    EXPECT_TRUE(Near(Rgb(290, 210), GetParam().bottomRight, 40)) << std::hex << Rgb(290, 210);
}

INSTANTIATE_TEST_SUITE_P(Cases, Sdl2RendererUvTest,
    ::testing::Values(UvCase { "Whole", { 0, 0, 1, 1 }, 0xFF0000, 0xFFFFFF },
        UvCase { "TopRightTexel", { 0.5f, 0, 0.5f, 0.5f }, 0x00FF00, 0x00FF00 },
        UvCase { "BottomLeftTexel", { 0, 0.5f, 0.5f, 0.5f }, 0x0000FF, 0x0000FF },
        UvCase { "BottomRow", { 0, 0.5f, 1, 0.5f }, 0x0000FF, 0xFFFFFF }),
    [](auto const& testCase) { return std::string(testCase.param.name); });

TEST_F(Sdl2RendererTest, ClipRectKeepsDrawingInsideItWithYFlipped)
{
    // A clip near the top of the screen: a wrong flip would put it near the bottom.
    auto& command = Quad({ 0, 0, 1280, 720 }, Color::Rgb(0x00FF00));
    command.clipped = true;
    command.clip = { 300, 600, 200, 100 };
    Quad({ 0, 0, 1280, 720 }, Color::Rgb(0xFF0000)).clipped = false; // unclipped again: the clip must not stick
    auto& last = Quad({ 0, 0, 1280, 720 }, Color::Rgb(0x0000FF));
    last.clipped = true;
    last.clip = { 10, 10, 20, 20 };
    Draw();

    EXPECT_EQ(Rgb(20, 20), 0x0000FFu);
    EXPECT_EQ(Rgb(40, 40), 0xFF0000u);
    EXPECT_EQ(Rgb(400, 650), 0xFF0000u); // the red one covered the green clip too
    List().commands.erase(List().commands.begin() + 1);
    Draw();
    Ink const green = InkWhere({ 0, 0, 1280, 720 }, [](uint32_t rgb) { return rgb == 0x00FF00; });
    EXPECT_EQ(green.minX, 300);
    EXPECT_EQ(green.maxX, 499);
    EXPECT_EQ(green.minY, 600);
    EXPECT_EQ(green.maxY, 699);
    EXPECT_EQ(green.count, 200 * 100);
}

TEST_F(Sdl2RendererTest, EmptyClipDrawsNothing)
{
    auto& command = Quad({ 0, 0, 1280, 720 }, Color::Rgb(0xFF0000));
    command.clipped = true;
    command.clip = { 100, 100, 0, 50 };
    Draw();
    EXPECT_EQ(InkIn({ 0, 0, 1280, 720 }).count, 0);
}

TEST_F(Sdl2RendererTest, RotatedQuadCoversItsDiamondNotItsBoundingBox)
{
    // A 200x200 square turned 45 degrees about (640, 360).
    auto& command = Quad({}, Color::Rgb(0xFFFF00));
    float const half = 100 * std::sqrt(2.0f);
    command.corners[0] = { 640, 360 - half };
    command.corners[1] = { 640 + half, 360 };
    command.corners[2] = { 640, 360 + half };
    command.corners[3] = { 640 - half, 360 };
    Draw();

    EXPECT_EQ(Rgb(640, 360), 0xFFFF00u);
    EXPECT_EQ(Rgb(640, static_cast<int>(360 + half) - 3), 0xFFFF00u); // near the top tip
    EXPECT_EQ(Rgb(static_cast<int>(640 + half) - 3, 360), 0xFFFF00u); // near the right tip
    EXPECT_EQ(Rgb(640 + 90, 360 + 90), kBackground);                  // a corner of the unturned square
    EXPECT_EQ(Rgb(640 - 90, 360 - 90), kBackground);
    Ink const ink = InkIn({ 0, 0, 1280, 720 });
    EXPECT_NEAR(ink.count, 2 * half * half, 2 * half * half * 0.02);
}

struct TurnCase {
    char const* name;
    float degrees;
    bool mirrored;
};

class Sdl2RendererTurnTest : public OffscreenFixture, public ::testing::WithParamInterface<TurnCase> { };

TEST_P(Sdl2RendererTurnTest, TurnedSpriteCarriesItsTexelsAlong)
{
    // The quadrant picture on a 200x200 square about (640, 360), turned counter-clockwise
    // and optionally mirrored left to right; each quadrant's middle must follow.
    auto const file = WritePng("quadrants.png", 32, 32, [](int x, int y) {
        uint32_t const colours[2][2] = { { 0xFFFF0000, 0xFF00FF00 }, { 0xFF0000FF, 0xFFFFFFFF } };
        return colours[y / 16][x / 16];
    });
    auto sprite = AddSprite("quadrants", file, { 32, 32 });
    float const rad = GetParam().degrees * 3.14159265f / 180.0f;
    auto place = [&](engine::Vec2 local) {
        if (GetParam().mirrored)
            local.x = -local.x;
        return engine::Vec2 { 640 + local.x * std::cos(rad) - local.y * std::sin(rad),
            360 + local.x * std::sin(rad) + local.y * std::cos(rad) };
    };
    auto& command = Quad({}, Color::White(), sprite);
    command.corners[0] = place({ -100, -100 });
    command.corners[1] = place({ 100, -100 });
    command.corners[2] = place({ 100, 100 });
    command.corners[3] = place({ -100, 100 });
    Draw();

    struct Probe {
        engine::Vec2 local;
        uint32_t rgb;
    };
    for (Probe const probe : { Probe { { -50, 50 }, 0xFF0000 }, Probe { { 50, 50 }, 0x00FF00 }, Probe { { -50, -50 }, 0x0000FF },
             Probe { { 50, -50 }, 0xFFFFFF } }) {
        engine::Vec2 const at = place(probe.local);
        uint32_t const seen = Rgb(static_cast<int>(at.x), static_cast<int>(at.y));
        EXPECT_TRUE(Near(seen, probe.rgb, 40)) << "local " << probe.local.x << "," << probe.local.y << " shows " << std::hex << seen;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Sdl2RendererTurnTest,
    ::testing::Values(TurnCase { "Upright", 0, false }, TurnCase { "Quarter", 90, false }, TurnCase { "Half", 180, false },
        TurnCase { "Thirty", 30, false }, TurnCase { "Mirrored", 0, true }, TurnCase { "MirroredQuarter", 90, true },
        TurnCase { "MirroredMinusSixty", -60, true }),
    [](auto const& testCase) { return std::string(testCase.param.name); });

TEST_F(Sdl2RendererTest, StraightAlphaBlendsOnceWithTextureAndVertexAlpha)
{
    // Half-transparent pure red texels over a blue backdrop, then the same at vertex alpha 0.5.
    auto const file = WritePng("half-red.png", 4, 4, [](int, int) { return 0x80FF0000u; });
    auto sprite = AddSprite("half-red", file, { 4, 4 });
    Quad({ 0, 0, 1280, 720 }, Color::Rgb(0x0000FF));
    Quad({ 100, 100, 100, 100 }, Color::White(), sprite);
    Quad({ 300, 100, 100, 100 }, Color::White().WithAlpha(0.5f), sprite);
    Quad({ 500, 100, 100, 100 }, Color::Rgb(0xFFFFFF, 0.5f));
    Draw();

    EXPECT_TRUE(Near(Rgb(150, 150), 0x80007F, 3)) << std::hex << Rgb(150, 150);
    EXPECT_TRUE(Near(Rgb(350, 150), 0x4000BF, 3)) << std::hex << Rgb(350, 150);
    EXPECT_TRUE(Near(Rgb(550, 150), 0x8080FF, 3)) << std::hex << Rgb(550, 150);
}

TEST_F(Sdl2RendererTest, TintMultipliesTheTexture)
{
    auto const file = WritePng("white.png", 4, 4, [](int, int) { return 0xFFFFFFFFu; });
    Quad({ 100, 100, 50, 50 }, Color::Rgb(0x3080C0), AddSprite("white", file, { 4, 4 }));
    Draw();
    EXPECT_TRUE(Near(Rgb(120, 120), 0x3080C0, 2));
}

TEST_F(Sdl2RendererTest, MissingSpriteDrawsTheCheckerAndNamesTheFileOnce)
{
    auto broken = AddSprite("broken", Dir() / "no-such.png", { 64, 64 });
    auto placeholder = std::make_shared<engine::Sprite>();
    placeholder->name = "unknown";
    placeholder->missing = true;
    Quad({ 100, 100, 128, 128 }, Color::White(), broken);
    Quad({ 400, 100, 128, 128 }, Color::White(), placeholder);
    Draw();
    Draw();

    for (int left : { 100, 400 }) {
        Rect const area { static_cast<float>(left), 100, 128, 128 };
        int const magenta = InkWhere(area, [](uint32_t rgb) { return rgb == 0xFF00FF; }).count;
        int const black = InkWhere(area, [](uint32_t rgb) { return rgb == 0x000000; }).count;
        EXPECT_NEAR(magenta, 128 * 128 / 2, 128 * 4) << left;
        EXPECT_NEAR(black, 128 * 128 / 2, 128 * 4) << left;
    }
    EXPECT_EQ(LogCount("no-such.png"), 1);
}

TEST_F(Sdl2RendererTest, UnreadableFileIsTreatedLikeAMissingOne)
{
    auto const file = Dir() / "garbage.png";
    std::ofstream(file) << "this is not a picture";
    Quad({ 100, 100, 64, 64 }, Color::White(), AddSprite("garbage", file, { 64, 64 }));
    Draw();
    EXPECT_GT(InkWhere({ 100, 100, 64, 64 }, [](uint32_t rgb) { return rgb == 0xFF00FF; }).count, 64 * 64 / 3);
    EXPECT_EQ(LogCount("garbage.png"), 1);
}

TEST_F(Sdl2RendererTest, TrianglesComeFromTheirVertexRangeWithVertexColours)
{
    auto& vertices = List().vertices;
    // Two triangles: the first is not part of the command and must not be drawn.
    vertices.push_back({ { 0, 0 }, Color::Rgb(0xFFFFFF), {} });
    vertices.push_back({ { 50, 0 }, Color::Rgb(0xFFFFFF), {} });
    vertices.push_back({ { 0, 50 }, Color::Rgb(0xFFFFFF), {} });
    vertices.push_back({ { 100, 100 }, Color::Rgb(0xFF0000), {} });
    vertices.push_back({ { 300, 100 }, Color::Rgb(0x00FF00), {} });
    vertices.push_back({ { 100, 300 }, Color::Rgb(0x0000FF), {} });
    auto& command = List().commands.emplace_back();
    command.kind = engine::DrawCommand::Kind::Triangles;
    command.firstVertex = 3;
    command.vertexCount = 3;
    Draw();

    EXPECT_EQ(Rgb(10, 10), kBackground);
    EXPECT_GT(Red(Rgb(105, 105)), 200);    // next to the red corner
    EXPECT_GT(Green(Rgb(280, 105)), 200);  // next to the green one
    EXPECT_GT(Blue(Rgb(105, 280)), 200);   // next to the blue one, which is up on screen
    EXPECT_EQ(Rgb(250, 250), kBackground); // beyond the hypotenuse
}

TEST_F(Sdl2RendererTest, TriangleRangePastTheVertexListIsCutNotRead)
{
    List().vertices.push_back({ { 0, 0 }, Color::White(), {} });
    auto& command = List().commands.emplace_back();
    command.kind = engine::DrawCommand::Kind::Triangles;
    command.firstVertex = 0;
    command.vertexCount = 300;
    Draw();
    EXPECT_EQ(InkIn({ 0, 0, 1280, 720 }).count, 0);
}

} // namespace
} // namespace sdl2_tests
