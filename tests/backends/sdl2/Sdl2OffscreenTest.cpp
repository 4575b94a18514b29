#include "backends/sdl2/Sdl2Offscreen.h"
#include "backends/sdl2/Sdl2TextMeasurer.h"

#include "engine/scene/World.h"
#include "engine/ui/Graphic.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

namespace sdl2_tests {
namespace {

// A 20x20 white square that moves 10 units right every frame.
class Walker final : public engine::Graphic {
public:
    void Draw(engine::DrawContext& context) override { context.Quad(nullptr, Rect().LocalRect(), { 0, 0, 1, 1 }, color); }

protected:
    void Update() override { Rect().anchoredPosition.x += 10; }
};

// Quits the world in the frame it reaches.
class QuitAt final : public engine::Component {
public:
    uint64_t frame = 0;

protected:
    void Update() override
    {
        if (GetWorld().FrameCount() == frame)
            GetWorld().Quit();
    }
};

class Sdl2OffscreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        _dir = std::filesystem::temp_directory_path() /
            ("slots-sdl2-offscreen-" + std::to_string(getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(_dir);
        auto& object = _world.CreateObject("walker");
        object.Rect().anchorMin = object.Rect().anchorMax = { 0, 0 };
        object.Rect().pivot = { 0, 0 };
        object.Rect().Set({ 100, 100 }, { 20, 20 });
        object.AddComponent<Walker>();
    }

    void TearDown() override
    {
        std::error_code ec;
        std::filesystem::remove_all(_dir, ec);
    }

    // x of the walker's left edge in a written screenshot (row at logical y 110).
    static int WalkerLeft(std::filesystem::path const& png)
    {
        SDL_Surface* loaded = IMG_Load(png.string().c_str());
        EXPECT_NE(loaded, nullptr) << IMG_GetError();
        if (!loaded)
            return -1;
        SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(loaded);
        EXPECT_EQ(argb->w, 1280);
        EXPECT_EQ(argb->h, 720);
        int left = -1;
        auto const* row = reinterpret_cast<uint32_t const*>(static_cast<uint8_t const*>(argb->pixels) + (719 - 110) * argb->pitch);
        for (int x = 0; x < argb->w && left < 0; ++x)
            if ((row[x] & 0xFFFFFF) == 0xFFFFFF)
                left = x;
        SDL_FreeSurface(argb);
        return left;
    }

    engine::World _world;
    std::filesystem::path _dir;
};

TEST_F(Sdl2OffscreenTest, RendersTheGivenFramesOnAFixedClockAndWritesTheLastOne)
{
    auto const png = _dir / "shots" / "five.png";
    auto result = backends::RenderOffscreen(_world, 5, png, 0.25f);
    ASSERT_TRUE(result.IsOk()) << result.GetError().message;
    EXPECT_EQ(_world.FrameCount(), 5u);
    EXPECT_DOUBLE_EQ(_world.GetTime().unscaledTime, 5 * 0.25); // virtual time, not the wall clock
    EXPECT_EQ(WalkerLeft(png), 150);
}

TEST_F(Sdl2OffscreenTest, WorldMeasuresTextWithTheFontsItIsDrawnWith)
{
    engine::TextStyle style;
    style.size = 30;
    engine::Vec2 const guessed = _world.Measurer().Measure("Measure me", style);
    auto offscreen = backends::Sdl2Offscreen::Create(_world);
    ASSERT_TRUE(offscreen.IsOk());
    EXPECT_NE(dynamic_cast<backends::Sdl2TextMeasurer const*>(&_world.Measurer()), nullptr);
    engine::Vec2 const measured = _world.Measurer().Measure("Measure me", style);
    EXPECT_GT(measured.x, 0);
    EXPECT_NE(measured.x, guessed.x); // real glyph widths, not the fontless estimate
}

TEST_F(Sdl2OffscreenTest, ZeroFramesDrawsTheWorldAsItStands)
{
    auto const png = _dir / "still.png";
    ASSERT_TRUE(backends::RenderOffscreen(_world, 0, png).IsOk());
    EXPECT_EQ(_world.FrameCount(), 0u);
    EXPECT_EQ(WalkerLeft(png), 100);
}

TEST_F(Sdl2OffscreenTest, StopsAfterTheFrameInWhichTheWorldQuits)
{
    _world.CreateObject("quitter").AddComponent<QuitAt>().frame = 3;
    auto const png = _dir / "quit.png";
    ASSERT_TRUE(backends::RenderOffscreen(_world, 100, png).IsOk());
    EXPECT_EQ(_world.FrameCount(), 3u);
    EXPECT_EQ(WalkerLeft(png), 130);
}

TEST_F(Sdl2OffscreenTest, ScreenshotsMidRunShowTheLastFrame)
{
    auto offscreen = backends::Sdl2Offscreen::Create(_world);
    ASSERT_TRUE(offscreen.IsOk()) << offscreen.GetError().message;
    offscreen.Value()->Frames(2);
    ASSERT_TRUE(offscreen.Value()->SaveScreenshot(_dir / "a.png").IsOk());
    offscreen.Value()->Frames(3);
    ASSERT_TRUE(offscreen.Value()->SaveScreenshot(_dir / "b.png").IsOk());
    EXPECT_EQ(WalkerLeft(_dir / "a.png"), 120);
    EXPECT_EQ(WalkerLeft(_dir / "b.png"), 150);
}

TEST_F(Sdl2OffscreenTest, UnwritablePathIsAnErrorNamingTheFile)
{
    auto const blocker = _dir / "file";
    std::ofstream(blocker) << "x";
    auto result = backends::RenderOffscreen(_world, 1, blocker / "shot.png");
    ASSERT_TRUE(result.IsError());
    EXPECT_NE(result.GetError().message.find((blocker / "shot.png").string()), std::string::npos) << result.GetError().message;
}

} // namespace
} // namespace sdl2_tests
