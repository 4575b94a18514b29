#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/UiTestSupport.h"

#include <gmock/gmock.h>

using namespace engine;
using testing::ElementsAre;

namespace {

class ButtonTest : public ui_test::UiFixture {
protected:
    // A 200×80 button with a background image, at a point relative to the screen's centre.
    template<typename Control>
    Control& Make(GameObject& parent, std::string name, Vec2 at = {})
    {
        auto& object = parent.CreateChild(std::move(name));
        object.Rect().Set(at, { 200, 80 });
        object.AddComponent<Image>();
        return object.AddComponent<Control>();
    }

    void PressAndHold(GameObject& object)
    {
        World().GetInput().QueuePointer(Input::PointerAction::Down, object.Rect().WorldBounds().Center());
        StepFrames(1);
    }
    void ReleaseOver(GameObject& object)
    {
        World().GetInput().QueuePointer(Input::PointerAction::Up, object.Rect().WorldBounds().Center());
        StepFrames(1);
    }
};

} // namespace

TEST_F(ButtonTest, ListenerThatDestroysTheButtonEndsTheClickSafely)
{
    auto& button = Make<Button>(*canvas, "Spin");
    Handle<Button> handle(&button);
    std::vector<std::string> calls;
    button.onClick.SubscribeForever([&] {
        calls.push_back("destroy");
        World().Destroy(&handle->Owner());
    });
    button.onClick.SubscribeForever([&] { calls.push_back("after"); });
    StepFrames(1);
    Tap(button.Owner());
    EXPECT_THAT(calls, ElementsAre("destroy", "after"));
    EXPECT_FALSE(handle);
    // The same spot again: nothing there any more, nothing fires.
    World().GetInput().QueuePointer(Input::PointerAction::Down, { 640, 360 });
    World().GetInput().QueuePointer(Input::PointerAction::Up, { 640, 360 });
    StepFrames(2);
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(ButtonTest, NonInteractableGroupOrFlagBlocksClicksAndShowsTheDisabledTint)
{
    auto& panel = canvas->CreateChild("Panel");
    panel.Rect().Stretch();
    auto& group = panel.AddComponent<CanvasGroup>();
    auto& button = Make<Button>(panel, "Collect");
    auto* background = button.GetComponent<Image>();
    int clicks = 0;
    auto subscription = button.onClick.Subscribe([&] { ++clicks; });
    StepFrames(1);
    EXPECT_EQ(background->tint, button.colors.normal);

    group.interactable = false;
    StepFrames(1);
    EXPECT_EQ(background->tint, button.colors.disabled); // noticed without anyone telling it
    Tap(button.Owner());
    button.Press();
    EXPECT_EQ(clicks, 0);

    group.interactable = true;
    StepFrames(1);
    EXPECT_EQ(background->tint, button.colors.normal);
    Tap(button.Owner());
    EXPECT_EQ(clicks, 1);

    button.SetInteractable(false);
    EXPECT_EQ(background->tint, button.colors.disabled);
    Tap(button.Owner());
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, PressTintsAndScalesUntilReleaseOrDisable)
{
    auto& button = Make<Button>(*canvas, "Bet");
    button.scaleOnPress = true;
    button.Rect().localScale = { 2, 2 };
    auto* background = button.GetComponent<Image>();
    background->color = Color::Rgb(0x00FF00);
    StepFrames(1);

    PressAndHold(button.Owner());
    EXPECT_EQ(background->tint, button.colors.pressed);
    EXPECT_EQ(background->color, Color::Rgb(0x00FF00)); // its own colour is left alone
    EXPECT_FLOAT_EQ(button.Rect().localScale.x, 1.9f);
    ReleaseOver(button.Owner());
    EXPECT_EQ(background->tint, button.colors.normal);
    EXPECT_EQ(button.Rect().localScale, (Vec2 { 2, 2 }));

    PressAndHold(button.Owner());
    button.Owner().SetActive(false); // a window closing under the finger
    EXPECT_EQ(button.Rect().localScale, (Vec2 { 2, 2 }));
    EXPECT_EQ(background->tint, button.colors.normal);
}

TEST_F(ButtonTest, GraphicAddedAfterTheButtonIsStillItsTarget)
{
    auto& object = canvas->CreateChild("Late");
    object.Rect().Set({ 0, 0 }, { 200, 80 });
    auto& button = object.AddComponent<Button>(); // awake already, no graphic yet
    auto& image = object.AddComponent<Image>();
    PressAndHold(object);
    EXPECT_EQ(image.tint, button.colors.pressed);
    ReleaseOver(object);
    EXPECT_EQ(image.tint, button.colors.normal);
}

TEST_F(ButtonTest, ToggleGroupSwitchesOthersOffFirstAndKeepsItsLastOneOn)
{
    auto& groupObject = canvas->CreateChild("Tabs");
    groupObject.Rect().Stretch();
    auto& group = groupObject.AddComponent<ToggleGroup>();
    std::vector<std::string> events;
    std::vector<Toggle*> toggles;
    for (int i = 0; i < 3; ++i) {
        auto& toggle = Make<Toggle>(groupObject, "Tab" + std::to_string(i), { static_cast<float>(i - 1) * 250, 0 });
        auto& mark = toggle.Owner().CreateChild("Checkmark");
        toggle.graphic = &mark;
        toggle.SetGroup(&group);
        toggle.SetIsOnWithoutNotify(i == 0);
        toggle.onValueChanged.SubscribeForever([&events, i](bool on) { events.push_back(std::to_string(i) + (on ? "on" : "off")); });
        toggles.push_back(&toggle);
    }
    StepFrames(1);
    EXPECT_TRUE(toggles[0]->graphic->ActiveSelf());
    EXPECT_FALSE(toggles[1]->graphic->ActiveSelf());

    Tap(toggles[1]->Owner());
    EXPECT_THAT(events, ElementsAre("0off", "1on"));
    EXPECT_EQ(group.ActiveToggle(), toggles[1]);
    EXPECT_FALSE(toggles[0]->graphic->ActiveSelf());
    EXPECT_TRUE(toggles[1]->graphic->ActiveSelf());

    Tap(toggles[1]->Owner()); // the last one on stays on
    EXPECT_TRUE(toggles[1]->IsOn());
    EXPECT_EQ(events.size(), 2u);

    group.allowSwitchOff = true;
    Tap(toggles[1]->Owner());
    EXPECT_FALSE(group.AnyTogglesOn());
    EXPECT_THAT(events, ElementsAre("0off", "1on", "1off"));
}
