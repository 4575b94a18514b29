#include "AlertFixture.h"

#include "alerts/CSBigWinAlert.h"
#include "engine/anim/Animator.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "player/CSUtilities.h"
#include "quests/CSQuestManager.h"

#include <algorithm>
#include <gmock/gmock.h>

using alerts_test::AlertFixture;

namespace {

constexpr float kBet = 100;

class BigWinTest : public AlertFixture {
protected:
    CSBigWinAlert& Make(bool withBank = true)
    {
        CSBigWinAlert* made = nullptr;
        Build("BigWinWindow", [&](engine::GameObject& root) {
            auto& animator = root.AddComponent<engine::Animator>();
            animator.SetController(CSBigWinAlert::DefaultController());
            auto& window = root.AddComponent<CSBigWinAlert>();
            window.animator = engine::Handle<engine::Animator>(&animator);
            root.CreateChild("Shade").AddComponent<engine::CanvasGroup>();
            root.CreateChild("Rays").AddComponent<engine::Image>();
            auto& content = root.CreateChild("Content");
            content.AddComponent<engine::CanvasGroup>();
            auto& stage = content.CreateChild("Stage");
            for (char const* name : { "Big", "Huge", "Mega" })
                stage.CreateChild(name).AddComponent<engine::Text>();
            window.rewardLabel = engine::Handle<engine::Text>(&content.CreateChild("Reward").AddComponent<engine::Text>());
            window.doubleButton = engine::Handle<engine::GameObject>(&content.CreateChild("Double"));
            window.shareButton = engine::Handle<engine::GameObject>(&content.CreateChild("Share"));
            if (withBank)
                window.coinPanel = engine::Ref<ICoinBank>(bank);
            root.SetActive(false);
            made = &window;
        });
        return *made;
    }
    static BigWinInfo Win(float multiple) { return BigWinInfo(10, 25, 50, multiple * kBet, kBet); }
    static double Shown(CSBigWinAlert& window)
    {
        // "<sprite=0> 12 000": the coin, then the amount in groups of three.
        std::string digits;
        for (char c : window.rewardLabel->String().substr(std::min(window.rewardLabel->String().size(), std::string("<sprite=0> ").size())))
            if (c != ' ')
                digits += c;
        return digits.empty() ? 0 : std::stod(digits);
    }
    // The values the label rests on for a while (each stage's sum), over the given seconds,
    // and the animator's states on the way.
    std::vector<double> Plateaus(CSBigWinAlert& window, double seconds, std::vector<std::string>& states)
    {
        std::vector<double> plateaus;
        double last = -1;
        int held = 0;
        for (int frame = 0; frame < static_cast<int>(seconds * 60); ++frame) {
            StepFrames(1);
            auto const& state = window.animator->CurrentState();
            if (states.empty() || states.back() != state)
                states.push_back(state);
            double const value = Shown(window);
            held = value == last ? held + 1 : 0;
            last = value;
            if (held == 6 && value > 0 && (plateaus.empty() || plateaus.back() != value))
                plateaus.push_back(value);
        }
        return plateaus;
    }
};

struct StageCase {
    char const* name;
    float multiple;             // the win in bets
    std::vector<double> stages; // in bets
    std::vector<char const*> states;
};

class BigWinStageTest : public BigWinTest, public testing::WithParamInterface<StageCase> { };

} // namespace

TEST_P(BigWinStageTest, CountsStageByStageAndCollectPaysTheWholeWinOnce)
{
    auto const& c = GetParam();
    auto& window = Make();
    int quests = 0;
    auto subscription = CSQuestManager::OnQuestChanged().Subscribe([&quests](auto const& data) {
        if (data.Type == QuestType::BigWin)
            ++quests;
    });
    int closed = 0;
    window.AppearWithReward(Win(c.multiple), [&closed] { ++closed; });
    ASSERT_TRUE(window.IsOpen());
    EXPECT_EQ(quests, 1);
    std::vector<std::string> states;
    auto* animator = window.animator.Get();
    auto const plateaus = Plateaus(window, 8, states);
    std::vector<double> expected;
    for (double stage : c.stages)
        expected.push_back(stage * kBet);
    EXPECT_EQ(plateaus, expected);
    std::vector<std::string> expectedStates { "BG" };
    expectedStates.insert(expectedStates.end(), c.states.begin(), c.states.end());
    expectedStates.push_back("Idle");
    EXPECT_EQ(states, expectedStates);
    EXPECT_EQ(animator->CurrentState(), "Idle");
    EXPECT_EQ(window.reward, c.multiple * kBet);
    for (char const* state : { "Huge", "Mega" }) {
        bool const wanted =
            std::find_if(c.states.begin(), c.states.end(), [state](char const* s) { return std::string(s) == state; }) != c.states.end();
        EXPECT_EQ(window.Owner().Find(std::string("Content/Stage/") + state)->ActiveSelf(), wanted && std::string(state) == c.states.back())
            << state;
    }

    window.OnCollect();
    window.OnCollect();
    StepFrames(2);
    ASSERT_EQ(bank->payments.size(), 1u);
    EXPECT_DOUBLE_EQ(bank->payments[0].coins, c.multiple * kBet);
    EXPECT_EQ(bank->payments[0].type, EarningType::Spined);
    EXPECT_FALSE(window.IsOpen());
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(Queue().Count(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Stages, BigWinStageTest,
    testing::Values(StageCase { "Big", 8, { 8 }, { "Big" } }, StageCase { "Huge", 30, { 10, 30 }, { "Big", "Huge" } },
        StageCase { "Mega", 60, { 10, 25, 60 }, { "Big", "Huge", "Mega" } }),
    [](auto const& testCase) { return std::string(testCase.param.name); });

TEST_F(BigWinTest, MegaStagesRunAtTwiceTheSpeed)
{
    auto& window = Make();
    window.AppearWithReward(Win(60), nullptr);
    auto* animator = window.animator.Get();
    EXPECT_FLOAT_EQ(animator->GetFloat("bigSpeedMultiplier"), 2);
    EXPECT_FLOAT_EQ(animator->GetFloat("hugeSpeedMultiplier"), 2);
    EXPECT_TRUE(animator->GetBool("hugeWin"));
    EXPECT_TRUE(animator->GetBool("megaWin"));
    Step(0.5 + 2.4 / 2 + 0.1);
    EXPECT_EQ(animator->CurrentState(), "Huge");

    auto& huge = Make();
    huge.AppearWithReward(Win(30), nullptr);
    window.OnCollect(); // the queue shows the second window now
    ASSERT_TRUE(huge.IsOpen());
    EXPECT_FLOAT_EQ(huge.animator->GetFloat("bigSpeedMultiplier"), 2);
    EXPECT_FLOAT_EQ(huge.animator->GetFloat("hugeSpeedMultiplier"), 1);
    EXPECT_FALSE(huge.animator->GetBool("megaWin"));
}

// The stages only drive what is shown: a collect while the count is still in its big stage
// pays the whole mega win, not the ten bets counted so far.
TEST_F(BigWinTest, CollectDuringAnEarlyStagePaysTheWholeWin)
{
    auto& window = Make();
    window.AppearWithReward(Win(60), nullptr);
    Step(1.2);
    ASSERT_EQ(window.animator->CurrentState(), "Big");
    EXPECT_DOUBLE_EQ(window.reward, 10 * kBet);
    window.OnCollect();
    ASSERT_EQ(bank->payments.size(), 1u);
    EXPECT_DOUBLE_EQ(bank->payments[0].coins, 60 * kBet);
}

TEST_F(BigWinTest, PaysExactlyOnceWhateverIsPressedInWhichOrder)
{
    struct Case {
        char const* name;
        double before;
        std::function<void(CSBigWinAlert&)> presses;
        float paidBets;
    };
    std::vector<Case> const cases {
        { "CollectTwiceQuickly", 4,
            [](auto& w) {
                w.OnCollect();
                w.OnCollect();
            },
            60 },
        { "DoubleWatchedThenCollect", 4,
            [this](auto& w) {
                w.OnDouble();
                ads.Finish(true);
                w.OnCollect();
            },
            120 },
        { "DoubleDuringTheBigStage", 1,
            [this](auto& w) {
                w.OnDouble();
                ads.Finish(true);
                Step(4);
                w.OnCollect();
            },
            120 },
        { "DoubleThenCollectBeforeTheAdvertisementEnds", 4,
            [this](auto& w) {
                w.OnDouble();
                w.OnCollect();
                ads.Finish(true);
            },
            60 },
        { "DoubleNotWatched", 4,
            [this](auto& w) {
                w.OnDouble();
                ads.Finish(false);
                w.OnCollect();
            },
            60 },
        { "DoubleTwice", 4,
            [this](auto& w) {
                w.OnDouble();
                ads.Finish(true);
                w.OnDouble();
                ads.Finish(true);
                w.OnCollect();
            },
            120 },
        { "ClosedWithoutCollect", 2,
            [](auto& w) {
                w.Disappear();
                w.OnCollect();
            },
            60 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        bank->payments.clear();
        ads.pending = nullptr;
        auto& window = Make();
        window.AppearWithReward(Win(60), nullptr);
        Step(c.before);
        c.presses(window);
        Step(1);
        ASSERT_EQ(bank->payments.size(), 1u);
        EXPECT_DOUBLE_EQ(bank->payments[0].coins, c.paidBets * kBet);
        EXPECT_FALSE(window.IsOpen());
        EXPECT_EQ(Queue().Count(), 0u);
        World().Destroy(&window.Owner());
        StepFrames(1);
    }
}

TEST_F(BigWinTest, DoublingCountsOnToTwiceTheWinAndOffersShareInsteadOfDouble)
{
    auto& window = Make();
    window.AppearWithReward(Win(60), nullptr);
    Step(5);
    EXPECT_DOUBLE_EQ(Shown(window), 60 * kBet);
    EXPECT_TRUE(window.doubleButton->ActiveSelf());
    EXPECT_FALSE(window.shareButton->ActiveSelf());
    window.OnDouble();
    ads.Finish(true);
    Step(1.1);
    EXPECT_DOUBLE_EQ(Shown(window), 120 * kBet);
    EXPECT_DOUBLE_EQ(window.payable(), 120 * kBet);
    EXPECT_FALSE(window.doubleButton->ActiveSelf());
    EXPECT_TRUE(window.shareButton->ActiveSelf());
}

TEST_F(BigWinTest, AWindowWithAnAppearTimeClosesByItselfAndStillPays)
{
    auto& window = Make();
    window.hasAppearTime = true;
    window.appearTime = 2;
    int closed = 0;
    window.AppearWithReward(Win(8), [&closed] { ++closed; });
    Step(1.9);
    EXPECT_TRUE(window.IsOpen());
    Step(0.2);
    EXPECT_FALSE(window.IsOpen());
    EXPECT_EQ(closed, 1);
    ASSERT_EQ(bank->payments.size(), 1u);
    EXPECT_DOUBLE_EQ(bank->payments[0].coins, 8 * kBet);
}

TEST_F(BigWinTest, ASecondWinWhileOpenGetsItsOwnShowingAndBothArePaid)
{
    auto& window = Make();
    int closed = 0;
    window.AppearWithReward(Win(8), [&closed] { ++closed; });
    Step(2);
    window.AppearWithReward(Win(30), [&closed] { closed += 10; });
    EXPECT_FLOAT_EQ(window.winInfo.WinAmount, 8 * kBet);
    window.OnCollect();
    EXPECT_EQ(closed, 1);
    ASSERT_TRUE(window.IsOpen()); // again, with the second win
    EXPECT_FLOAT_EQ(window.winInfo.WinAmount, 30 * kBet);
    Step(4);
    window.OnCollect();
    EXPECT_EQ(closed, 11);
    ASSERT_EQ(bank->payments.size(), 2u);
    EXPECT_DOUBLE_EQ(bank->payments[0].coins, 8 * kBet);
    EXPECT_DOUBLE_EQ(bank->payments[1].coins, 30 * kBet);
    EXPECT_EQ(Queue().Count(), 0u);
}

TEST_F(BigWinTest, WithoutACoinPanelItLogsAndPaysNothingButCloses)
{
    auto& window = Make(false);
    window.AppearWithReward(Win(8), nullptr);
    Step(2);
    window.OnCollect();
    EXPECT_TRUE(LogContains("Error"));
    EXPECT_TRUE(bank->payments.empty());
    EXPECT_FALSE(window.IsOpen());
    EXPECT_EQ(Queue().Count(), 0u);
}
