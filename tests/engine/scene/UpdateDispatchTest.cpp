#include "engine/scene/Component.h"
#include "engine/scene/World.h"
#include "support/FrameFixture.h"

#include <gmock/gmock.h>

using namespace engine;

namespace {

std::vector<std::string>* g_calls = nullptr;

class Silent : public Component { };
class Direct : public Component {
protected:
    void Update() override { g_calls->push_back("Direct.Update"); }
};
class PublicLate : public Component {
public:
    void LateUpdate() override { g_calls->push_back("PublicLate.LateUpdate"); }
};
class Intermediate : public Component {
protected:
    void Update() override { g_calls->push_back("Intermediate.Update"); }
};
class InheritsIt : public Intermediate { }; // its Update comes from the class between
class PrivateBoth : public Component {
    void Update() override { g_calls->push_back("PrivateBoth.Update"); }
    void LateUpdate() override { g_calls->push_back("PrivateBoth.LateUpdate"); }
};

class UpdateDispatchTest : public testing_support::FrameFixture {
protected:
    void SetUp() override
    {
        FrameFixture::SetUp();
        g_calls = &calls;
    }
    void TearDown() override
    {
        FrameFixture::TearDown();
        g_calls = nullptr;
    }
    std::vector<std::string> calls;
};

} // namespace

// The world calls only the hooks a class overrides; every way of overriding must count.
TEST_F(UpdateDispatchTest, EveryOverrideIsCalledWhereverItIsDeclared)
{
    auto& object = World().CreateObject("Mixed");
    object.AddComponent<Silent>();
    object.AddComponent<Direct>();
    object.AddComponent<PublicLate>();
    object.CreateChild("Child").AddComponent<InheritsIt>();
    object.AddComponent<PrivateBoth>();
    StepFrames(1);
    EXPECT_THAT(calls,
        testing::ElementsAre(
            "Direct.Update", "PrivateBoth.Update", "Intermediate.Update", "PublicLate.LateUpdate", "PrivateBoth.LateUpdate"));
    EXPECT_EQ(object.GetComponent<Silent>()->IsKind(Component::Kind::Updates), false);
}
