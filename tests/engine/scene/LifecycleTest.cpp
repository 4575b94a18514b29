#include "engine/scene/Component.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Service.h"
#include "engine/scene/World.h"
#include "support/FrameFixture.h"

#include <gmock/gmock.h>

using namespace engine;
using testing::ElementsAre;

namespace {

// Logs every lifecycle call as "<tag>.<hook>".
class Recorder : public Component {
public:
    explicit Recorder(std::vector<std::string>& log, std::string tag)
        : _log(log)
        , _tag(std::move(tag))
    {
    }
    std::function<void()> onAwake;
    std::function<void()> onUpdate;

protected:
    void Awake() override
    {
        _log.push_back(_tag + ".Awake");
        if (onAwake)
            onAwake();
    }
    void OnEnable() override { _log.push_back(_tag + ".OnEnable"); }
    void Start() override { _log.push_back(_tag + ".Start"); }
    void Update() override
    {
        _log.push_back(_tag + ".Update");
        if (onUpdate)
            onUpdate();
    }
    void OnDisable() override { _log.push_back(_tag + ".OnDisable"); }
    void OnDestroy() override { _log.push_back(_tag + ".OnDestroy"); }

private:
    std::vector<std::string>& _log;
    std::string _tag;
};

class Thrower : public Component {
protected:
    void Update() override { throw std::runtime_error("boom"); }
};

class LifecycleTest : public testing_support::FrameFixture {
protected:
    std::vector<std::string> log;
};

} // namespace

TEST_F(LifecycleTest, TemplateTreeAwakensParentsFirstAndStartsNextFrame)
{
    Template tree { "Panel", [this](GameObject& root) {
                       root.AddComponent<Recorder>(log, "root");
                       root.CreateChild("Child").AddComponent<Recorder>(log, "child");
                       // Nothing runs while the tree is being built.
                       EXPECT_TRUE(log.empty());
                   } };
    World().Instantiate(tree);
    EXPECT_THAT(log, ElementsAre("root.Awake", "root.OnEnable", "child.Awake", "child.OnEnable"));
    log.clear();
    StepFrames(1);
    EXPECT_THAT(log, ElementsAre("root.Start", "child.Start", "root.Update", "child.Update"));
}

TEST_F(LifecycleTest, DeactivationDisablesTreeAndReactivationEnablesWithoutSecondAwakeOrStart)
{
    auto& root = World().CreateObject("Root");
    root.AddComponent<Recorder>(log, "a");
    StepFrames(1);
    log.clear();
    root.SetActive(false);
    StepFrames(1);
    root.SetActive(true);
    StepFrames(1);
    EXPECT_THAT(log, ElementsAre("a.OnDisable", "a.OnEnable", "a.Update"));
}

TEST_F(LifecycleTest, InactiveObjectIsNotAwokenUntilActivated)
{
    Template tree { "Hidden", [this](GameObject& root) {
                       root.SetActive(false);
                       root.AddComponent<Recorder>(log, "h");
                   } };
    auto& object = World().Instantiate(tree);
    StepFrames(2);
    EXPECT_TRUE(log.empty());
    object.SetActive(true);
    StepFrames(1);
    EXPECT_THAT(log, ElementsAre("h.Awake", "h.OnEnable", "h.Start", "h.Update"));
}

TEST_F(LifecycleTest, DestroyRunsAtFrameEndAndHandlesGoStale)
{
    auto& object = World().CreateObject("Doomed");
    auto& recorder = object.AddComponent<Recorder>(log, "d");
    Handle<Recorder> handle(&recorder);
    StepFrames(1);
    log.clear();
    recorder.onUpdate = [&] {
        World().Destroy(&object);
        World().Destroy(&object);
    };
    StepFrames(1);
    EXPECT_THAT(log, ElementsAre("d.Update", "d.OnDisable", "d.OnDestroy"));
    EXPECT_FALSE(handle);
    // A new object may reuse the slot; the old handle must still not resolve.
    auto& fresh = World().CreateObject("Fresh");
    fresh.AddComponent<Recorder>(log, "f");
    EXPECT_EQ(handle.Get(), nullptr);
}

TEST_F(LifecycleTest, ADestroyedComponentIsDisabledAndDestroyedAtFrameEndAndItsObjectStays)
{
    auto& object = World().CreateObject("Holder");
    auto& doomed = object.AddComponent<Recorder>(log, "d");
    auto& kept = object.AddComponent<Recorder>(log, "k");
    Handle<Recorder> handle(&doomed);
    StepFrames(1);
    log.clear();
    World().Destroy(&doomed);
    World().Destroy(&doomed);
    EXPECT_TRUE(handle); // until the frame ends
    StepFrames(1);
    EXPECT_THAT(log, ElementsAre("d.Update", "k.Update", "d.OnDisable", "d.OnDestroy"));
    EXPECT_FALSE(handle);
    EXPECT_EQ(object.GetComponent<Recorder>(), &kept);
    StepFrames(1);
    EXPECT_THAT(log, ElementsAre("d.Update", "k.Update", "d.OnDisable", "d.OnDestroy", "k.Update"));
}

TEST_F(LifecycleTest, DestroyWithDelayWaitsForGameTime)
{
    auto& object = World().CreateObject("Later");
    Handle<GameObject> handle(&object);
    World().Destroy(&object, 0.5f);
    Step(0.45);
    EXPECT_TRUE(handle);
    Step(0.1);
    EXPECT_FALSE(handle);
}

TEST_F(LifecycleTest, ThrowingUpdateIsLoggedWithPathAndDisablesOnlyThatComponent)
{
    auto& object = World().CreateObject("Root");
    object.CreateChild("Bad").AddComponent<Thrower>();
    object.AddComponent<Recorder>(log, "ok");
    StepFrames(3);
    EXPECT_TRUE(LogContains("Update of Thrower on Root/Bad threw: boom"));
    long updates = std::count(log.begin(), log.end(), "ok.Update");
    EXPECT_EQ(updates, 3);
    auto const errors =
        std::count_if(LogLines().begin(), LogLines().end(), [](auto const& l) { return l.find("threw") != std::string::npos; });
    EXPECT_EQ(errors, 1);
}

TEST_F(LifecycleTest, FindByChildPath)
{
    auto& canvas = World().CreateObject("Canvas");
    auto& slider = canvas.CreateChild("Content").CreateChild("Volume").CreateChild("Slider");
    EXPECT_EQ(canvas.Find("Content/Volume/Slider"), &slider);
    EXPECT_EQ(World().Find("Canvas/Content/Volume/Slider"), &slider);
    EXPECT_EQ(canvas.Find("Content/Missing/Slider"), nullptr);
    EXPECT_EQ(slider.Path(), "Canvas/Content/Volume/Slider");
}

TEST_F(LifecycleTest, BackgroundLoadWaitsForActivationThenReplacesSceneAndKeepsPersistentObjects)
{
    World().Scenes().Register("Next", [this](Scene&) { World().CreateObject("NextRoot").AddComponent<Recorder>(log, "next"); });
    auto& old = World().CreateObject("OldRoot");
    old.AddComponent<Recorder>(log, "old");
    auto& keeper = World().CreateObject("Keeper");
    keeper.AddComponent<Recorder>(log, "keep");
    World().DontDestroyOnLoad(keeper);
    StepFrames(1);
    log.clear();

    int loadedEvents = 0;
    auto subscription = World().Scenes().sceneLoaded.Subscribe([&](Scene& s) { loadedEvents += s.Name() == "Next"; });
    auto load = World().Scenes().LoadSceneAsync("Next");
    load->allowSceneActivation = false;
    StepFrames(10);
    EXPECT_FLOAT_EQ(load->progress, 0.9f);
    EXPECT_FALSE(load->isDone);
    EXPECT_EQ(loadedEvents, 0);
    // Built but dormant: no lifecycle call reached the new scene.
    EXPECT_EQ(std::count(log.begin(), log.end(), "next.Awake"), 0);
    EXPECT_NE(World().Find("OldRoot"), nullptr);

    load->allowSceneActivation = true;
    log.clear();
    StepFrames(1);
    EXPECT_TRUE(load->isDone);
    EXPECT_EQ(loadedEvents, 1);
    EXPECT_EQ(World().Find("OldRoot"), nullptr);
    EXPECT_NE(World().Find("Keeper"), nullptr);
    EXPECT_THAT(log, testing::IsSupersetOf({ "old.OnDisable", "old.OnDestroy", "next.Awake", "next.OnEnable" }));
    EXPECT_EQ(std::count(log.begin(), log.end(), "keep.OnDisable"), 0);
}

namespace {
class DemoService : public Component, public Service<DemoService> {
public:
    int awakes = 0;

protected:
    void Awake() override
    {
        if (!ClaimInstance(this))
            return;
        ++awakes;
    }
};
} // namespace

TEST_F(LifecycleTest, ServiceFirstInstanceWinsAndLaterCopyDestroysItself)
{
    World().Scenes().Register("WithService", [this](Scene&) { World().CreateObject("Service").AddComponent<DemoService>(); });
    World().Scenes().LoadScene("WithService");
    StepFrames(1);
    DemoService* first = DemoService::Instance();
    ASSERT_NE(first, nullptr);
    World().Scenes().LoadScene("WithService"); // the scene carries a second copy
    StepFrames(2);
    EXPECT_EQ(DemoService::Instance(), first);
    EXPECT_EQ(first->awakes, 1);
    int copies = 0;
    for (auto const& root : World().Scenes().ActiveScene()->Roots())
        copies += root->GetComponent<DemoService>() != nullptr;
    EXPECT_EQ(copies, 0);
}
