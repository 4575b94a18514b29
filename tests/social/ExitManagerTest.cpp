#include "SoundFixture.h"

#include "engine/input/Input.h"
#include "engine/scene/Template.h"
#include "social/ExitManager.h"

#include <gtest/gtest.h>

namespace {

class ExitManagerTest : public SoundFixture {
protected:
    void SetUp() override
    {
        SoundFixture::SetUp();
        engine::Template dialog { "ExitDialog", [&](engine::GameObject& root) {
                                     root.Rect().Stretch();
                                     root.SetSortingOrder(1000);
                                     canvas = &root.AddComponent<engine::CanvasGroup>();
                                     exit = &root.AddComponent<ExitManager>();
                                     exit->canvasGroup = engine::Handle<engine::CanvasGroup>(canvas);
                                 } };
        World().Instantiate(dialog);
        StepFrames(1);
    }

    void PressEscape()
    {
        World().GetInput().QueueKey(engine::Key::Escape, true);
        World().GetInput().QueueKey(engine::Key::Escape, false);
        StepFrames(1);
    }

    // A part of a screen that Escape can close, drawn at that sorting order.
    struct Part {
        engine::GameObject* object = nullptr;
        bool open = false;
        int closed = 0;
    };
    void Register(Part& part, std::string const& name, int sortingOrder, bool closes = true)
    {
        part.object = &Screen(name, sortingOrder);
        Part* p = &part;
        exit->AddBackTarget(
            *part.object, [p] { return p->open; },
            closes ? std::function<void()>([p] {
                ++p->closed;
                p->open = false;
            })
                   : std::function<void()>());
    }

    engine::CanvasGroup* canvas = nullptr;
    ExitManager* exit = nullptr;
};

TEST_F(ExitManagerTest, EscapeClosesTheTopMostOpenPartThenRunsTheScreensBack)
{
    Part low, high;
    Register(high, "Settings", 150);
    Register(low, "Windows", 100);
    int backs = 0;
    auto& screen = Screen("Machine");
    exit->SetSceneBack(screen, [&] { ++backs; });

    low.open = high.open = true;
    PressEscape();
    EXPECT_EQ(high.closed, 1);
    EXPECT_EQ(low.closed, 0);
    PressEscape();
    EXPECT_EQ(low.closed, 1);
    EXPECT_EQ(backs, 0);
    PressEscape();
    EXPECT_EQ(backs, 1);
    EXPECT_FALSE(exit->IsShown());
}

TEST_F(ExitManagerTest, APartDeeperInTheSameLayerIsOnTop)
{
    Part layer, board;
    auto& windows = Screen("Windows", 100);
    auto& info = Node(&windows, "Info", {}, { 100, 100 });
    Part* l = &layer;
    Part* b = &board;
    exit->AddBackTarget(
        info, [b] { return b->open; }, [b] { ++b->closed; });
    exit->AddBackTarget(
        windows, [l] { return l->open; }, [l] { ++l->closed; });
    layer.open = board.open = true;
    PressEscape();
    EXPECT_EQ(board.closed, 1);
    EXPECT_EQ(layer.closed, 0);
}

TEST_F(ExitManagerTest, WithNothingOpenAndNoWayBackEscapeAsksWhetherToQuit)
{
    EXPECT_FALSE(canvas->blocksRaycasts);
    EXPECT_FLOAT_EQ(canvas->alpha, 0);
    PressEscape();
    EXPECT_TRUE(exit->IsShown());
    EXPECT_FLOAT_EQ(canvas->alpha, 1);
    EXPECT_TRUE(canvas->interactable);
    EXPECT_TRUE(canvas->blocksRaycasts);

    PressEscape();
    EXPECT_FALSE(exit->IsShown()) << "Escape again answers the dialog with cancel";
    EXPECT_FALSE(canvas->blocksRaycasts);

    PressEscape();
    exit->Cancel();
    EXPECT_FALSE(exit->IsShown());
    EXPECT_FLOAT_EQ(canvas->alpha, 0);
    EXPECT_FALSE(World().QuitRequested());

    PressEscape();
    exit->Quit();
    EXPECT_TRUE(World().QuitRequested());
}

TEST_F(ExitManagerTest, AWindowThatMustBeAnsweredHoldsEscape)
{
    Part reward;
    Register(reward, "Windows", 100, false);
    int backs = 0;
    exit->SetSceneBack(Screen("Machine"), [&] { ++backs; });
    reward.open = true;
    PressEscape();
    EXPECT_EQ(backs, 0);
    EXPECT_FALSE(exit->IsShown());
    reward.open = false;
    PressEscape();
    EXPECT_EQ(backs, 1);
}

TEST_F(ExitManagerTest, AScreensRoutesGoWithItsObjects)
{
    Part panel;
    Register(panel, "Settings", 150);
    panel.open = true;
    int backs = 0;
    auto& screen = Screen("Machine");
    exit->SetSceneBack(screen, [&] { ++backs; });
    World().Destroy(panel.object);
    World().Destroy(&screen);
    StepFrames(1);
    PressEscape();
    EXPECT_EQ(panel.closed, 0);
    EXPECT_EQ(backs, 0);
    EXPECT_TRUE(exit->IsShown()) << "the next screen (the lobby) has no way back: the dialog";
}

} // namespace
