#include "slots/engine/CSReelsAnimation.h"
#include "engine/scene/Template.h"
#include "engine/scene/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/ParticleEmitter.h"
#include "engine/ui/Polyline.h"
#include "engine/ui/Text.h"
#include "slots/engine/CSGlowAnimation.h"
#include "slots/engine/CSLine.h"
#include "slots/engine/CSListNavigation.h"
#include "slots/engine/CSPayline.h"
#include "slots/engine/CSPaylineRenderer.h"
#include "slots/engine/CSReels.h"
#include "slots/engine/CSSymbol.h"
#include "slots/engine/SymbolFrames.h"
#include "support/FrameFixture.h"

#include <gmock/gmock.h>

namespace {

// The free-spin window as the controller sees it: counts the awards.
class FreeSpinCounter final : public engine::Component, public IFreeSpinWindow {
public:
    std::vector<int> awards;
    void Appear(int freeSpins, std::function<void()>) override { awards.push_back(freeSpins); }
};

constexpr engine::Vec2 kBoard { 750, 450 };

// A board as the slot screen builds it: five reels (last reel first among the children, as
// the controller makes them) with three symbols each, the line drawer among them.
class PresentationTest : public testing_support::FrameFixture {
protected:
    void SetUp() override
    {
        FrameFixture::SetUp();
        auto& root = World().Instantiate(
            engine::Template { "Reels", [this](engine::GameObject& reelsObject) {
                                  reelsObject.Rect().SetSize(kBoard);
                                  reels = &reelsObject.AddComponent<CSReels>();
                                  animation = &reelsObject.AddComponent<CSReelsAnimation>();
                                  freeSpins = &reelsObject.AddComponent<FreeSpinCounter>();
                                  reels->freeSpinWinAlert = engine::Ref<IFreeSpinWindow>(freeSpins);
                                  reels->lines = { Straight(0), Straight(1), Straight(2) };
                                  for (int column = 4; column >= 0; --column) {
                                      auto& reel = reelsObject.CreateChild("Reel" + std::to_string(column));
                                      for (int row = 0; row < 3; ++row) {
                                          auto& cell = reel.CreateChild("Symbol" + std::to_string(row));
                                          cell.Rect().anchoredPosition = { -kBoard.x / 2 + 150.0f * static_cast<float>(column) + 75,
                                              -kBoard.y / 2 + 150.0f * static_cast<float>(row) + 75 };
                                          cell.AddComponent<engine::Image>();
                                          auto& symbol = cell.AddComponent<CSSymbol>();
                                          symbol.cell = CSCell(column, row);
                                          grid[column][row] = &symbol;
                                      }
                                  }
                                  auto& lineObject = reelsObject.CreateChild("Payline");
                                  lineObject.Rect().Stretch();
                                  auto& polyline = lineObject.AddComponent<engine::Polyline>();
                                  renderer = &lineObject.AddComponent<CSPaylineRenderer>();
                                  renderer->line = engine::Handle<engine::Polyline>(&polyline);
                                  renderer->LayoutCells(kBoard);
                                  animation->paylineRenderer = engine::Handle<CSPaylineRenderer>(renderer);
                              } });
        (void)root;
        StepFrames(1);
    }

    std::shared_ptr<CSPayline> Line(CSLine const& line, int run, CSSymbolType type = CSSymbolType::Symbol_5)
    {
        auto payline = std::make_shared<CSPayline>(&line);
        payline->type = type;
        for (int i = 0; i < run; ++i) {
            auto* symbol = grid[line[i].column][line[i].row];
            symbol->type = type;
            payline->symbols.emplace_back(symbol);
        }
        payline->win = 10;
        return payline;
    }
    std::shared_ptr<CSScatterPlayLine> Scatters(std::vector<CSCell> const& cells)
    {
        auto scatter = std::make_shared<CSScatterPlayLine>();
        for (CSCell const cell : cells) {
            grid[cell.column][cell.row]->type = CSSymbolType::SymbolScatter;
            scatter->AddSymbol(grid[cell.column][cell.row]);
        }
        return scatter;
    }
    static CSLine Straight(int row, int number = 1)
    {
        CSLine line;
        line.number = number;
        for (int column = 0; column < 5; ++column)
            line.line.push_back(CSCell(column, row));
        return line;
    }

    CSReels* reels = nullptr;
    CSReelsAnimation* animation = nullptr;
    CSPaylineRenderer* renderer = nullptr;
    FreeSpinCounter* freeSpins = nullptr;
    CSSymbol* grid[5][3] {};
};

struct PassCase {
    char const* name;
    float time;
    bool fastMode;
    int lines;
    double seconds;
};

class OnePassTest : public PresentationTest, public testing::WithParamInterface<PassCase> { };

} // namespace

// Each line is shown for 0.75 × time and rests 0.25 × time, then the continuation runs.
TEST_P(OnePassTest, ShowsEveryLineOnceThenCallsBack)
{
    auto const& c = GetParam();
    animation->time = c.time;
    std::vector<CSLine> assets;
    for (int i = 0; i < c.lines; ++i)
        assets.push_back(Straight(i % 3, i + 1));
    PaylineList lines;
    for (auto const& asset : assets)
        lines.push_back(Line(asset, 3));
    int called = 0;
    double const start = World().GetTime().time;
    double calledAt = -1;
    animation->StartAnimatePlayLines(
        lines,
        [&] {
            ++called;
            calledAt = World().GetTime().time - start;
        },
        c.fastMode);
    EXPECT_TRUE(animation->IsRunning());
    Step(c.seconds - 0.02);
    if (!c.fastMode) { // a fast pass is over within a few frames
        EXPECT_EQ(called, 0);
    }
    Step(0.02 + 4.0 / 60);
    EXPECT_EQ(called, 1);
    EXPECT_NEAR(calledAt, c.seconds, c.fastMode ? 6.0 / 60 : 4.5 / 60);
    EXPECT_FLOAT_EQ(animation->time, c.fastMode ? 0.01f : c.time); // fast mode keeps its step
    EXPECT_FALSE(animation->IsRunning());
    EXPECT_FALSE(renderer->line->Enabled()); // the last line was put away
    Step(2 * c.seconds);
    EXPECT_EQ(called, 1);
}

INSTANTIATE_TEST_SUITE_P(Timings, OnePassTest,
    testing::Values(PassCase { "MeasurementModeTwoLines", 0.1f, false, 2, 0.2 }, PassCase { "DefaultThreeLines", 1, false, 3, 3.0 },
        PassCase { "FastModeFromMeasurementMode", 0.1f, true, 2, 0.02 }),
    [](auto const& testCase) { return std::string(testCase.param.name); });

TEST_F(PresentationTest, AnEmptyResultPresentsNothingAndCallsNothing)
{
    int called = 0;
    animation->StartAnimatePlayLines(
        {}, [&called] { ++called; }, false);
    EXPECT_FALSE(animation->IsRunning());
    Step(5);
    EXPECT_EQ(called, 0);
    // A start while a presentation runs is ignored as well.
    CSLine const line = Straight(1);
    animation->StartAnimatePlayLines({ Line(line, 3) }, nullptr, false);
    animation->StartAnimatePlayLines(
        { Line(line, 4) }, [&called] { ++called; }, false);
    Step(5);
    EXPECT_EQ(called, 0);
    EXPECT_TRUE(animation->IsRunning());
    animation->StopAnimatePlayLines();
    EXPECT_FALSE(animation->IsRunning());
    EXPECT_FALSE(renderer->line->Enabled());
}

TEST_F(PresentationTest, AScatterOnlyResultIsShownAgainAndAgainButAwardsItsFreeSpinsOnce)
{
    auto scatter = Scatters({ CSCell(0, 2), CSCell(2, 0), CSCell(4, 1) });
    animation->StartAnimatePlayLines({ scatter }, nullptr, false);
    Step(9); // the endless routine shows it every two seconds
    EXPECT_THAT(freeSpins->awards, testing::ElementsAre(6));
    EXPECT_TRUE(scatter->runned);
    EXPECT_FALSE(renderer->line->Enabled()); // no line through scatters
    animation->StopAnimatePlayLines();
}

TEST_F(PresentationTest, TheEndlessRoutineCyclesThroughTheLines)
{
    CSLine const first = Straight(0, 3);
    CSLine const second = Straight(2, 2);
    animation->StartAnimatePlayLines({ Line(first, 3), Line(second, 5) }, nullptr, false);
    StepFrames(2);
    std::vector<int> shown;
    for (int i = 0; i < 5 * 60; ++i) {
        StepFrames(1);
        bool const on = renderer->line->Enabled();
        int const number = on ? (renderer->line->Points()[1].y < 0 ? 3 : 2) : 0;
        if (shown.empty() || shown.back() != number)
            shown.push_back(number);
    }
    // 1.5 s each line with 0.5 s of rest between: line 3, rest, line 2, rest, line 3.
    EXPECT_THAT(shown, testing::ElementsAre(3, 0, 2, 0, 3));
    // Each drawn line's number and win are on the badge over the last symbol of its run.
    auto* badge = renderer->Badge();
    ASSERT_NE(badge, nullptr);
    EXPECT_TRUE(badge->ActiveSelf());
    EXPECT_NE(badge->Find("Text")->GetComponent<engine::Text>()->String().find("LINE 3"), std::string::npos);
    animation->StopAnimatePlayLines();
}

TEST_F(PresentationTest, TheLineIsDrawnAmongTheReelsOverTheOnesAfterItsRun)
{
    CSLine const line = Straight(1);
    reels->reels.clear();
    for (int column = 0; column < 5; ++column)
        reels->reels.emplace_back(nullptr);
    auto run = Line(line, 3);
    animation->SetPayLineRenderer(*run);
    // Children: Reel4, Reel3, Payline, Reel2, Reel1, Reel0: drawn after reels 4 and 3.
    EXPECT_EQ(renderer->Owner().SiblingIndex(), 2);
    auto full = Line(line, 5);
    animation->SetPayLineRenderer(*full);
    EXPECT_EQ(renderer->Owner().SiblingIndex(), 0);
}

TEST_F(PresentationTest, ALineRunsFromTheBoardsLeftEdgeThroughItsFiveCellsToTheRightEdge)
{
    CSLine line;
    line.line = { CSCell(0, 1), CSCell(1, 1), CSCell(2, 0), CSCell(3, 1), CSCell(4, 1) };
    auto points = renderer->SetPositions(*Line(line, 3));
    ASSERT_EQ(points.size(), 7u);
    float const row1 = renderer->cells[1].y;
    EXPECT_EQ(points.front(), (engine::Vec2 { -kBoard.x / 2, row1 }));
    EXPECT_EQ(points.back(), (engine::Vec2 { kBoard.x / 2, row1 }));
    for (size_t i = 0; i < line.line.size(); ++i)
        EXPECT_EQ(points[i + 1], renderer->cells[static_cast<size_t>(line.line[i].column * 3 + line.line[i].row)]) << i;

    // A scatter line goes through its symbols from left to right, whatever their order.
    auto scatter = Scatters({ CSCell(4, 0), CSCell(0, 2), CSCell(2, 1), CSCell(1, 0) });
    auto through = renderer->SetPositions(*scatter);
    ASSERT_EQ(through.size(), 6u);
    for (size_t i = 1; i < through.size(); ++i)
        EXPECT_LT(through[i - 1].x, through[i].x) << i;
    EXPECT_EQ(through[1], renderer->cells[0 * 3 + 2]);
    EXPECT_EQ(through.front().y, through[1].y);
    EXPECT_EQ(through.back().y, through[4].y);
}

TEST(CSListNavigationTest, WrapsAtBothEnds)
{
    CSListNavigation<char> list({ 'a', 'b', 'c' });
    EXPECT_EQ(list.Current(), 'a');
    EXPECT_EQ(list.Previous(), 'c');
    EXPECT_EQ(list.Next(), 'a');
    EXPECT_EQ(list.Next(), 'b');
    list.SetIdx(7); // above the last: the first
    EXPECT_EQ(list.idx(), 0);
    list.SetIdx(-4); // below the first: the last
    EXPECT_EQ(list.idx(), 2);
}

TEST_F(PresentationTest, AWinningSymbolsBurstIsDrawnOverTheReelsWithItsTimesScaledAndGoesAway)
{
    auto& cell = grid[2][1]->Owner();
    auto burst = SpawnWinParticle(cell, "egypt/particle_win", 0.5f);
    ASSERT_TRUE(burst);
    EXPECT_EQ(burst->Parent(), &reels->Owner());
    EXPECT_EQ(burst->SiblingIndex(), static_cast<int>(reels->Owner().ChildCount()) - 1);
    EXPECT_NEAR(burst->Rect().Position().x, cell.Rect().Position().x, 1e-3);
    EXPECT_NEAR(burst->Rect().Position().y, cell.Rect().Position().y, 1e-3);
    auto* sparks = burst->Find("Sparks")->GetComponent<engine::ParticleEmitter>();
    ASSERT_NE(sparks, nullptr);
    EXPECT_FLOAT_EQ(sparks->duration, 0.35f);
    EXPECT_FLOAT_EQ(sparks->lifetime.min, 0.225f);
    EXPECT_FLOAT_EQ(sparks->lifetime.max, 0.45f);
    StepFrames(2);
    EXPECT_GT(sparks->ParticleCount(), 0u);
    Step(1.5);
    EXPECT_FALSE(burst);

    EXPECT_FALSE(SpawnWinParticle(cell, "no/such_effect", 1));
    EXPECT_TRUE(LogContains("no/such_effect"));
}

TEST_F(PresentationTest, TheShineSweepsWhileEnabledAndRestsAtZeroWhenSwitchedOff)
{
    auto& picture = World().Instantiate(engine::Template { "Title", [](engine::GameObject& root) {
                                                              root.Rect().SetSize({ 400, 80 });
                                                              root.AddComponent<engine::Image>();
                                                              auto& glow = root.AddComponent<CSGlowAnimation>();
                                                              glow.duration = 1;
                                                              glow.repeat = 2;
                                                              glow.width = 0.3f;
                                                          } });
    auto* glow = picture.GetComponent<CSGlowAnimation>();
    StepFrames(1);
    EXPECT_FLOAT_EQ(glow->GetFloat("_ShineWidth"), 0.3f);
    EXPECT_FLOAT_EQ(glow->GetFloat("_ShineLocation"), 0);
    auto* shine = picture.Find("ShineMask/Shine");
    ASSERT_NE(shine, nullptr);
    EXPECT_FALSE(shine->ActiveSelf());

    glow->SetEnable(true);
    Step(0.5);
    float const halfway = glow->GetFloat("_ShineLocation");
    EXPECT_GT(halfway, 0.2f);
    EXPECT_LT(halfway, 0.8f);
    EXPECT_TRUE(shine->ActiveSelf());
    EXPECT_NEAR(shine->Rect().anchoredPosition.x, -320 + 640 * halfway, 1e-2);
    Step(1.0);
    EXPECT_TRUE(glow->IsSweeping()); // the second of its two sweeps
    Step(1.0);
    EXPECT_FALSE(glow->IsSweeping());

    glow->SetEnable(false);
    glow->SetEnable(true);
    Step(0.4);
    glow->SetEnable(false);
    EXPECT_FLOAT_EQ(glow->GetFloat("_ShineLocation"), 0);
    EXPECT_FALSE(glow->IsSweeping());
    EXPECT_FALSE(shine->ActiveSelf());
}
