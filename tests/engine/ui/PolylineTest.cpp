#include "engine/ui/Polyline.h"
#include "engine/ui/UiTestSupport.h"

#include <cmath>

using namespace engine;
using ui_test::ExpectNear;

namespace {

std::vector<Vertex> BuildLine(std::vector<Vec2> const& points, float width, LineJoin join, bool closed = false)
{
    std::vector<Vertex> out;
    Polyline::Build(points, {}, width, join, 4, 15, closed, out);
    return out;
}

float Area(std::vector<Vertex> const& v)
{
    float area = 0;
    for (size_t i = 0; i + 2 < v.size(); i += 3) {
        Vec2 const a = v[i].position, b = v[i + 1].position, c = v[i + 2].position;
        area += 0.5f * std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y));
    }
    return area;
}

bool HasVertexAt(std::vector<Vertex> const& v, Vec2 p)
{
    for (auto const& vertex : v)
        if (Vec2::Distance(vertex.position, p) < 1e-3f)
            return true;
    return false;
}

struct CountCase {
    char const* name;
    std::vector<Vec2> points;
    bool closed;
    LineJoin join;
    size_t triangles;
};

class PolylineCountTest : public testing::TestWithParam<CountCase> { };

TEST_P(PolylineCountTest, TrianglesPerSegmentAndJoin)
{
    auto const& c = GetParam();
    EXPECT_EQ(BuildLine(c.points, 10, c.join, c.closed).size(), c.triangles * 3);
}

std::vector<Vec2> const kZigzag { { 0, 0 }, { 100, 0 }, { 100, 100 }, { 200, 100 } }; // two right angles

INSTANTIATE_TEST_SUITE_P(Joins, PolylineCountTest,
    testing::Values(CountCase { "miter", kZigzag, false, LineJoin::Miter, 6 },
        CountCase { "bevel", kZigzag, false, LineJoin::Bevel, 6 + 2 },
        CountCase { "round", kZigzag, false, LineJoin::Round, 6 + 2 * 6 }, // 90° in 15° steps
        CountCase { "closed square", { { 0, 0 }, { 100, 0 }, { 100, 100 }, { 0, 100 } }, true, LineJoin::Miter, 8 },
        CountCase { "straight through", { { 0, 0 }, { 50, 0 }, { 100, 0 } }, false, LineJoin::Round, 4 },
        CountCase { "repeated point", { { 0, 0 }, { 50, 0 }, { 50, 0 }, { 100, 0 } }, false, LineJoin::Miter, 4 },
        CountCase { "too sharp to miter", { { 0, 0 }, { 100, 0 }, { 0, 20 } }, false, LineJoin::Miter, 4 + 1 },
        CountCase { "single point", { { 5, 5 } }, false, LineJoin::Miter, 0 }),
    [](auto const& test) {
        std::string name = test.param.name;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

TEST(PolylineShapeTest, JoinsCoverTheCornerWithoutGapsOrOverlaps)
{
    std::vector<Vec2> const corner { { 0, 0 }, { 100, 0 }, { 100, 100 } }; // a left turn
    float const half = 10;
    // Triangle areas add up to the shape's area only when nothing overlaps, and reach it only
    // when nothing is missing.
    auto const miter = BuildLine(corner, 2 * half, LineJoin::Miter);
    EXPECT_NEAR(Area(miter), 200 * 2 * half, 0.05f);
    EXPECT_TRUE(HasVertexAt(miter, { 100 + half, -half })); // the outer corner, shared by both
    EXPECT_TRUE(HasVertexAt(miter, { 100 - half, half }));  // the inner one
    EXPECT_NEAR(Area(BuildLine(corner, 2 * half, LineJoin::Bevel)), 4000 - half * half / 2, 0.05f);
    // Round: the corner square becomes six 15° slices of the circle.
    float const slices = 6 * 0.5f * half * half * std::sin(15 * 3.14159265f / 180);
    auto const round = BuildLine(corner, 2 * half, LineJoin::Round);
    EXPECT_NEAR(Area(round), 4000 - half * half + slices, 0.05f);
    // The rim of the fan stays half a width from the joint.
    for (size_t i = 4 * 3; i < round.size(); i += 3) {
        EXPECT_NEAR(Vec2::Distance(round[i + 1].position, { 100, 0 }), half, 1e-3f);
        EXPECT_NEAR(Vec2::Distance(round[i + 2].position, { 100, 0 }), half, 1e-3f);
    }
    // A right turn mirrors it.
    std::vector<Vec2> const mirrored { { 0, 0 }, { 100, 0 }, { 100, -100 } };
    EXPECT_NEAR(Area(BuildLine(mirrored, 2 * half, LineJoin::Round)), 4000 - half * half + slices, 0.05f);
    EXPECT_TRUE(HasVertexAt(BuildLine(mirrored, 2 * half, LineJoin::Miter), { 100 + half, half }));
}

class PolylineTest : public ui_test::UiFixture { };

} // namespace

TEST_F(PolylineTest, DrawsInWorldSpaceWithPointColoursAGlowUnderneathAndRebuildsOnChange)
{
    auto& object = canvas->CreateChild("Payline");
    object.Rect().localRotation = 90;
    auto& line = object.AddComponent<Polyline>();
    line.width = 10;
    line.color = Color { 1, 1, 1, 0.5f };
    line.SetWorldPoints({ { 600, 300 }, { 700, 300 } });
    line.SetColors({ Color::Rgb(0xFF0000), Color::Rgb(0x0000FF) });
    line.glow = true;
    line.glowWidth = 30;

    auto commands = CommandsOf(line);
    ASSERT_EQ(commands.size(), 2u);
    auto const& glow = *commands[0];
    auto const& core = *commands[1];
    EXPECT_EQ(core.kind, DrawCommand::Kind::Triangles);
    EXPECT_EQ(core.vertexCount, 6u);
    EXPECT_FLOAT_EQ(core.color.a, 0.5f);
    float coreReach = 0, glowReach = 0;
    for (uint32_t i = 0; i < core.vertexCount; ++i) {
        auto const& v = list.vertices[core.firstVertex + i];
        coreReach = std::max(coreReach, std::fabs(v.position.y - 300));
        EXPECT_GE(v.position.x, 600 - 1e-3f);
        EXPECT_LE(v.position.x, 700 + 1e-3f);
        // Red at the start, blue at the end.
        EXPECT_FLOAT_EQ(v.color.r, v.position.x < 650 ? 1.0f : 0.0f);
        EXPECT_FLOAT_EQ(v.color.b, v.position.x < 650 ? 0.0f : 1.0f);
    }
    for (uint32_t i = 0; i < glow.vertexCount; ++i) {
        auto const& v = list.vertices[glow.firstVertex + i];
        glowReach = std::max(glowReach, std::fabs(v.position.y - 300));
        EXPECT_FLOAT_EQ(v.color.a, 0.3f);
    }
    EXPECT_NEAR(coreReach, 5, 1e-3f);
    EXPECT_NEAR(glowReach, 15, 1e-3f);

    line.glow = false;
    line.width = 4;
    commands = CommandsOf(line);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_NEAR(std::fabs(list.vertices[commands[0]->firstVertex].position.y - 300), 2, 1e-3f);
    line.AddPoint(line.Points().back() + Vec2 { 100, 0 }); // a right angle in the line's own space
    EXPECT_EQ(CommandsOf(line)[0]->vertexCount, 4u * 3);
}
