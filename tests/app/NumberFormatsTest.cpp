/*
 * Puts a known amount into each coin display of a machine screen and compares the text that
 * appears. The first test is a table of places that share one open screen and run in order, so an
 * entry that opens a window also collects it and lets it close before the next one starts. The
 * second test reads labels of another machine's bonus panel just as they were built, without
 * playing the bonus game.
 */
#include "SlotScreenFixture.h"

#include "alerts/CSAlertRewardAnim.h"
#include "alerts/CSBigWinAlert.h"
#include "bonus/CSBonusRewardData.h"
#include "engine/ui/Text.h"
#include "slots/engine/CSFreeGamePanel.h"
#include "slots/engine/CSPayline.h"
#include "slots/engine/CSPaylineRenderer.h"

#include <algorithm>
#include <functional>

// Every place that shows coins follows one rule: an amount in full is a whole number in groups
// of three ("18 000 000"), an abbreviated one is FormatNumber's ("2.5M"). These are the places
// on a real machine screen, each with the text it must show.
namespace {

class NumberFormatsTest : public SlotScreenFixture {
protected:
    // A rich player: every amount below is large enough to need its groups.
    void OpenRich(std::string const& machine)
    {
        World().Scenes().LoadScene("Start");
        StepFrames(2);
        // Set between the two loads: the settings are there once Start has run, and the machine's
        // top bar then takes its first balance from them, with no further call.
        Settings().SetCoins(18000000);
        World().Scenes().LoadScene(machine);
        StepFrames(3);
        ASSERT_NE(Reels(), nullptr);
    }
    // Null when the path leads nowhere or the object has no text, so a caller can probe for labels
    // that may not exist.
    engine::Text* LabelAt(std::string const& path) const
    {
        auto* object = const_cast<NumberFormatsTest*>(this)->World().Find(path);
        return object ? object->GetComponent<engine::Text>() : nullptr;
    }
    // Finds a window by its object's name even before it has appeared, which lets a test open it
    // directly instead of playing up to it.
    template<typename Window>
    Window* WindowNamed(std::string const& name) const
    {
        auto* object = const_cast<NumberFormatsTest*>(this)->World().Find("Windows/" + name);
        return object ? object->GetComponent<Window>() : nullptr;
    }
};

// One row of the table. show runs only when the loop reaches it, not when the table is built, so
// its steps act on the screen as the earlier rows left it.
struct Place {
    char const* name;
    std::function<std::string()> show; // drives the screen, returns the label's text
    char const* expected;
};

} // namespace

TEST_F(NumberFormatsTest, EveryCoinAmountOnTheMachineScreenFollowsItsPlacesRule)
{
    OpenRich("Egypt");
    std::vector<Place> const places {
        { "balance in the top bar", [this] { return Bank().text->String(); }, "18 000 000" },
        { "win counted up in the bottom panel",
            [this] {
                // The label counts up to the new amount, so 0.4 s must pass before it is read;
                // sooner it could still show a number on the way.
                Panel().SetWinLabel(12345);
                Step(0.4);
                return Panel().winLabel->String();
            },
            "12 345" },
        { "win above a million in the bottom panel",
            [this] {
                // Read with no step in between: this amount is expected in its short form at once,
                // 2500000 / 1000000 = 2.5.
                Panel().SetWinLabel(2500000);
                return Panel().winLabel->String();
            },
            "2.5M" },
        { "total bet counted up",
            [this] {
                Panel().SetTotalBet(25000);
                Step(0.4);
                return Panel().betLabel->String();
            },
            "25 000" },
        { "reward window count",
            [this] {
                auto* window = WindowNamed<CSAlertRewardAnim>("FreeGamesWin");
                window->AppearWithReward(123456, EarningType::FreeSpinsCoins, nullptr);
                Step(3);
                // The text is copied before OnCollect, because collecting starts closing the
                // window; the second that follows gives it time to go.
                std::string const shown = window->rewardLabel->String();
                window->OnCollect();
                Step(1);
                return shown;
            },
            "<sprite=0> 123 456" },
        { "big-win count",
            [this] {
                auto* window = WindowNamed<CSBigWinAlert>("BigWinWindow");
                // 54321 is the win the label must end on. The six seconds leave room for the
                // window's appearance and the whole count.
                window->AppearWithReward(BigWinInfo(7, 1000, 2000, 54321, 1000), nullptr); // a big win only
                Step(6);
                std::string const shown = window->rewardLabel->String();
                window->OnCollect();
                Step(1);
                return shown;
            },
            "<sprite=0> 54 321" },
        { "line badge",
            [this] {
                auto* renderer = Reels()->Owner().GetComponentInChildren<CSPaylineRenderer>();
                // Three cells of the middle row make a run on the first line. The badge gets its
                // coins as an argument, so the symbols need not form a real win.
                CSPayline run(&Reels()->lines.front());
                for (int c = 0; c < 3; ++c)
                    run.symbols.emplace_back(Reels()->CellToSymbol({ c, 1 }));
                renderer->ShowBadge(run, 4500);
                return renderer->Badge()->Find("Text")->GetComponent<engine::Text>()->String();
            },
            "LINE 1   <sprite=0> 4 500" },
        { "free-game win, abbreviated",
            [this] {
                auto* panel = Reels()->freeGamePanel.Get();
                // One decimal is kept: 1234567 becomes 1.2M.
                panel->SetWinValue(1234567);
                return panel->winLabel->String();
            },
            "1.2M" },
        { "pick-game prize, abbreviated",
            [] {
                // The prize text depends on the player's level, which is still 1 here: 750 * 2 =
                // 1500, shown as 1.5K.
                CSBonusRewardData prize;
                prize._reward = 750; // twice that at level 1
                return prize.text();
            },
            "1.5K" },
    };
    // EXPECT lets the remaining places run after one has failed, and the name tells which it was.
    for (auto const& place : places)
        EXPECT_EQ(place.show(), place.expected) << place.name;
}

// The mill's segments and the pick counters show their coins in full, as the windows do.
TEST_F(NumberFormatsTest, BonusPanelsShowCoinsInFull)
{
    OpenRich("LuckyFarm");
    std::vector<std::string> segments;
    // Segments without a text are passed over, so the list may be shorter than twelve.
    for (int k = 0; k < 12; ++k)
        if (auto* label = LabelAt("Windows/BonusPanel/MillHolder/Mill/Segment" + std::to_string(k) + "/Text"))
            segments.push_back(label->String());
    // These two exact amounts also prove that labels were found; with an empty list the loop below
    // would check nothing. Abbreviated, they would read 2K and 1K.
    EXPECT_NE(std::find(segments.begin(), segments.end(), "2 000"), segments.end());
    EXPECT_NE(std::find(segments.begin(), segments.end(), "1 000"), segments.end());
    for (auto const& text : segments)
        EXPECT_EQ(text.find('K'), std::string::npos) << text;
}
