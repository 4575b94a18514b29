#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "support/FrameFixture.h"

using namespace engine;

namespace {

class Box : public Graphic {
public:
    void Draw(DrawContext&) override { }
};

class Clicker : public Component, public PointerHandler {
public:
    int clicks = 0;
    int downs = 0;
    void OnPointerDown(PointerEventData const&) override { ++downs; }
    void OnPointerClick(PointerEventData const&) override { ++clicks; }
};

class HitTestTest : public testing_support::FrameFixture {
protected:
    // A 200×100 button at the centre of the screen with a label child.
    Clicker& MakeButton(GameObject& parent, std::string name)
    {
        auto& button = parent.CreateChild(std::move(name));
        button.Rect().Set({ 0, 0 }, { 200, 100 });
        button.AddComponent<Box>();
        auto& label = button.CreateChild("Label");
        label.Rect().Stretch();
        label.AddComponent<Box>();
        return button.AddComponent<Clicker>();
    }

    void Press(Vec2 at)
    {
        World().GetInput().QueuePointer(Input::PointerAction::Down, at);
        World().GetInput().QueuePointer(Input::PointerAction::Up, at);
        StepFrames(2);
    }

    Vec2 centre { 640, 360 };
};

} // namespace

TEST_F(HitTestTest, PressOnChildGraphicReachesButtonAndLaterSiblingIsOnTop)
{
    auto& root = World().CreateObject("Canvas");
    root.Rect().Stretch();
    auto& below = MakeButton(root, "Below");
    auto& above = MakeButton(root, "Above");
    Press(centre);
    EXPECT_EQ(above.clicks, 1);
    EXPECT_EQ(below.clicks, 0);

    above.Owner().SetAsFirstSibling();
    Press(centre);
    EXPECT_EQ(below.clicks, 1);
}

TEST_F(HitTestTest, CanvasGroupBlocksRaycastsOrInteractionForItsSubtree)
{
    auto& root = World().CreateObject("Canvas");
    root.Rect().Stretch();
    auto& below = MakeButton(root, "Below");
    auto& overlay = root.CreateChild("Overlay");
    overlay.Rect().Stretch();
    auto& group = overlay.AddComponent<CanvasGroup>();
    auto& above = MakeButton(overlay, "Above");

    group.blocksRaycasts = false; // presses fall through to what lies below
    Press(centre);
    EXPECT_EQ(above.clicks, 0);
    EXPECT_EQ(below.clicks, 1);

    group.blocksRaycasts = true;
    group.interactable = false; // still catches the press, but nothing reacts
    Press(centre);
    EXPECT_EQ(above.downs, 0);
    EXPECT_EQ(below.clicks, 1);

    auto& nested = above.Owner().AddComponent<CanvasGroup>();
    nested.ignoreParentGroups = true;
    Press(centre);
    EXPECT_EQ(above.clicks, 1);
}

TEST_F(HitTestTest, MaskClipsPressesAndReleaseOutsideCancelsClick)
{
    auto& root = World().CreateObject("Canvas");
    root.Rect().Stretch();
    auto& window = root.CreateChild("Window");
    window.Rect().Set({ 0, 0 }, { 100, 100 });
    window.AddComponent<RectMask>();
    auto& button = MakeButton(window, "Wide"); // 200 wide: half of it is clipped
    Press({ 640 + 80, 360 });
    EXPECT_EQ(button.clicks, 0);
    Press(centre);
    EXPECT_EQ(button.clicks, 1);

    World().GetInput().QueuePointer(Input::PointerAction::Down, centre);
    World().GetInput().QueuePointer(Input::PointerAction::Up, { 10, 10 });
    StepFrames(2);
    EXPECT_EQ(button.clicks, 1);
    EXPECT_EQ(button.downs, 2); // the clipped press reached nobody
}

TEST_F(HitTestTest, RotatedAndScaledRectsHitWhereTheyAreDrawn)
{
    auto& root = World().CreateObject("Canvas");
    root.Rect().Stretch();
    auto& button = MakeButton(root, "Tilted");
    button.Rect().localRotation = 90; // now 100 wide, 200 tall
    Press({ 640, 360 + 90 });
    EXPECT_EQ(button.clicks, 1);
    Press({ 640 + 90, 360 });
    EXPECT_EQ(button.clicks, 1);
    button.Rect().localRotation = 0;
    button.Rect().localScale = { 0.5f, 0.5f };
    Press({ 640 + 80, 360 });
    EXPECT_EQ(button.clicks, 1);
}
