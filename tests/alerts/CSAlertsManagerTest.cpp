#include "alerts/CSAlertsManager.h"
#include "support/FrameFixture.h"

#include <gmock/gmock.h>

namespace {

// A window that records when it shows; Close() removes it like a real window's closing.
class FakeAlert : public engine::Component, public IAlert {
public:
    FakeAlert(std::vector<std::string>& log, std::string name)
        : _log(log)
        , _name(std::move(name))
    {
    }
    void Show() override { _log.push_back(_name); }
    void Close() { CSAlertsManager::Instance()->Remove(this); }

private:
    std::vector<std::string>& _log;
    std::string _name;
};

class CSAlertsManagerTest : public testing_support::FrameFixture {
protected:
    void SetUp() override
    {
        FrameFixture::SetUp();
        World().CreateObject("Alerts").AddComponent<CSAlertsManager>();
    }
    FakeAlert& Make(std::string name) { return World().CreateObject(name).AddComponent<FakeAlert>(shown, name); }
    CSAlertsManager& Queue() { return *CSAlertsManager::Instance(); }

    std::vector<std::string> shown;
};

} // namespace

TEST_F(CSAlertsManagerTest, WindowsShowOneAtATimeInOrder)
{
    auto& a = Make("A");
    auto& b = Make("B");
    auto& c = Make("C");
    Queue().Add(&a);
    Queue().Add(&b);
    Queue().Add(&c);
    EXPECT_THAT(shown, testing::ElementsAre("A"));
    a.Close();
    b.Close();
    EXPECT_THAT(shown, testing::ElementsAre("A", "B", "C"));
}

TEST_F(CSAlertsManagerTest, AddToStartGoesRightBehindTheHeadOrShowsAtOnceWhenEmpty)
{
    auto& a = Make("A");
    auto& b = Make("B");
    auto& c = Make("C");
    Queue().AddToStart(&a);
    EXPECT_THAT(shown, testing::ElementsAre("A"));
    Queue().Add(&b);
    Queue().AddToStart(&c);
    a.Close();
    c.Close();
    EXPECT_THAT(shown, testing::ElementsAre("A", "C", "B"));
}

TEST_F(CSAlertsManagerTest, RemovingAWaitingWindowOpensNothingRemovingTheHeadOpensTheNext)
{
    auto& a = Make("A");
    auto& b = Make("B");
    auto& c = Make("C");
    Queue().Add(&a);
    Queue().Add(&b);
    Queue().Add(&c);
    b.Close();
    EXPECT_THAT(shown, testing::ElementsAre("A"));
    Queue().Remove(&b); // not in the queue any more: nothing
    a.Close();
    EXPECT_THAT(shown, testing::ElementsAre("A", "C"));
}

TEST_F(CSAlertsManagerTest, SameWindowQueuedTwiceShowsAgainAfterItsFirstClosing)
{
    auto& a = Make("A");
    Queue().Add(&a);
    Queue().Add(&a);
    a.Close();
    EXPECT_THAT(shown, testing::ElementsAre("A", "A"));
    a.Close();
    EXPECT_EQ(Queue().Count(), 0u);
}

TEST_F(CSAlertsManagerTest, DestroyedWindowsLeaveTheQueueAndADestroyedHeadDoesNotStallIt)
{
    auto& a = Make("A");
    auto& b = Make("B");
    auto& c = Make("C");
    Queue().Add(&a);
    Queue().Add(&b);
    Queue().Add(&c);
    World().Destroy(&b.Owner());
    StepFrames(1);
    EXPECT_EQ(Queue().Count(), 2u);
    World().Destroy(&a.Owner()); // the head vanishes without closing
    StepFrames(2);
    EXPECT_THAT(shown, testing::ElementsAre("A", "C"));
}
