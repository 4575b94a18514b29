#include "engine/time/Scheduler.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "support/FrameFixture.h"

#include <gmock/gmock.h>

using namespace engine;

namespace {

class SchedulerTest : public testing_support::FrameFixture { };

class Owner : public Component { };

Routine Steps(std::vector<std::string>& log, World& world)
{
    log.push_back("begin");
    co_await WaitFrame();
    log.push_back("frame");
    co_await WaitSeconds(0.5f);
    log.push_back("seconds");
    bool flag = false;
    world.Timers().After(0.2f, [&flag] { flag = true; });
    co_await WaitUntil([&flag] { return flag; });
    log.push_back("until");
}

Routine Inner(std::vector<std::string>& log)
{
    log.push_back("inner-begin");
    co_await WaitSeconds(0.1f);
    log.push_back("inner-end");
}

Routine Outer(std::vector<std::string>& log)
{
    log.push_back("outer-begin");
    co_await Inner(log);
    log.push_back("outer-end");
}

} // namespace

TEST_F(SchedulerTest, DelayedCallFiresOnceOnTimeAndCancelIsIdempotent)
{
    int fired = 0;
    TaskId id = World().Timers().After(0.5f, [&] { ++fired; });
    Step(0.45);
    EXPECT_EQ(fired, 0);
    Step(0.1);
    EXPECT_EQ(fired, 1);
    Step(1);
    EXPECT_EQ(fired, 1);
    World().Timers().Cancel(id); // stale: nothing happens

    TaskId cancelled = World().Timers().After(0.1f, [&] { fired += 100; });
    World().Timers().Cancel(cancelled);
    World().Timers().Cancel(cancelled);
    Step(1);
    EXPECT_EQ(fired, 1);
}

TEST_F(SchedulerTest, AStaleIdNeverReachesTheCallThatReusesItsSlot)
{
    auto& timers = World().Timers();
    int fired = 0;
    TaskId const ran = timers.After(0.1f, [&] { ++fired; });
    Step(0.2);
    ASSERT_EQ(fired, 1);
    TaskId const cancelled = timers.After(0.1f, [&] { fired += 100; });
    timers.Cancel(cancelled);
    TaskId const reused = timers.After(0.1f, [&] { fired += 10; });
    ASSERT_EQ(reused.index, ran.index);
    ASSERT_EQ(cancelled.index, ran.index);

    EXPECT_FALSE(timers.IsPending(ran));
    EXPECT_FALSE(timers.IsPending(cancelled));
    EXPECT_TRUE(timers.IsPending(reused));
    timers.Cancel(ran);
    timers.Cancel(cancelled);
    Step(0.2);
    EXPECT_EQ(fired, 11);
}

TEST_F(SchedulerTest, RepeatingCallCancelledFromInsideItself)
{
    int ticks = 0;
    TaskId id {};
    id = World().Timers().Every(0.1f, [&] {
        if (++ticks == 3)
            World().Timers().Cancel(id);
    });
    Step(2);
    EXPECT_EQ(ticks, 3);
}

TEST_F(SchedulerTest, DelayedCallOfAnObjectInAnUnloadedSceneNeverFires)
{
    World().Scenes().Register("Other", [](Scene&) {});
    auto& object = World().CreateObject("ShortLived");
    int fired = 0;
    World().Timers().After(1.0f, [&] { ++fired; }, { &object });
    World().Scenes().LoadScene("Other");
    Step(2);
    EXPECT_EQ(fired, 0);
}

TEST_F(SchedulerTest, UnscaledCallRunsWhilePaused)
{
    int scaled = 0, unscaled = 0;
    World().Timers().After(0.2f, [&] { ++scaled; });
    World().Timers().After(0.2f, [&] { ++unscaled; }, { nullptr, true });
    World().GetTime().timeScale = 0;
    Step(1);
    EXPECT_EQ(scaled, 0);
    EXPECT_EQ(unscaled, 1);
}

TEST_F(SchedulerTest, RoutineWaitsFrameSecondsAndCondition)
{
    std::vector<std::string> log;
    auto& owner = World().CreateObject("Host").AddComponent<Owner>();
    World().Timers().StartRoutine(owner, Steps(log, World()));
    EXPECT_THAT(log, testing::ElementsAre("begin"));
    StepFrames(1);
    EXPECT_THAT(log, testing::ElementsAre("begin", "frame"));
    Step(0.45);
    EXPECT_EQ(log.size(), 2u);
    Step(0.1);
    EXPECT_EQ(log.back(), "seconds");
    Step(0.3);
    EXPECT_EQ(log.back(), "until");
}

TEST_F(SchedulerTest, NestedRoutineRunsInsideItsCaller)
{
    std::vector<std::string> log;
    World().Timers().StartRoutine(Outer(log));
    Step(0.3);
    EXPECT_THAT(log, testing::ElementsAre("outer-begin", "inner-begin", "inner-end", "outer-end"));
    EXPECT_EQ(World().Timers().PendingCount(), 0u);
}

TEST_F(SchedulerTest, DisablingTheOwnerStopsItsRoutines)
{
    std::vector<std::string> log;
    auto& host = World().CreateObject("Host");
    auto& owner = host.AddComponent<Owner>();
    World().Timers().StartRoutine(owner, Steps(log, World()));
    host.SetActive(false);
    Step(2);
    EXPECT_THAT(log, testing::ElementsAre("begin"));
    EXPECT_EQ(World().Timers().PendingCount(), 0u);
}
