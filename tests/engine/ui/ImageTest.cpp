#include "engine/ui/Image.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiTestSupport.h"

using namespace engine;
using ui_test::ExpectNear;

namespace {

class ImageTest : public ui_test::UiFixture {
protected:
    // A 200×100 image centred on the screen: world rect x 540..740, y 310..410.
    Image& MakeImage(SpritePtr sprite)
    {
        auto& object = canvas->CreateChild("Image");
        object.Rect().Set({ 0, 0 }, { 200, 100 });
        auto& image = object.AddComponent<Image>();
        image.sprite = std::move(sprite);
        return image;
    }

    static Rect WorldRectOf(DrawCommand const& command)
    {
        return { command.corners[0].x, command.corners[0].y, command.corners[2].x - command.corners[0].x,
            command.corners[2].y - command.corners[0].y };
    }
};

} // namespace

TEST_F(ImageTest, SlicedKeepsEachBorderAtItsOwnSideWithMatchingUv)
{
    // Every border different, so that a swapped side shows.
    auto& image = MakeImage(AddSprite("frame", { 64, 32 }, { 8, 4, 16, 12 }));
    image.type = ImageType::Sliced;
    auto commands = CommandsOf(image);
    ASSERT_EQ(commands.size(), 9u);
    float const xs[4] = { 540, 548, 724, 740 };
    float const ys[4] = { 310, 314, 398, 410 };
    float const us[4] = { 0, 0.125f, 0.75f, 1 };
    float const vs[4] = { 1, 0.875f, 0.375f, 0 }; // uv y runs down the image file
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) {
            SCOPED_TRACE(testing::Message() << "row " << row << " column " << column);
            auto const& command = *commands[static_cast<size_t>(row * 3 + column)];
            EXPECT_EQ(command.kind, DrawCommand::Kind::Sprite);
            ExpectNear(WorldRectOf(command), { xs[column], ys[row], xs[column + 1] - xs[column], ys[row + 1] - ys[row] });
            ExpectNear(command.uv, { us[column], vs[row + 1], us[column + 1] - us[column], vs[row] - vs[row + 1] });
        }
}

TEST_F(ImageTest, SlicedRectNarrowerThanItsBordersSqueezesCornersAndDropsTheEmptyMiddle)
{
    auto& image = MakeImage(AddSprite("frame", { 64, 32 }, { 8, 4, 16, 12 }));
    image.type = ImageType::Sliced;
    image.Rect().SetSize({ 12, 100 }); // borders want 24
    auto commands = CommandsOf(image);
    ASSERT_EQ(commands.size(), 6u);
    EXPECT_NEAR(WorldRectOf(*commands[0]).width, 4, 1e-4f); // left squeezed by half
    EXPECT_NEAR(WorldRectOf(*commands[1]).width, 8, 1e-4f); // right, the middle gone
    EXPECT_NEAR(commands[1]->uv.x, 0.75f, 1e-5f);           // uv still the sprite's own border

    image.Rect().SetSize({ 200, 100 });
    image.fillCenter = false;
    EXPECT_EQ(CommandsOf(image).size(), 8u);
}

TEST_F(ImageTest, SlicedWithoutBordersDrawsOneQuad)
{
    auto& image = MakeImage(AddSprite("plain", { 64, 32 }));
    image.type = ImageType::Sliced;
    auto commands = CommandsOf(image);
    ASSERT_EQ(commands.size(), 1u);
    ExpectNear(WorldRectOf(*commands[0]), { 540, 310, 200, 100 });
}

struct LinearFillCase {
    FillMethod method;
    FillOrigin origin;
    Rect world;
    Rect uv;
};

class LinearFillTest : public ImageTest, public testing::WithParamInterface<LinearFillCase> { };

TEST_P(LinearFillTest, QuarterFillCoversThatPartOfRectAndSprite)
{
    auto const& c = GetParam();
    auto& image = MakeImage(AddSprite("bar", { 64, 32 }));
    image.type = ImageType::Filled;
    image.fillMethod = c.method;
    image.fillOrigin = c.origin;
    image.fillAmount = 0.25f;
    auto commands = CommandsOf(image);
    ASSERT_EQ(commands.size(), 1u);
    ExpectNear(WorldRectOf(*commands[0]), c.world);
    ExpectNear(commands[0]->uv, c.uv);
}

INSTANTIATE_TEST_SUITE_P(Fills, LinearFillTest,
    testing::Values(LinearFillCase { FillMethod::Horizontal, FillOrigin::Left, { 540, 310, 50, 100 }, { 0, 0, 0.25f, 1 } },
        LinearFillCase { FillMethod::Horizontal, FillOrigin::Right, { 690, 310, 50, 100 }, { 0.75f, 0, 0.25f, 1 } },
        LinearFillCase { FillMethod::Vertical, FillOrigin::Bottom, { 540, 310, 200, 25 }, { 0, 0.75f, 1, 0.25f } },
        LinearFillCase { FillMethod::Vertical, FillOrigin::Top, { 540, 385, 200, 25 }, { 0, 0, 1, 0.25f } }));

TEST_F(ImageTest, FillAmountEdgesDrawNothingOrTheWholeImage)
{
    auto& image = MakeImage(nullptr); // an untextured progress bar
    image.type = ImageType::Filled;
    image.fillAmount = 0;
    EXPECT_TRUE(CommandsOf(image).empty());
    image.fillAmount = 1.5f;
    auto commands = CommandsOf(image);
    ASSERT_EQ(commands.size(), 1u);
    ExpectNear(WorldRectOf(*commands[0]), { 540, 310, 200, 100 });
}

struct RadialCase {
    FillOrigin origin;
    bool clockwise;
    float amount;
    Vec2 side; // every vertex lies on this side of the centre (0: either)
};

class RadialFillTest : public ImageTest, public testing::WithParamInterface<RadialCase> { };

TEST_P(RadialFillTest, SweepCoversItsShareOfTheRectOnTheRightSide)
{
    auto const& c = GetParam();
    auto& image = MakeImage(AddSprite("ring", { 64, 64 }));
    image.type = ImageType::Filled;
    image.fillMethod = FillMethod::Radial360;
    image.fillOrigin = c.origin;
    image.fillClockwise = c.clockwise;
    image.fillAmount = c.amount;
    auto commands = CommandsOf(image);
    ASSERT_EQ(commands.size(), 1u);
    auto const& command = *commands[0];
    ASSERT_EQ(command.kind, DrawCommand::Kind::Triangles);
    EXPECT_EQ(command.sprite, image.sprite);
    // Amounts in eighths of a non-square rect end on corners and edge midpoints: the area is
    // exact.
    EXPECT_NEAR(ui_test::TriangleArea(list, command), 200 * 100 * c.amount, 0.5f);
    Vec2 const centre { 640, 360 };
    for (uint32_t i = 0; i < command.vertexCount; ++i) {
        auto const& v = list.vertices[command.firstVertex + i];
        EXPECT_GE((v.position.x - centre.x) * c.side.x, -1e-3f);
        EXPECT_GE((v.position.y - centre.y) * c.side.y, -1e-3f);
        // uv follows the position over the sprite, y down.
        ExpectNear(v.uv, { (v.position.x - 540) / 200, 1 - (v.position.y - 310) / 100 });
    }
}

INSTANTIATE_TEST_SUITE_P(Sweeps, RadialFillTest,
    testing::Values(RadialCase { FillOrigin::Top, true, 0.25f, { 1, 1 } }, RadialCase { FillOrigin::Top, false, 0.25f, { -1, 1 } },
        RadialCase { FillOrigin::Top, true, 0.125f, { 1, 1 } }, RadialCase { FillOrigin::Bottom, true, 0.5f, { -1, 0 } },
        RadialCase { FillOrigin::Right, true, 0.25f, { 1, -1 } }, RadialCase { FillOrigin::Left, false, 0.5f, { 0, -1 } },
        RadialCase { FillOrigin::Top, true, 0.875f, { 0, 0 } }));

TEST_F(ImageTest, MissingSpriteStillDrawsAndNoSpriteIsASolidRect)
{
    auto& missing = MakeImage(World().Sprites().Get("no_such_sprite"));
    missing.type = ImageType::Sliced;
    EXPECT_TRUE(LogContains("Sprite 'no_such_sprite' is not in the asset manifest"));
    auto commands = CommandsOf(missing);
    ASSERT_EQ(commands.size(), 1u);
    ASSERT_NE(commands[0]->sprite, nullptr);
    EXPECT_TRUE(commands[0]->sprite->missing); // the backend's checker

    auto& solid = MakeImage(nullptr);
    solid.color = Color { 1, 0, 0, 0.5f };
    solid.tint = Color { 0.5f, 1, 1, 1 };
    solid.Owner().AddComponent<CanvasGroup>().alpha = 0.5f;
    commands = CommandsOf(solid);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0]->sprite, nullptr);
    EXPECT_FLOAT_EQ(commands[0]->color.r, 0.5f);
    EXPECT_FLOAT_EQ(commands[0]->color.g, 0);
    EXPECT_FLOAT_EQ(commands[0]->color.a, 0.25f);
}

TEST_F(ImageTest, NativeSizeAndPreserveAspectAroundThePivot)
{
    auto& image = MakeImage(AddSprite("wide", { 120, 60 }));
    image.SetNativeSize();
    ExpectNear(image.Rect().Size(), { 120, 60 });

    image.Rect().SetSize({ 100, 100 });
    image.preserveAspect = true;
    ExpectNear(WorldRectOf(*CommandsOf(image)[0]), { 590, 335, 100, 50 });
    image.Rect().pivot = { 0, 0 }; // the rect now starts at the centre; the picture sits at its bottom
    ExpectNear(WorldRectOf(*CommandsOf(image)[0]), { 640, 360, 100, 50 });
}
