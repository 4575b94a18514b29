#include "engine/tween/Tweener.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "support/FrameFixture.h"

#include <gmock/gmock.h>

using namespace engine;

namespace {
class TweenerTest : public testing_support::FrameFixture { };
}

TEST_F(TweenerTest, ValueTweenReachesTargetAndCompletesOnce)
{
    float seen = -1;
    int completions = 0;
    World().Tweens().Value(0.0f, 10.0f, 1.0f, [&](float v) { seen = v; }).SetEase(Ease::Linear).OnComplete([&] { ++completions; });
    Step(0.5);
    EXPECT_NEAR(seen, 5.0f, 0.2f);
    Step(0.6);
    EXPECT_FLOAT_EQ(seen, 10.0f);
    Step(1.0);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenerTest, CancelNeverRunsCompletionAndIsSafeWithZeroStaleAndSelf)
{
    int completions = 0;
    TweenId id = World().Tweens().Value(0.0f, 1.0f, 1.0f, [](float) {}).OnComplete([&] { ++completions; });
    Step(0.2);
    World().Tweens().Cancel(id);
    World().Tweens().Cancel(id);
    World().Tweens().Cancel(TweenId {});
    Step(2);
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(World().Tweens().IsActive(id));

    // A stale id must not cancel whatever reuses the slot.
    TweenId reuse = World().Tweens().Value(0.0f, 1.0f, 0.5f, [](float) {}).OnComplete([&] { ++completions; });
    World().Tweens().Cancel(id);
    Step(1);
    EXPECT_EQ(completions, 1);

    // Cancelling itself from its own step callback ends it quietly.
    TweenId self {};
    int steps = 0;
    self = World()
               .Tweens()
               .Value(0.0f, 1.0f, 1.0f, [&](float) {})
               .OnUpdate([&] {
                   ++steps;
                   World().Tweens().Cancel(self);
               })
               .OnComplete([&] { ++completions; });
    Step(1.5);
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(completions, 1);
    (void)reuse;
}

TEST_F(TweenerTest, IgnoreTimeScaleRunsWhilePausedOthersWait)
{
    float scaled = 0, unscaled = 0;
    World().Tweens().Value(0.0f, 1.0f, 1.0f, [&](float v) { scaled = v; }).SetEase(Ease::Linear);
    World().Tweens().Value(0.0f, 1.0f, 1.0f, [&](float v) { unscaled = v; }).SetEase(Ease::Linear).SetIgnoreTimeScale();
    World().GetTime().timeScale = 0;
    Step(1.1);
    EXPECT_FLOAT_EQ(unscaled, 1.0f);
    EXPECT_FLOAT_EQ(scaled, 0.0f);
    World().GetTime().timeScale = 1;
    Step(1.1);
    EXPECT_FLOAT_EQ(scaled, 1.0f);
}

TEST_F(TweenerTest, TweenOnDestroyedTargetEndsSilently)
{
    auto& object = World().CreateObject("Target");
    int completions = 0;
    World().Tweens().MoveX(object, 100, 1.0f).OnComplete([&] { ++completions; });
    Step(0.3);
    World().Destroy(&object);
    Step(1.5);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(World().Tweens().ActiveCount(), 0u);
}

TEST_F(TweenerTest, CancelAllByTargetAndByStringId)
{
    auto& a = World().CreateObject("A");
    auto& b = World().CreateObject("B");
    World().Tweens().Scale(a, 2.0f, 1.0f);
    World().Tweens().Rotate(a, 90, 1.0f);
    World().Tweens().Scale(b, 2.0f, 1.0f).SetId("pulse");
    World().Tweens().CancelAll(&a);
    EXPECT_EQ(World().Tweens().ActiveCount(), 1u);
    World().Tweens().Cancel(std::string_view("pulse"));
    EXPECT_EQ(World().Tweens().ActiveCount(), 0u);
}

TEST_F(TweenerTest, DelayYoyoLoopsReturnToStart)
{
    auto& object = World().CreateObject("Bob");
    object.Rect().SetLocalPosition({ 0, 0 });
    int completions = 0;
    World().Tweens().MoveY(object, 50, 0.5f).SetEase(Ease::Linear).SetDelay(0.25f).SetLoops(2, LoopType::Yoyo).OnComplete([&] {
        ++completions;
    });
    Step(0.2);
    EXPECT_FLOAT_EQ(object.Rect().LocalPosition().y, 0);
    Step(0.55);
    EXPECT_NEAR(object.Rect().LocalPosition().y, 50, 2);
    Step(0.6);
    EXPECT_NEAR(object.Rect().LocalPosition().y, 0, 0.01);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenerTest, SequenceRunsStepsInOrderWithJoinIntervalAndCallbacks)
{
    auto& object = World().CreateObject("Seq");
    std::vector<std::string> order;
    auto& tweens = World().Tweens();
    auto seq = tweens.Sequence();
    seq.Append(tweens.MoveX(object, 10, 0.5f).OnComplete([&] { order.push_back("move"); }))
        .Join(tweens.Scale(object, 2.0f, 0.5f).OnComplete([&] { order.push_back("scale"); }))
        .AppendInterval(0.5f)
        .AppendCallback([&] { order.push_back("callback"); })
        .Append(tweens.Rotate(object, 45, 0.25f).OnComplete([&] { order.push_back("rotate"); }));
    seq.OnComplete([&] { order.push_back("done"); });
    Step(0.6);
    EXPECT_THAT(order, testing::ElementsAre("move", "scale"));
    Step(0.45);
    EXPECT_THAT(order, testing::ElementsAre("move", "scale", "callback"));
    Step(0.4);
    EXPECT_THAT(order, testing::ElementsAre("move", "scale", "callback", "rotate", "done"));
    EXPECT_FLOAT_EQ(object.Rect().localRotation, 45);
}

TEST_F(TweenerTest, CompleteJumpsToEndAndCallsBackOnce)
{
    float v = 0;
    int completions = 0;
    TweenId id = World().Tweens().Value(0.0f, 3.0f, 10.0f, [&](float x) { v = x; }).OnComplete([&] { ++completions; });
    World().Tweens().Complete(id);
    World().Tweens().Complete(id);
    EXPECT_FLOAT_EQ(v, 3.0f);
    EXPECT_EQ(completions, 1);
}

struct EaseCase {
    Ease ease;
    float at;
    float expected;
};

class EaseTest : public testing::TestWithParam<EaseCase> { };

TEST_P(EaseTest, KnownPoints)
{
    auto const& c = GetParam();
    EXPECT_NEAR(Evaluate(c.ease, c.at), c.expected, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Eases, EaseTest,
    testing::Values(EaseCase { Ease::InOutSine, 0.5f, 0.5f }, EaseCase { Ease::InOutSine, 0.25f, 0.1464f },
        EaseCase { Ease::OutCubic, 0.5f, 0.875f }, EaseCase { Ease::InOutCubic, 0.25f, 0.0625f },
        EaseCase { Ease::OutBack, 0.6f, 1.0994f }, // overshoots before settling
        EaseCase { Ease::InBack, 0.3f, -0.0802f }, // dips below the start first
        EaseCase { Ease::OutBack, 1.0f, 1.0f }, EaseCase { Ease::InBack, 0.0f, 0.0f }));

TEST(PunchTest, PunchReturnsToRestAndOvershootsInBetween)
{
    EXPECT_FLOAT_EQ(PunchFactor(0, 10, 1), 0);
    EXPECT_FLOAT_EQ(PunchFactor(1, 10, 1), 0);
    float peak = 0;
    for (float t = 0; t < 1; t += 0.01f)
        peak = std::max(peak, PunchFactor(t, 10, 1));
    EXPECT_GT(peak, 0.8f);
}
