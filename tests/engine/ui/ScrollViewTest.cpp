#include "engine/ui/ScrollView.h"
#include "engine/tween/Tweener.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiTestSupport.h"

#include <gmock/gmock.h>

using namespace engine;
using testing::ElementsAre;

namespace {

// A 400×300 viewport centred on the screen (x 440..840) with four pages, each a background
// and a button in its middle.
class ScrollViewTest : public ui_test::UiFixture {
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        Build(ScrollAxis::Horizontal);
    }

    void Build(ScrollAxis axis)
    {
        if (view)
            World().Destroy(&view->Owner());
        pages.clear();
        auto& object = canvas->CreateChild("Lobby");
        object.Rect().Set({ 0, 0 }, { 400, 300 });
        object.AddComponent<Image>().color = Color::Clear();
        auto& content = object.CreateChild("Content");
        for (int i = 0; i < 4; ++i) {
            auto& page = content.CreateChild("Page" + std::to_string(i));
            page.AddComponent<Image>();
            auto& tile = page.CreateChild("Tile");
            tile.Rect().Set({ 0, 0 }, { 100, 100 });
            tile.AddComponent<Image>();
            tile.AddComponent<Button>().onClick.SubscribeForever([this, i] { clicks.push_back(i); });
        }
        view = &object.AddComponent<ScrollView>();
        view->axis = axis;
        view->content = &content;
        view->onPageChanged.SubscribeForever([this](int page) { pages.push_back(page); });
        StepFrames(1);
    }

    float ContentX() const { return view->content->Rect().anchoredPosition.x; }

    // A drag from the centre by (dx, dy) over the given time, then a release.
    void Drag(float dx, double seconds, float dy = 0)
    {
        auto& input = World().GetInput();
        Vec2 const from { 640, 360 };
        input.QueuePointer(Input::PointerAction::Down, from);
        StepFrames(1);
        int const steps = std::max(1, static_cast<int>(seconds * 60));
        for (int i = 1; i <= steps; ++i) {
            float const f = static_cast<float>(i) / static_cast<float>(steps);
            input.QueuePointer(Input::PointerAction::Move, from + Vec2 { dx * f, dy * f });
            StepFrames(1);
        }
        input.QueuePointer(Input::PointerAction::Up, from + Vec2 { dx, dy });
        StepFrames(1);
    }

    ScrollView* view = nullptr;
    std::vector<int> pages;
    std::vector<int> clicks;
};

} // namespace

TEST_F(ScrollViewTest, PagesLineUpAndGoToPageEasesThereEvenWhilePaused)
{
    ASSERT_EQ(view->PageCount(), 4);
    for (int i = 0; i < 4; ++i) {
        Rect const bounds = view->content->Child(static_cast<size_t>(i))->Rect().WorldBounds();
        ui_test::ExpectNear(bounds, { 440.0f + 400.0f * static_cast<float>(i), 210, 400, 300 });
    }

    World().GetTime().timeScale = 0; // a paused game still pages
    view->GoToPage(2);
    EXPECT_THAT(pages, ElementsAre(2));
    Step(0.35 / 2);
    // Out-cubic: well past halfway at half the time.
    EXPECT_LT(ContentX(), -800 * 0.8f);
    EXPECT_GT(ContentX(), -800);
    Step(0.3);
    EXPECT_FLOAT_EQ(ContentX(), -800);
    EXPECT_FALSE(view->IsMoving());

    view->GoToPage(9, false);
    EXPECT_EQ(view->CurrentPage(), 3);
    EXPECT_FLOAT_EQ(ContentX(), -1200);
    view->GoToPage(3);
    EXPECT_THAT(pages, ElementsAre(2, 3)); // no event without a change
}

TEST_F(ScrollViewTest, ReleaseSnapsToNearestPageAndAQuickSwipeTurnsIt)
{
    Drag(-150, 0.5); // slow and short: back to where it was
    EXPECT_TRUE(pages.empty());
    EXPECT_TRUE(view->IsMoving());
    Step(0.5);
    EXPECT_FLOAT_EQ(ContentX(), 0);

    Drag(-250, 0.5); // past the middle: the next page
    Step(0.5);
    EXPECT_THAT(pages, ElementsAre(1));
    EXPECT_FLOAT_EQ(ContentX(), -400);

    Drag(-80, 0.1); // quick and short
    Step(0.5);
    EXPECT_THAT(pages, ElementsAre(1, 2));

    Drag(300, 0.5);
    Drag(300, 0.5);
    Drag(300, 0.5); // beyond the first page it only stretches
    Step(0.5);
    EXPECT_EQ(view->CurrentPage(), 0);
    EXPECT_FLOAT_EQ(ContentX(), 0);
    // Every drag began on a button; none of them clicked.
    EXPECT_TRUE(clicks.empty());
    Tap(view->Owner());
    EXPECT_THAT(clicks, ElementsAre(0));
}

TEST_F(ScrollViewTest, ViewportIsMaskedAndDisablingMidwaySettlesOnThePage)
{
    EXPECT_NE(view->Owner().GetComponent<RectMask>(), nullptr);
    // The next page's tile lies outside the viewport: clipped presses miss it.
    EXPECT_EQ(World().GetInput().HandlerAt({ 1040, 360 }), nullptr);

    view->GoToPage(1);
    Step(0.1);
    view->Owner().SetActive(false);
    EXPECT_FLOAT_EQ(ContentX(), -400);
    view->Owner().SetActive(true);
    StepFrames(1);
    EXPECT_FALSE(view->IsMoving());
    EXPECT_FLOAT_EQ(ContentX(), -400);
}

TEST_F(ScrollViewTest, VerticalPagesRunDownwardsAndADragUpwardsShowsTheNext)
{
    Build(ScrollAxis::Vertical);
    for (int i = 0; i < 4; ++i) {
        Rect const bounds = view->content->Child(static_cast<size_t>(i))->Rect().WorldBounds();
        ui_test::ExpectNear(bounds, { 440, 210 - 300.0f * static_cast<float>(i), 400, 300 });
    }
    Drag(0, 0.5, 200); // upwards, past the middle of a page
    Step(0.5);
    EXPECT_THAT(pages, ElementsAre(1));
    ui_test::ExpectNear(view->content->Child(1)->Rect().WorldBounds(), { 440, 210, 400, 300 });
    Drag(0, 0.5, -100); // downwards, not far: back to page 1
    Step(0.5);
    EXPECT_EQ(view->CurrentPage(), 1);
}
