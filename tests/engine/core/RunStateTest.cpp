#include "engine/core/RunState.h"
#include "engine/core/Probes.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Service.h"
#include "engine/scene/World.h"

#include <gtest/gtest.h>

#include <thread>

using namespace engine;

namespace {

struct Counter {
    int value = 0;
};

class DemoService : public Component, public Service<DemoService> {
protected:
    void Awake() override { (void)ClaimInstance(this); }
};

} // namespace

TEST(RunStateTest, ANewWorldStartsWithoutTheLastOnesServicesProbesSlotsOrObjects)
{
    Handle<GameObject> kept;
    Probes::Token outlives;
    {
        World first;
        kept = Handle<GameObject>(&first.CreateObject("Kept"));
        first.CreateObject("Services").AddComponent<DemoService>();
        ASSERT_NE(DemoService::Instance(), nullptr);
        RunState::Current().Get<Counter>().value = 7;
        EXPECT_EQ(&RunState::Current(), &first.State());
        outlives = Probes::Register("answer", [] { return nlohmann::json(42); });
        EXPECT_EQ(Probes::Read("answer"), 42);
    }
    EXPECT_EQ(DemoService::Instance(), nullptr); // the thread's own state, outside any world

    World second;
    EXPECT_EQ(DemoService::Instance(), nullptr);
    EXPECT_EQ(RunState::Current().Get<Counter>().value, 0);
    EXPECT_FALSE(Probes::Has("answer"));
    // The first object of the new world takes the same slot; the old id must not name it.
    auto& fresh = second.CreateObject("Fresh");
    EXPECT_EQ(Handle<GameObject>(&fresh).Id().index, kept.Id().index);
    EXPECT_EQ(kept.Get(), nullptr);
    // A token whose world is gone does nothing, even with a probe of its name registered now.
    auto now = Probes::Register("answer", [] { return nlohmann::json(1); });
    outlives.Reset();
    EXPECT_EQ(Probes::Read("answer"), 1);
}

TEST(RunStateTest, WorldsOnOtherThreadsHaveServicesOfTheirOwn)
{
    World world;
    world.CreateObject("Services").AddComponent<DemoService>();
    DemoService* const mine = DemoService::Instance();
    ASSERT_NE(mine, nullptr);

    DemoService* seenBefore = mine;
    DemoService* seenAfter = nullptr;
    std::thread other([&] {
        seenBefore = DemoService::Instance();
        World theirs;
        theirs.CreateObject("Services").AddComponent<DemoService>();
        seenAfter = DemoService::Instance();
    });
    other.join();
    EXPECT_EQ(seenBefore, nullptr);
    EXPECT_NE(seenAfter, nullptr);
    EXPECT_NE(seenAfter, mine);
    EXPECT_EQ(DemoService::Instance(), mine);
}

TEST(ProbesTest, ATokenRemovesOnlyItsOwnProbe)
{
    World world;
    auto older = Probes::Register("scene", [] { return nlohmann::json("old"); });
    auto newer = Probes::Register("scene", [] { return nlohmann::json("new"); });
    older.Reset();
    EXPECT_EQ(Probes::Read("scene"), "new");

    Probes::Token moved = std::move(newer);
    newer.Reset(); // what was moved away is no longer its to remove
    EXPECT_EQ(Probes::Read("scene"), "new");
    {
        Probes::Token replaced = Probes::Register("other", [] { return nlohmann::json(0); });
        replaced = std::move(moved); // drops "other", takes over "scene"
        EXPECT_FALSE(Probes::Has("other"));
        EXPECT_EQ(Probes::Read("scene"), "new");
    }
    EXPECT_FALSE(Probes::Has("scene"));
}
