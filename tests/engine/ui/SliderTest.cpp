#include "engine/ui/Slider.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiTestSupport.h"

#include <gmock/gmock.h>

using namespace engine;
using testing::ElementsAre;

namespace {

// A 200×40 slider centred on the screen (x 540..740): a fill area and a slide area stretched
// over it, a fill and a 20×40 handle.
class SliderTest : public ui_test::UiFixture {
protected:
    Slider& MakeSlider(SliderDirection direction = SliderDirection::LeftToRight, Vec2 size = { 200, 40 })
    {
        auto& object = canvas->CreateChild("Volume");
        object.Rect().Set({ 0, 0 }, size);
        object.AddComponent<Image>();
        auto& fillArea = object.CreateChild("Fill Area");
        fillArea.Rect().Stretch();
        auto& fill = fillArea.CreateChild("Fill");
        fill.Rect().Stretch();
        fill.AddComponent<Image>();
        auto& slideArea = object.CreateChild("Handle Slide Area");
        slideArea.Rect().Stretch();
        auto& handle = slideArea.CreateChild("Handle");
        handle.Rect().sizeDelta = { 20, 20 };
        handle.AddComponent<Image>();
        auto& slider = object.AddComponent<Slider>();
        slider.direction = direction;
        slider.fillRect = &fill;
        slider.handleRect = &handle;
        slider.onValueChanged.SubscribeForever([this](float v) { values.push_back(v); });
        return slider;
    }

    void Pointer(Input::PointerAction action, Vec2 at, int frames = 1)
    {
        World().GetInput().QueuePointer(action, at);
        StepFrames(frames);
    }

    std::vector<float> values;
};

} // namespace

TEST_F(SliderTest, PressSetsTheValueAndDraggingFollowsWithWholeNumbers)
{
    auto& slider = MakeSlider();
    slider.SetRange(0, 10);
    slider.SetWholeNumbers(true);
    StepFrames(1);

    Pointer(Input::PointerAction::Down, { 540 + 150, 360 }); // three quarters along: 7.5 rounds up
    EXPECT_FLOAT_EQ(slider.Value(), 8);
    EXPECT_FLOAT_EQ(slider.fillRect->Rect().anchorMax.x, 0.8f);
    EXPECT_FLOAT_EQ(slider.handleRect->Rect().anchorMin.x, 0.8f);
    EXPECT_FLOAT_EQ(slider.handleRect->Rect().anchorMax.x, 0.8f);
    Pointer(Input::PointerAction::Move, { 540 + 102, 360 }); // 5.1 → 5
    Pointer(Input::PointerAction::Move, { 540 + 98, 360 });  // 4.9 → 5: no change, no event
    Pointer(Input::PointerAction::Move, { 900, 360 });       // past the end
    Pointer(Input::PointerAction::Up, { 900, 360 });
    EXPECT_THAT(values, ElementsAre(8, 5, 10));

    slider.SetRange(0, 4); // the value follows into the new range
    EXPECT_FLOAT_EQ(slider.Value(), 4);
    EXPECT_FLOAT_EQ(values.back(), 4);
}

TEST_F(SliderTest, GrabbingTheHandleDoesNotJumpIt)
{
    auto& slider = MakeSlider();
    slider.SetValueWithoutNotify(0.5f);
    StepFrames(1);
    Pointer(Input::PointerAction::Down, { 640 + 6, 360 }); // on the handle, right of its centre
    EXPECT_FLOAT_EQ(slider.Value(), 0.5f);
    Pointer(Input::PointerAction::Move, { 640 + 6 + 40, 360 });
    EXPECT_NEAR(slider.Value(), 0.7f, 1e-5f);
    Pointer(Input::PointerAction::Up, { 640 + 46, 360 });
    EXPECT_EQ(values.size(), 1u);
}

struct DirectionCase {
    SliderDirection direction;
    Vec2 press;
    float normalized;
};

class SliderDirectionTest : public SliderTest, public testing::WithParamInterface<DirectionCase> { };

TEST_P(SliderDirectionTest, PressMapsAlongItsDirection)
{
    auto const& c = GetParam();
    bool const vertical = c.direction == SliderDirection::BottomToTop || c.direction == SliderDirection::TopToBottom;
    auto& slider = MakeSlider(c.direction, vertical ? Vec2 { 40, 200 } : Vec2 { 200, 40 });
    StepFrames(1);
    Pointer(Input::PointerAction::Down, c.press);
    Pointer(Input::PointerAction::Up, c.press);
    EXPECT_NEAR(slider.NormalizedValue(), c.normalized, 1e-5f);
    // The fill covers the part between its origin and the value.
    auto const& fill = slider.fillRect->Rect();
    float const lo = vertical ? fill.anchorMin.y : fill.anchorMin.x;
    float const hi = vertical ? fill.anchorMax.y : fill.anchorMax.x;
    EXPECT_NEAR(hi - lo, c.normalized, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Directions, SliderDirectionTest,
    testing::Values(DirectionCase { SliderDirection::LeftToRight, { 590, 360 }, 0.25f },
        DirectionCase { SliderDirection::RightToLeft, { 590, 360 }, 0.75f },
        DirectionCase { SliderDirection::BottomToTop, { 640, 310 }, 0.25f },
        DirectionCase { SliderDirection::TopToBottom, { 640, 310 }, 0.75f }));
