/*
 * Runs the Animator through its cycle: clips hold tracks and events, a controller links them as
 * states with transitions, and the animator advances them with each frame, moving properties of
 * child objects and sending events to components beside it. Controllers are built in code or read
 * from JSON, where a fault must yield a message naming file and field. SetController alone enters
 * no state; the first frame does, while Play applies its pose immediately. Expected values follow
 * from 60 frames to the second.
 */
#include "engine/anim/Animator.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorController.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "support/FrameFixture.h"

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

using namespace engine;
using testing::ElementsAre;

namespace {

// Writes "tag:event" into a log that several recorders share, so one list shows the order between
// components as well as between events. The log is held by reference and must exist for as long as
// events can arrive.
class EventRecorder : public Component {
public:
    EventRecorder(std::vector<std::string>& log, std::string tag)
        : _log(log)
        , _tag(std::move(tag))
    {
    }
    std::function<void(std::string_view)> onEvent;
    void OnAnimationEvent(std::string_view name) override
    {
        // Logged before the callback runs, so an event that makes the animator switch states
        // stands ahead of the events that follow from it.
        _log.push_back(_tag + ":" + std::string(name));
        if (onEvent)
            onEvent(name);
    }

private:
    std::vector<std::string>& _log;
    std::string _tag;
};

// A symbol: the animator on "Symbol", an image on its child "Icon".
class AnimatorTest : public testing_support::FrameFixture {
protected:
    void SetUp() override
    {
        // The base goes first because the lines below already need its World.
        FrameFixture::SetUp();
        symbol = &World().CreateObject("Symbol");
        icon = &symbol->CreateChild("Icon").AddComponent<Image>();
        animator = &symbol->AddComponent<Animator>();
    }

    // A clip without tracks: it has a length and so gives a state its timing, but changes nothing
    // on the objects.
    static std::shared_ptr<AnimationClip const> Still(std::string name, float length, bool loop = true)
    {
        return AnimationClip::Build(std::move(name), length).Loop(loop).Done();
    }

    // Plain pointers to things the world owns. Once a test destroys the icon's object, icon must
    // no longer be used.
    GameObject* symbol = nullptr;
    Image* icon = nullptr;
    Animator* animator = nullptr;
    std::vector<std::string> events;
};

} // namespace

TEST_F(AnimatorTest, TransitionsOnBoolTriggerAndExitTimeAndTriggersWaitUntilUsed)
{
    auto controller = std::make_shared<AnimatorController>();
    controller->AddParameter("Win", ParameterType::Bool).AddParameter("Hit", ParameterType::Trigger);
    controller->AddState("Idle", Still("Idle", 1)).AddTransition("Win").WhenBool("Win", true);
    controller->AddState("Win", Still("Win", 1));
    // Exit time counts in clip lengths, not seconds: 1 means the end of this 0.5 s clip.
    controller->AddState("Burst", Still("Burst", 0.5f, false)).AddTransition("Idle").AtExitTime(1);
    controller->AddAnyStateTransition("Burst").WhenTrigger("Hit");
    animator->SetController(controller);
    // Setting a controller does not enter a state yet. The next frame enters Idle, the state added
    // first.
    EXPECT_EQ(animator->CurrentState(), "");
    StepFrames(1);
    EXPECT_TRUE(animator->IsInState("Idle"));

    animator->SetBool("Win", true);
    StepFrames(1);
    EXPECT_EQ(animator->CurrentState(), "Win");
    animator->SetBool("Win", false); // no way back from Win but the trigger
    StepFrames(5);
    EXPECT_EQ(animator->CurrentState(), "Win");

    animator->SetTrigger("Hit");
    StepFrames(1);
    EXPECT_EQ(animator->CurrentState(), "Burst");
    animator->SetTrigger("Hit"); // Burst cannot enter itself: the trigger waits
    // Together with the step after it this brackets the end of the clip: Burst still plays at 0.45
    // s and has passed its 0.5 s end at 0.55 s.
    Step(0.45);
    EXPECT_EQ(animator->CurrentState(), "Burst");
    Step(0.1);
    // Exit time brought it back to Idle, and the waiting trigger sent it off again at once.
    EXPECT_EQ(animator->CurrentState(), "Burst");
    // Outlasts the second Burst. No trigger is waiting this time, so Idle remains.
    Step(0.55);
    EXPECT_EQ(animator->CurrentState(), "Idle");
    StepFrames(3);
    EXPECT_EQ(animator->CurrentState(), "Idle"); // both triggers used up
}

TEST_F(AnimatorTest, SpeedParameterFloatConditionAndUnscaledTime)
{
    auto spin = AnimationClip::Build("Spin", 1).Loop().Track("Icon", AnimProperty::Rotation).Key(0, 0).Key(1, 360).Done();
    auto controller = std::make_shared<AnimatorController>();
    controller->AddParameter("SpinSpeed", ParameterType::Float, 1);
    // One parameter sets the playing speed and also ends the state: below 0.1 the animator leaves
    // for Stop.
    controller->AddState("Spin", spin).SetSpeedParameter("SpinSpeed").AddTransition("Stop").WhenLess("SpinSpeed", 0.1f);
    controller->AddState("Stop", Still("Stop", 1));
    animator->SetController(controller);
    auto& rotation = icon->Rect().localRotation;

    animator->SetFloat("SpinSpeed", 2);
    StepFrames(15); // a quarter second at double speed
    // 0.25 s at speed 2 is half of the one-second turn, so 180 degrees.
    EXPECT_NEAR(rotation, 180, 1e-2f);
    World().GetTime().timeScale = 0;
    StepFrames(15);
    EXPECT_NEAR(rotation, 180, 1e-2f); // game time stopped, and so did it
    animator->ignoreTimeScale = true;
    StepFrames(10);
    // Ten frames are a sixth of a second; at speed 2 that is a third of a turn, so 180 + 120 =
    // 300. The angle continues from where it stopped, with nothing caught up for the frozen
    // frames.
    EXPECT_NEAR(rotation, 300, 1e-2f);
    animator->SetFloat("SpinSpeed", 0.05f);
    StepFrames(1);
    EXPECT_EQ(animator->CurrentState(), "Stop");
}

TEST_F(AnimatorTest, EventsReachEveryComponentOnEachLoopInOrder)
{
    symbol->AddComponent<EventRecorder>(events, "a");
    auto& b = symbol->AddComponent<EventRecorder>(events, "b");
    icon->Owner().AddComponent<EventRecorder>(events, "child"); // not on the animator's object: hears nothing
    auto loop = AnimationClip::Build("Loop", 1).Loop().Event(0, "start").Event(0.5f, "middle").Done();
    auto controller = std::make_shared<AnimatorController>();
    controller->AddState("Loop", loop);
    controller->AddState("Other", AnimationClip::Build("Other", 1).Event(0, "other").Done());
    animator->SetController(controller);
    // 1.6 s passes the event times 0, 0.5, 1 and 1.5, so each event comes twice, and both
    // recorders hear one event before the next is sent.
    Step(1.6);
    EXPECT_THAT(events, ElementsAre("a:start", "b:start", "a:middle", "b:middle", "a:start", "b:start", "a:middle", "b:middle"));

    // A listener that plays another state stops the rest of the old state's events.
    events.clear();
    b.onEvent = [&](std::string_view name) {
        // The name check matters: the handler also hears "other", and without the check it would
        // start that state again from its own first event.
        if (name == "start")
            animator->Play("Other");
    };
    // Moves from 1.6 s to 2.1 s, across the loop start at 2 s where "start" fires and b switches
    // to Other.
    Step(0.5);
    EXPECT_THAT(events, ElementsAre("a:start", "b:start", "a:other", "b:other"));
}

TEST_F(AnimatorTest, TracksDrivePropertiesWithEasesHoldsGroupsAndSpriteFrames)
{
    // The sprites are registered first so that the frame names in the clip can be found.
    for (char const* name : { "coin_0", "coin_1", "coin_2" })
        World().Sprites().Add({ name, "", { 32, 32 }, {}, false });
    auto& badge = symbol->CreateChild("Badge");
    auto& group = badge.AddComponent<CanvasGroup>();
    auto& badgeImage = badge.AddComponent<Image>();
    // Each Key or HoldKey belongs to the Track named last before it. The three frames divide the
    // one-second clip into thirds, changing at about 0.33 and 0.67.
    auto show = AnimationClip::Build("Show", 1)
                    .Track("Icon", AnimProperty::ScaleX)
                    .Key(0, 0, Ease::OutCubic)
                    .Key(1, 2)
                    .Track("Icon", AnimProperty::Color)
                    .Key(0, Color::Rgb(0xFF0000))
                    .Key(1, Color::Rgb(0x0000FF))
                    .Track("Badge", AnimProperty::Alpha)
                    .Key(0, 0)
                    .Key(1, 1)
                    .Track("Badge", AnimProperty::Active)
                    .HoldKey(0, 1)
                    .HoldKey(0.75f, 0)
                    .Track("Badge", AnimProperty::AnchoredY)
                    .HoldKey(0, 5)
                    .Key(0.5f, 10)
                    .Key(1, 20)
                    .Frames("Icon", { "coin_0", "coin_1", "coin_2" }, 3)
                    .Done();
    auto controller = std::make_shared<AnimatorController>();
    controller->AddState("Show", show);
    animator->SetController(controller);

    animator->Play("Show", 0.5f);                              // shows the pose at once
    // The ease given on a key shapes the stretch that starts there: out-cubic at 0.5 is 1 - 0.5^3
    // = 0.875, and the scale runs from 0 to 2, so 1.75.
    EXPECT_NEAR(icon->Rect().localScale.x, 2 * 0.875f, 1e-4f); // out-cubic at half time
    EXPECT_NEAR(icon->color.r, 0.5f, 1e-4f);
    EXPECT_NEAR(icon->color.b, 0.5f, 1e-4f);
    EXPECT_NEAR(group.alpha, 0.5f, 1e-4f); // the group, not the image under it
    // With a CanvasGroup on the object the Alpha track drives the group and leaves the image's own
    // alpha at 1.
    EXPECT_FLOAT_EQ(badgeImage.color.a, 1);
    EXPECT_TRUE(badge.ActiveSelf());
    EXPECT_FLOAT_EQ(badge.Rect().anchoredPosition.y, 10);
    EXPECT_EQ(icon->sprite->name, "coin_1");

    animator->Play("Show", 0.25f);
    // Interpolating from 5 to 10 would give 7.5 here; the hold key keeps 5 until the key at 0.5.
    EXPECT_FLOAT_EQ(badge.Rect().anchoredPosition.y, 5); // held until the next key
    EXPECT_EQ(icon->sprite->name, "coin_0");
    animator->Play("Show", 0.8f);
    // The hold key at 0.75 switched the badge off, and 0.8 lies beyond it.
    EXPECT_FALSE(badge.ActiveSelf());
    EXPECT_EQ(icon->sprite->name, "coin_2");
}

TEST_F(AnimatorTest, MissingAndDestroyedTargetsAreSkipped)
{
    auto clip = AnimationClip::Build("Wobble", 1)
                    .Loop()
                    .Track("Ghost", AnimProperty::Rotation)
                    .Key(0, 0)
                    .Key(1, 90)
                    .Track("Icon", AnimProperty::Rotation)
                    .Key(0, 0)
                    .Key(1, 90)
                    .Done();
    auto controller = std::make_shared<AnimatorController>();
    controller->AddState("Wobble", clip);
    animator->SetController(controller);
    StepFrames(30);
    EXPECT_TRUE(LogContains("Animator on Symbol: clip 'Wobble' animates 'Ghost', which is not there"));
    // The missing Ghost costs a log line but not the other track: 30 frames are half the clip, so
    // 45 of 90 degrees.
    EXPECT_NEAR(icon->Rect().localRotation, 45, 1e-2f);
    // The Icon track has already been playing on this object, so the animator must notice that its
    // target is gone. The later check goes through symbol because icon no longer points to
    // anything.
    World().Destroy(&icon->Owner());
    StepFrames(30);
    EXPECT_EQ(symbol->ChildCount(), 0u);
}

TEST_F(AnimatorTest, ControllerFromJsonRuns)
{
    auto json = nlohmann::json::parse(R"({
        "parameters": [ { "name": "Win", "type": "bool" }, { "name": "Speed", "type": "float", "default": 0.5 } ],
        "clips": {
            "Idle": { "loop": true, "tracks": [ { "path": "Icon", "property": "scaleY",
                "keys": [ { "t": 0, "v": 1 }, { "t": 2, "v": 3, "ease": "linear" } ] } ] },
            "Win": { "length": 1, "events": [ { "t": 0, "name": "ding" } ],
                "tracks": [ { "path": "Icon", "property": "color", "keys": [ { "t": 0, "v": "#00FF0080" } ] } ] }
        },
        "defaultState": "Idle",
        "states": [
            { "name": "Idle", "clip": "Idle", "speedParameter": "Speed",
              "transitions": [ { "to": "Win", "conditions": [ { "parameter": "Win", "mode": "if" } ] } ] },
            { "name": "Win", "clip": "Win", "transitions": [ { "to": "Idle", "exitTime": 1 } ] }
        ]
    })");
    auto controller = AnimatorController::FromJson(json, "data/anim/symbol.json");
    // Asserted before the result is dereferenced, and the message shows which field was refused.
    ASSERT_TRUE(controller.IsOk()) << controller.GetError().message;
    symbol->AddComponent<EventRecorder>(events, "s");
    animator->SetController(*controller);
    Step(1.0);
    // One second at speed 0.5 is 0.5 s of a 2 s ramp from 1 to 3, so 1.5. A single frame adds
    // about 0.008, and the tolerance covers two.
    EXPECT_NEAR(icon->Rect().localScale.y, 1.5f, 0.02f); // half speed: a quarter of the way
    animator->SetBool("Win", true);
    // Two frames suffice to take the transition and to send the event that Win has at time 0.
    StepFrames(2);
    EXPECT_EQ(animator->CurrentState(), "Win");
    EXPECT_THAT(events, ElementsAre("s:ding"));
    EXPECT_NEAR(icon->color.g, 1, 1e-4f);
    // The last two hex digits of the colour are alpha: 80 is 128 of 255.
    EXPECT_NEAR(icon->color.a, 128.0f / 255.0f, 1e-4f);
}

struct BadJsonCase {
    // Becomes part of the test's name, so it must be unique and limited to letters, digits and
    // underscores.
    char const* name;
    char const* json;
    char const* error;
};

// Reading JSON needs no world or frames, so this suite does without the frame fixture.
class AnimatorJsonErrorTest : public testing::TestWithParam<BadJsonCase> { };

TEST_P(AnimatorJsonErrorTest, NamesTheFileAndTheField)
{
    auto const& c = GetParam();
    // nlohmann's parse throws on malformed text, so each case has to be valid JSON whose content
    // the controller refuses.
    auto result = AnimatorController::FromJson(nlohmann::json::parse(c.json), "anim.json");
    ASSERT_TRUE(result.IsError());
    EXPECT_EQ(result.GetError().message, c.error);
}

// Messages are compared in full, so rewording one or adding an ease means updating its case. The
// cases with a faulty clip have no states and still expect the clip's error, so clips must be
// checked before the absence of states is reported. 1e39 is a valid double but exceeds the largest
// float, about 3.4e38.
INSTANTIATE_TEST_SUITE_P(Faults, AnimatorJsonErrorTest,
    testing::Values(BadJsonCase { "unknown_target",
                        R"({"clips":{"A":{"length":1}},"states":[{"name":"A","clip":"A","transitions":[{"to":"B","exitTime":1}]}]})",
                        "anim.json: states[0].transitions[0].to: no state 'B'" },
        BadJsonCase { "mode_against_type",
            R"({"parameters":[{"name":"Win","type":"bool"}],"clips":{"A":{"length":1}},
                "states":[{"name":"A","clip":"A","transitions":[{"to":"A","conditions":[{"parameter":"Win","mode":"greater","threshold":1}]}]}]})",
            "anim.json: states[0].transitions[0].conditions[0].mode: does not fit the type of parameter 'Win'" },
        BadJsonCase { "unknown_property", R"({"clips":{"A":{"tracks":[{"path":"x","property":"size","keys":[{"t":0,"v":1}]}]}}})",
            "anim.json: clips.A.tracks[0].property: unknown property 'size'" },
        BadJsonCase { "unknown_ease", R"({"clips":{"A":{"tracks":[{"property":"alpha","keys":[{"t":0,"v":1,"ease":"wobbly"}]}]}}})",
            "anim.json: clips.A.tracks[0].keys[0].ease: 'wobbly' is not one of linear, inSine, outSine, inOutSine, inQuad, outQuad, "
            "inOutQuad, inCubic, outCubic, inOutCubic, inBack, outBack, inOutBack, outBounce, outElastic" },
        BadJsonCase { "bad_colour", R"({"clips":{"A":{"tracks":[{"property":"color","keys":[{"t":0,"v":"red"}]}]}}})",
            "anim.json: clips.A.tracks[0].keys[0].v: 'red' is not a colour \"#RRGGBB\" or \"#RRGGBBAA\"" },
        BadJsonCase { "endless_key", R"({"clips":{"A":{"tracks":[{"property":"alpha","keys":[{"t":1e39,"v":1}]}]}}})",
            "anim.json: clips.A.tracks[0].keys[0].t: 1e+39 is beyond the float range" },
        BadJsonCase { "missing_clip", R"({"states":[{"name":"A","clip":"Nope"}]})", "anim.json: states[0].clip: no clip 'Nope'" },
        BadJsonCase { "transition_that_never_fires",
            R"({"clips":{"A":{"length":1}},"states":[{"name":"A","clip":"A","transitions":[{"to":"A"}]}]})",
            "anim.json: states[0].transitions[0]: needs a condition or an exit time" },
        BadJsonCase { "no_states", R"({"clips":{}})", "anim.json: states: none" }),
    [](auto const& test) { return std::string(test.param.name); });
