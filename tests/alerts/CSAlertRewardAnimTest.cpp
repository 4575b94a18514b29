#include "AlertFixture.h"

#include "alerts/CSAlertRewardAnim.h"
#include "engine/tween/Tweener.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "player/CSUtilities.h"

#include <gmock/gmock.h>

using alerts_test::AlertFixture;

namespace {

class RewardWindowTest : public AlertFixture {
protected:
    // A reward window laid out as the screens do: ribbon, title, board with the reward label
    // and the Double / Share pair.
    CSAlertRewardAnim& Make(std::string name, bool withBank = true, bool obeysQueue = true)
    {
        CSAlertRewardAnim* made = nullptr;
        Build(name, [&](engine::GameObject& root) {
            root.Rect().SetSize({ 1280, 720 });
            root.AddComponent<engine::Image>();
            auto& window = root.AddComponent<CSAlertRewardAnim>();
            window.obeysQueue = obeysQueue;
            window.canvas = engine::Handle<engine::CanvasGroup>(&root.AddComponent<engine::CanvasGroup>());
            auto& ribbon = root.CreateChild("Ribbon");
            ribbon.Rect().SetSize({ 600, 100 });
            auto& title = root.CreateChild("TitleHolder");
            title.Rect().SetSize({ 500, 80 });
            title.CreateChild("Title").AddComponent<engine::Text>();
            auto& holder = root.CreateChild("BoardHolder");
            holder.Rect().SetSize({ 500, 300 });
            auto& board = holder.CreateChild("Board");
            auto& label = board.CreateChild("Reward").AddComponent<engine::Text>();
            auto& layout = board.CreateChild("Layout");
            layout.CreateChild("Double");
            layout.CreateChild("Share");
            window.ribbon = engine::Handle<engine::GameObject>(&ribbon);
            window.title = engine::Handle<engine::GameObject>(&title);
            window.board = engine::Handle<engine::GameObject>(&holder);
            window.rewardLabel = engine::Handle<engine::Text>(&label);
            if (withBank)
                window.coinPanel = engine::Ref<ICoinBank>(bank);
            made = &window;
        });
        return *made;
    }
    static std::string Shown(CSAlertRewardAnim& window) { return window.rewardLabel->String(); }
    static std::string Coins(double value) { return CSUtilities::LabelText(static_cast<float>(value), true, false); }
    static bool DoubleShown(CSAlertRewardAnim& window) { return window.board->Find("Board/Layout/Double")->ActiveSelf(); }
};

} // namespace

TEST_F(RewardWindowTest, CountsUpAfterTheRibbonOpensAndADoubledRewardIsPaidWithItsType)
{
    auto& window = Make("Reward");
    window.AppearWithReward(1000, EarningType::BonusLvl, nullptr);
    Step(0.4);
    EXPECT_EQ(Shown(window), ""); // the ribbon is still opening
    EXPECT_LT(window.ribbon->Rect().Size().x, 600);
    Step(0.5);
    std::string const midway = Shown(window);
    EXPECT_NE(midway, "");
    EXPECT_NE(midway, Coins(1000));
    Step(0.8);
    EXPECT_EQ(Shown(window), Coins(1000));
    EXPECT_FLOAT_EQ(window.ribbon->Rect().Size().x, 600);
    EXPECT_TRUE(DoubleShown(window));

    window.OnDouble();
    ASSERT_EQ(ads.requests, 1);
    ads.Finish(true);
    Step(0.5);
    std::string digits; // "<sprite=0> 1 500": the amount in groups of three after the coin
    for (char c : Shown(window).substr(std::string("<sprite=0> ").size()))
        if (c != ' ')
            digits += c;
    double const between = std::stod(digits);
    EXPECT_GT(between, 1000);
    EXPECT_LT(between, 2000);
    Step(0.6);
    EXPECT_EQ(Shown(window), Coins(2000));
    EXPECT_FALSE(DoubleShown(window)); // Share in its place

    window.OnCollect();
    Step(0.5);
    ASSERT_EQ(bank->payments.size(), 1u);
    EXPECT_DOUBLE_EQ(bank->payments[0].coins, 2000);
    EXPECT_EQ(bank->payments[0].type, EarningType::BonusLvl);
    EXPECT_FALSE(window.active());
    EXPECT_EQ(Queue().Count(), 0u);
}

// Every order of presses pays the reward exactly once, and the window always closes.
TEST_F(RewardWindowTest, PaysExactlyOnceWhateverIsPressedInWhichOrder)
{
    struct Case {
        char const* name;
        double before; // seconds after the appear
        std::function<void(CSAlertRewardAnim&)> presses;
        double paid;
    };
    std::vector<Case> const cases {
        { "CollectTwiceQuickly", 1.6,
            [](auto& w) {
                w.OnCollect();
                w.OnCollect();
            },
            1000 },
        { "CollectWhileTheRibbonOpens", 0.2, [](auto& w) { w.OnCollect(); }, 1000 },
        { "CollectDuringTheCountUp", 0.9,
            [](auto& w) {
                w.OnCollect();
                EXPECT_EQ(Shown(w), Coins(1000));
            },
            1000 },
        { "CloseWithoutCollectDuringTheCountUp", 0.9,
            [](auto& w) {
                w.Disappear(nullptr);
                w.OnCollect();
            },
            1000 },
        { "DoubleThenCollectBeforeTheAdvertisementEnds", 1.6,
            [this](auto& w) {
                w.OnDouble();
                w.OnCollect();
                ads.Finish(true);
            },
            1000 },
        { "DoubleWatchedThenCollectTwice", 1.6,
            [this](auto& w) {
                w.OnDouble();
                ads.Finish(true);
                w.OnCollect();
                w.OnCollect();
            },
            2000 },
        { "DoubleNotWatchedThenCollect", 1.6,
            [this](auto& w) {
                w.OnDouble();
                ads.Finish(false);
                w.OnCollect();
            },
            1000 },
        { "DoubleTwice", 1.6,
            [this](auto& w) {
                w.OnDouble();
                ads.Finish(true);
                w.OnDouble();
                ads.Finish(true);
                w.OnCollect();
            },
            2000 },
        { "DoubleDuringTheCountUp", 0.9,
            [this](auto& w) {
                w.OnDouble();
                ads.Finish(true);
                w.OnCollect();
            },
            2000 },
        { "CollectThenDouble", 1.6,
            [this](auto& w) {
                w.OnCollect();
                w.OnDouble();
                ads.Finish(true);
            },
            1000 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        bank->payments.clear();
        ads.pending = nullptr;
        auto& window = Make(c.name);
        window.AppearWithReward(1000, EarningType::QuestCoins, nullptr);
        Step(c.before);
        c.presses(window);
        Step(2.0);
        ASSERT_EQ(bank->payments.size(), 1u);
        EXPECT_DOUBLE_EQ(bank->payments[0].coins, c.paid);
        EXPECT_FALSE(window.active());
        EXPECT_EQ(Queue().Count(), 0u);
        World().Destroy(&window.Owner());
        StepFrames(1);
    }
}

TEST_F(RewardWindowTest, ARewardGivenWhileTheWindowIsBusyWaitsForAShowingOfItsOwn)
{
    auto& window = Make("Reward");
    int closed = 0;
    window.AppearWithReward(1000, EarningType::BonusLvl, [&closed] { ++closed; });
    Step(1.6);
    window.AppearWithReward(500, EarningType::BonusGame, [&closed] { ++closed; });
    EXPECT_DOUBLE_EQ(window.reward(), 1000);
    window.OnCollect();
    Step(2.0); // closes, then opens again with the waiting reward
    ASSERT_TRUE(window.active());
    EXPECT_DOUBLE_EQ(window.reward(), 500);
    EXPECT_EQ(Shown(window), Coins(500));
    window.OnCollect();
    Step(0.5);
    ASSERT_EQ(bank->payments.size(), 2u);
    EXPECT_DOUBLE_EQ(bank->payments[0].coins, 1000);
    EXPECT_EQ(bank->payments[0].type, EarningType::BonusLvl);
    EXPECT_DOUBLE_EQ(bank->payments[1].coins, 500);
    EXPECT_EQ(bank->payments[1].type, EarningType::BonusGame);
    EXPECT_EQ(Queue().Count(), 0u);
}

TEST_F(RewardWindowTest, WithoutACoinPanelNothingIsPaidButTheWindowStillCloses)
{
    auto& window = Make("Reward", false);
    window.AppearWithReward(1000, EarningType::BonusLvl, nullptr);
    Step(1.6);
    window.OnCollect();
    Step(0.5);
    EXPECT_TRUE(LogContains("Eror"));
    EXPECT_TRUE(bank->payments.empty());
    EXPECT_FALSE(window.active());
    EXPECT_EQ(Queue().Count(), 0u);
}

TEST_F(RewardWindowTest, WindowsWaitTheirTurnAndOneThatDoesNotObeyTheQueueShowsOnTop)
{
    auto& first = Make("First");
    auto& second = Make("Second");
    auto& outside = Make("Outside", true, false);
    first.AppearWithReward(100, EarningType::BonusLvl, nullptr);
    second.AppearWithReward(200, EarningType::BonusLvl, nullptr);
    Step(0.2);
    EXPECT_TRUE(first.active());
    EXPECT_FALSE(second.active());

    outside.AppearWithReward(300, EarningType::BonusLvl, nullptr);
    EXPECT_TRUE(outside.active()); // at once, over the open window
    EXPECT_EQ(Queue().Count(), 2u);
    Step(1.5);
    outside.OnCollect();
    Step(0.5);
    EXPECT_FALSE(outside.active());
    EXPECT_EQ(Queue().Count(), 2u); // its closing left the queue alone
    EXPECT_TRUE(first.active());
    EXPECT_FALSE(second.active());

    first.OnCollect();
    Step(0.5);
    EXPECT_TRUE(second.active());
    World().Destroy(&second.Owner()); // gone while open: the queue does not stall on it
    StepFrames(2);
    EXPECT_EQ(Queue().Count(), 0u);
    ASSERT_EQ(bank->payments.size(), 2u);
    EXPECT_DOUBLE_EQ(bank->payments[0].coins, 300);
    EXPECT_DOUBLE_EQ(bank->payments[1].coins, 100);
}
