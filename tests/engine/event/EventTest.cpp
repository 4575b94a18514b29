#include "engine/event/Event.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

#include <gmock/gmock.h>

using namespace engine;
using testing::ElementsAre;

TEST(EventTest, ListenersRunInOrderAndMayRemoveThemselvesOrOthersDuringDispatch)
{
    Event<int> event;
    std::vector<std::string> calls;
    Subscription a, b, c;
    a = event.Subscribe([&](int v) {
        calls.push_back("a" + std::to_string(v));
        a.Reset();
    });
    b = event.Subscribe([&](int v) {
        calls.push_back("b" + std::to_string(v));
        c.Reset();
    });
    c = event.Subscribe([&](int v) { calls.push_back("c" + std::to_string(v)); });
    event.Invoke(1);
    event.Invoke(2);
    EXPECT_THAT(calls, ElementsAre("a1", "b1", "b2"));
    EXPECT_EQ(event.ListenerCount(), 1u);
}

TEST(EventTest, ListenerAddedDuringDispatchFirstRunsNextTime)
{
    Event<> event;
    int late = 0;
    std::vector<Subscription> keep;
    keep.push_back(event.Subscribe([&] { keep.push_back(event.Subscribe([&] { ++late; })); }));
    event.Invoke();
    EXPECT_EQ(late, 0);
    event.Invoke();
    EXPECT_EQ(late, 1);
}

TEST(EventTest, SubscriptionGoingOutOfScopeUnsubscribesAndOutlivingTheEventIsSafe)
{
    int calls = 0;
    auto event = std::make_unique<Event<>>();
    {
        auto scoped = event->Subscribe([&] { ++calls; });
        event->Invoke();
    }
    event->Invoke();
    EXPECT_EQ(calls, 1);
    auto dangling = event->Subscribe([&] { ++calls; });
    event.reset();
    dangling.Reset(); // the event is gone: nothing to do, nothing to crash
    EXPECT_FALSE(dangling.IsActive());
}

TEST(EventTest, ListenerOfDeadObjectIsSkipped)
{
    World world;
    Event<> event;
    int calls = 0;
    auto& owner = world.CreateObject("Owner");
    event.SubscribeForever([&] { ++calls; }, &owner);
    event.Invoke();
    world.Destroy(&owner);
    world.Step(0.016);
    event.Invoke();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(event.ListenerCount(), 0u);
}

TEST(EventTest, ThrowingListenerIsLoggedAndOthersStillRun)
{
    Event<> event;
    int after = 0;
    auto s1 = event.Subscribe([] { throw std::runtime_error("bad listener"); });
    auto s2 = event.Subscribe([&] { ++after; });
    std::vector<std::string> lines;
    Log::SetThreadSink([&](LogLevel, std::string_view text) { lines.emplace_back(text); });
    event.Invoke();
    Log::SetThreadSink(nullptr);
    EXPECT_EQ(after, 1);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("bad listener"), std::string::npos);
}
