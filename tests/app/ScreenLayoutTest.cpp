#include "SlotScreenFixture.h"

#include "alerts/CSAlert.h"
#include "alerts/CSAlertsManager.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "slots/controls/CSGambleBottomPanels.h"
#include "slots/engine/CSPayline.h"
#include "slots/engine/CSPaylineRenderer.h"
#include "support/Layout.h"

using testing_support::Describe;
using testing_support::Inside;
using testing_support::Overlap;
using testing_support::ScreenRect;
using T = CSSymbolType;

// Where the pieces of every machine screen end up: nothing covers the reels' symbols or the
// reel frame that should not, and a bonus game hides the machine under it.
namespace {

class ScreenLayoutTest : public SlotScreenFixture, public ::testing::WithParamInterface<char const*> {
protected:
    void SetUp() override
    {
        SlotScreenFixture::SetUp();
        OpenMachine(GetParam());
    }
    engine::GameObject& At(std::string const& path)
    {
        auto* object = World().Find(path);
        EXPECT_NE(object, nullptr) << path;
        return *object;
    }
    // The object a press at the centre of `target` reaches, or null.
    engine::GameObject* PressedAt(engine::GameObject& target)
    {
        engine::GameObject* reached = nullptr;
        World().GetInput().HandlerAt(ScreenRect(target).Center(), &reached);
        return reached;
    }
    // Three bonus symbols; the start window's button; the game on screen.
    bool OpenBonusGame()
    {
        std::vector<CSSymbolType> const row { T::Symbol_8, T::Symbol_10, T::Symbol_8, T::Symbol_10, T::Symbol_8 };
        std::vector<std::vector<CSSymbolType>> grid { row, row, row };
        grid[0][1] = grid[1][2] = grid[2][3] = T::Symbol_Bonus;
        SetGrid(grid);
        Reels()->FindPayLines();
        Step(3);
        auto* window = dynamic_cast<CSAlert*>(CSAlertsManager::Instance()->Head());
        if (!window)
            return false;
        Step(1);
        auto* start = window->Owner().FindDeep("Start");
        if (!start)
            return false;
        Tap(*start);
        Step(2.5);
        return true;
    }
};

} // namespace

TEST_P(ScreenLayoutTest, TheGambleButtonStandsClearOfTheReelFrame)
{
    auto* panel = dynamic_cast<CSGambleBottomPanel*>(&Panel());
    ASSERT_NE(panel, nullptr);
    panel->SetShowGamble(true, false);
    auto const button = ScreenRect(panel->gamble->Owner());
    auto const frame = ScreenRect(At("Canvas/ReelFrame"));
    EXPECT_FALSE(Overlap(button, frame)) << Describe(button) << " over " << Describe(frame);
    EXPECT_TRUE(Inside(button, ScreenRect(At("Hud")))) << "on the screen";
    for (auto* name : { "Spin", "Win", "MaxBet" })
        EXPECT_FALSE(Overlap(button, ScreenRect(At(std::string("Hud/BottomPanel/") + name)))) << name;
}

// The badge of a winning line names it and its coins under the reels: wherever the run ends,
// no symbol is covered, the badge stays on the reel frame, and no button of the bar hides it.
TEST_P(ScreenLayoutTest, TheLineBadgeCoversNoSymbol)
{
    auto* renderer = Reels()->Owner().GetComponentInChildren<CSPaylineRenderer>();
    ASSERT_NE(renderer, nullptr);
    auto const frame = ScreenRect(At("Canvas/ReelFrame"));
    for (auto const& line : Reels()->lines) {
        for (int length = 3; length <= 5; ++length) {
            CSPayline run(&line);
            for (int c = 0; c < length; ++c)
                run.symbols.emplace_back(Reels()->CellToSymbol(line[c]));
            renderer->ShowBadge(run, 1000);
            Step(0.3);
            auto const badge = ScreenRect(*renderer->Badge());
            for (int c = 0; c < 5; ++c)
                for (int r = 0; r < 3; ++r) {
                    auto const symbol = ScreenRect(Reels()->CellToSymbol({ c, r })->Owner());
                    ASSERT_FALSE(Overlap(badge, symbol))
                        << "line " << line.number << " of " << length << ": " << Describe(badge) << " over cell " << c << "," << r;
                }
            ASSERT_TRUE(Inside(badge, frame)) << Describe(badge) << " off the frame " << Describe(frame);
            for (auto* name : { "Hud/BottomPanel/Spin", "Hud/Gamble" })
                ASSERT_FALSE(Overlap(badge, ScreenRect(At(name)))) << "under " << name;
        }
    }
}

// While a bonus game is on screen the machine is hidden and out of reach: the spin button and
// the top bar take no press.
TEST_P(ScreenLayoutTest, ABonusGameCoversTheMachine)
{
    if (std::string(GetParam()) == "SevenSlots")
        GTEST_SKIP() << "its bonus pays at once, with no game";
    ASSERT_TRUE(OpenBonusGame());
    auto& panel = At("Windows/BonusPanel");
    EXPECT_TRUE(Inside(ScreenRect(At("Canvas")), ScreenRect(panel))) << Describe(ScreenRect(panel));
    auto const screen = ScreenRect(At("Canvas"));
    for (auto* path : { "Hud/BottomPanel/Spin", "Hud/TopPanel/Store", "Hud/TopPanel/MenuButton" }) {
        auto& target = At(path);
        if (!screen.Contains(ScreenRect(target).Center()))
            continue; // slid off the screen with the bars
        auto* reached = PressedAt(target);
        EXPECT_TRUE(reached == nullptr || reached->IsChildOf(panel)) << path << " reached " << (reached ? reached->Path() : "");
    }
}

INSTANTIATE_TEST_SUITE_P(Machines, ScreenLayoutTest,
    ::testing::Values("Egypt", "Pirate", "SevenSlots", "Space", "LuckyFarm", "Grece", "Zombieland"),
    [](auto const& testCase) { return std::string(testCase.param); });

// The pick game's panel: its title under the panel's top border, the counters under the
// title, the objects under both, and each prize's text within its object.
class PickLayoutTest : public ScreenLayoutTest { };

TEST_P(PickLayoutTest, TitleCountersAndObjectsKeepApart)
{
    ASSERT_TRUE(OpenBonusGame());
    auto& panel = At("Windows/BonusPanel");
    auto const board = ScreenRect(panel);
    auto const title = ScreenRect(At("Windows/BonusPanel/Title"));
    EXPECT_GE(board.y + board.height - (title.y + title.height), 70) << "clear of the border band";
    std::vector<std::pair<std::string, engine::Rect>> pieces { { "Title", title } };
    for (auto* name : { "Picks", "Coins", "FreeSpins", "Multiplier" })
        pieces.emplace_back(name, ScreenRect(At(std::string("Windows/BonusPanel/") + name)));
    std::vector<engine::GameObject*> objects;
    for (auto const& child : panel.Children())
        if (child->Name().rfind("Object", 0) == 0) {
            objects.push_back(child.get());
            pieces.emplace_back(child->Name(), ScreenRect(*child));
        }
    ASSERT_GE(objects.size(), 12u);
    for (size_t i = 0; i < pieces.size(); ++i) {
        EXPECT_TRUE(Inside(pieces[i].second, board)) << pieces[i].first;
        for (size_t j = i + 1; j < pieces.size(); ++j)
            EXPECT_FALSE(Overlap(pieces[i].second, pieces[j].second)) << pieces[i].first << " and " << pieces[j].first;
    }

    // Open every object: each prize's text fits its chest, on as many lines as it needs.
    for (auto* object : objects) {
        Tap(*object);
        Step(0.2);
    }
    Step(1.5);
    int texts = 0;
    for (auto* object : objects) {
        auto* label = object->FindDeep("Text");
        if (!label || !label->ActiveInHierarchy())
            continue;
        auto const* text = label->GetComponent<engine::Text>();
        ++texts;
        auto const area = ScreenRect(*label);
        EXPECT_TRUE(Inside(area, ScreenRect(*object))) << text->String();
        auto const needed = text->PreferredSize();
        EXPECT_LE(needed.x, area.width + 0.5f) << text->String();
        EXPECT_LE(needed.y, area.height + 0.5f) << text->String();
    }
    EXPECT_GT(texts, 0);
}

INSTANTIATE_TEST_SUITE_P(PickMachines, PickLayoutTest, ::testing::Values("Egypt", "Pirate", "Space", "Grece"),
    [](auto const& testCase) { return std::string(testCase.param); });
