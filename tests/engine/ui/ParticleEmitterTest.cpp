#include "engine/ui/ParticleEmitter.h"
#include "backends/headless/HeadlessBackend.h"
#include "engine/ui/UiTestSupport.h"

using namespace engine;

namespace {

// One run of a busy emitter in a world of its own: the vertices it draws after a second.
std::vector<Vertex> RunEmitter(uint64_t worldSeed, uint64_t* nextWorldDraw = nullptr)
{
    WorldConfig config;
    config.seed = worldSeed;
    World world(config);
    backends::HeadlessBackend backend(world);
    auto& object = world.CreateObject("Sparks");
    auto& emitter = object.AddComponent<ParticleEmitter>();
    emitter.burstCount = 20;
    emitter.rate = 60;
    emitter.lifetime = { 0.5f, 2 };
    emitter.speed = { 50, 200 };
    emitter.spread = 120;
    emitter.spawnRadius = 30;
    emitter.gravity = { 0, -300 };
    emitter.startSize = { 8, 24 };
    emitter.rotationSpeed = { -90, 90 };
    backend.Frames(60);
    if (nextWorldDraw)
        *nextWorldDraw = world.Rng().NextU64();
    auto const& list = backend.LastDrawList();
    for (auto const& command : list.commands)
        if (command.source == emitter.Id())
            return { list.vertices.begin() + command.firstVertex, list.vertices.begin() + command.firstVertex + command.vertexCount };
    return {};
}

bool SameVertices(std::vector<Vertex> const& a, std::vector<Vertex> const& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!(a[i].position == b[i].position) || !(a[i].color == b[i].color))
            return false;
    return true;
}

class ParticleEmitterTest : public ui_test::UiFixture {
protected:
    ParticleEmitter& MakeEmitter(Vec2 at = { 0, 0 })
    {
        auto& object = canvas->CreateChild("Effect");
        object.Rect().Set(at, { 10, 10 });
        auto& emitter = object.AddComponent<ParticleEmitter>();
        emitter.playOnAwake = false;
        emitter.rate = 0;
        return emitter;
    }
};

} // namespace

TEST(ParticleDeterminismTest, SameWorldSeedSameParticlesAndOnlyOneDrawFromTheWorld)
{
    uint64_t nextA = 0;
    auto const a = RunEmitter(1234, &nextA);
    ASSERT_GT(a.size(), 6u * 50);
    EXPECT_TRUE(SameVertices(a, RunEmitter(1234)));
    EXPECT_FALSE(SameVertices(a, RunEmitter(99)));
    // A hundred particles later the world's sequence has moved on by exactly one draw.
    Random reference(1234);
    reference.NextU64();
    EXPECT_EQ(nextA, reference.NextU64());
}

TEST_F(ParticleEmitterTest, BurstThenRateForTheDurationThenCompletionOnceTheLastOneDies)
{
    auto& emitter = MakeEmitter();
    emitter.burstCount = 5;
    emitter.rate = 30;
    emitter.duration = 1;
    emitter.lifetime = { 3, 3 };
    int completions = 0;
    emitter.onComplete = [&] { ++completions; };
    emitter.Play();
    EXPECT_EQ(emitter.ParticleCount(), 5u);
    Step(1.5);
    EXPECT_EQ(emitter.ParticleCount(), 35u);
    EXPECT_FALSE(emitter.IsEmitting());
    EXPECT_TRUE(emitter.IsAlive());
    EXPECT_EQ(completions, 0);
    Step(2.6); // the last ones were born at 1 s and live 3
    EXPECT_FALSE(emitter.IsAlive());
    EXPECT_EQ(completions, 1);
    Step(1.0);
    EXPECT_EQ(completions, 1);
}

TEST_F(ParticleEmitterTest, LoopingNeverCompletesUntilStoppedAndACallbackMayDestroyIt)
{
    auto& emitter = MakeEmitter();
    emitter.looping = true;
    emitter.burstCount = 3;
    emitter.duration = 0.5f;
    emitter.lifetime = { 0.2f, 0.4f };
    Handle<GameObject> object(&emitter.Owner());
    int completions = 0;
    emitter.onComplete = [&] {
        ++completions;
        World().Destroy(object.Get());
    };
    emitter.Play();
    Step(3);
    EXPECT_EQ(completions, 0);
    EXPECT_GT(emitter.ParticleCount(), 0u); // a fresh burst every half second
    emitter.Stop();
    Step(0.5);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(object);
}

TEST_F(ParticleEmitterTest, TargetModeFliesEveryParticleToTheWorldPointOverItsLifetime)
{
    auto& emitter = MakeEmitter({ -440, -160 }); // at (200, 200)
    emitter.burstCount = 10;
    emitter.lifetime = { 1, 1 };
    emitter.speed = { 300, 300 };
    emitter.spread = 180;
    Vec2 const target { 1000, 600 };
    emitter.SetTarget(target);
    int arrived = 0;
    emitter.onParticleArrived = [&] { ++arrived; };
    emitter.Play();
    StepFrames(1);
    // Moving the emitter does not drag coins already in flight.
    emitter.Owner().Rect().anchoredPosition = { 0, 0 };
    StepFrames(57); // 58 of 60 frames
    auto commands = CommandsOf(emitter);
    ASSERT_EQ(commands.size(), 1u);
    ASSERT_EQ(commands[0]->vertexCount, 60u);
    for (uint32_t i = 0; i < commands[0]->vertexCount; i += 6) {
        auto const& a = list.vertices[commands[0]->firstVertex + i];
        auto const& c = list.vertices[commands[0]->firstVertex + i + 2];
        Vec2 const centre = (a.position + c.position) * 0.5f;
        EXPECT_LT(Vec2::Distance(centre, target), 10);
    }
    EXPECT_EQ(arrived, 0);
    StepFrames(3);
    EXPECT_EQ(arrived, 10);
    EXPECT_FALSE(emitter.IsAlive());
}

TEST_F(ParticleEmitterTest, LocalParticlesFollowTheEmitterWorldOnesStayAndTheCapHolds)
{
    auto& local = MakeEmitter();
    auto& world = MakeEmitter();
    world.space = SimulationSpace::World;
    for (auto* emitter : { &local, &world }) {
        emitter->burstCount = 800;
        emitter->speed = { 0, 0 };
        emitter->lifetime = { 5, 5 };
        emitter->Play();
        EXPECT_EQ(emitter->ParticleCount(), emitter->maxParticles);
        emitter->Owner().Rect().anchoredPosition = { 100, 0 };
    }
    auto centreOf = [&](ParticleEmitter& emitter) {
        auto commands = CommandsOf(emitter);
        auto const& a = list.vertices[commands[0]->firstVertex];
        auto const& c = list.vertices[commands[0]->firstVertex + 2];
        return (a.position + c.position) * 0.5f;
    };
    ui_test::ExpectNear(centreOf(local), { 740, 360 });
    ui_test::ExpectNear(centreOf(world), { 640, 360 });
}
