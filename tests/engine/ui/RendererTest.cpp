#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiTestSupport.h"

using namespace engine;
using ui_test::ExpectNear;

namespace {
class RendererTest : public ui_test::UiFixture { };
}

// The renderer works transforms and rects out top down in one walk; RectTransform works them
// out bottom up on demand. Both must agree on every object of a varied tree.
TEST_F(RendererTest, DrawnCornersMatchRectTransformAcrossAnchorsPivotsRotationAndScale)
{
    Random random(7);
    std::vector<Image*> images;
    std::vector<GameObject*> parents { canvas };
    for (int i = 0; i < 60; ++i) {
        GameObject* parent = parents[static_cast<size_t>(random.Range(0, static_cast<int>(parents.size())))];
        auto& object = parent->CreateChild("Node" + std::to_string(i));
        auto& rect = object.Rect();
        float const a = random.Range(0.0f, 0.6f);
        rect.anchorMin = { a, random.Range(0.0f, 0.5f) };
        rect.anchorMax = { a + random.Range(0.0f, 0.4f), rect.anchorMin.y + random.Range(0.0f, 0.5f) };
        rect.pivot = { random.Range(0.0f, 1.0f), random.Range(0.0f, 1.0f) };
        rect.sizeDelta = { random.Range(5.0f, 80.0f), random.Range(5.0f, 80.0f) };
        rect.anchoredPosition = { random.Range(-50.0f, 50.0f), random.Range(-50.0f, 50.0f) };
        rect.localRotation = i % 3 == 0 ? random.Range(-90.0f, 90.0f) : 0;
        rect.localScale = { random.Range(0.5f, 1.5f), random.Range(0.5f, 1.5f) };
        images.push_back(&object.AddComponent<Image>());
        parents.push_back(&object);
    }
    Render();
    for (Image* image : images) {
        auto commands = CommandsOf(*image);
        ASSERT_EQ(commands.size(), 1u) << image->Owner().Path();
        Vec2 expected[4];
        image->Rect().WorldCorners(expected);
        for (int k = 0; k < 4; ++k)
            ExpectNear(commands[0]->corners[k], expected[k], 1e-2f);
    }
}

TEST_F(RendererTest, GroupsMultiplyAlphaMasksIntersectAndHiddenSubtreesDrawNothing)
{
    auto& outer = canvas->CreateChild("Outer");
    outer.Rect().Set({ 0, 0 }, { 400, 400 });
    outer.AddComponent<CanvasGroup>().alpha = 0.5f;
    outer.AddComponent<RectMask>();
    auto& inner = outer.CreateChild("Inner");
    inner.Rect().Set({ 150, 0 }, { 200, 200 }); // sticks out of the outer mask on the right
    inner.AddComponent<CanvasGroup>().alpha = 0.5f;
    inner.AddComponent<RectMask>();
    auto& leaf = inner.CreateChild("Leaf");
    leaf.Rect().Stretch();
    auto& image = leaf.AddComponent<Image>();

    auto commands = CommandsOf(image);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_FLOAT_EQ(commands[0]->color.a, 0.25f);
    EXPECT_TRUE(commands[0]->clipped);
    ExpectNear(commands[0]->clip, { 690, 260, 150, 200 }); // 690..840 ∩ 440..840

    auto& fresh = leaf.AddComponent<CanvasGroup>();
    fresh.ignoreParentGroups = true;
    EXPECT_FLOAT_EQ(CommandsOf(image)[0]->color.a, 1.0f);

    inner.GetComponent<RectMask>()->SetEnabled(false);
    ExpectNear(CommandsOf(image)[0]->clip, { 440, 160, 400, 400 });

    fresh.alpha = 0;
    EXPECT_TRUE(CommandsOf(image).empty());
    fresh.alpha = 1;
    inner.SetActive(false);
    EXPECT_TRUE(CommandsOf(image).empty());
}
