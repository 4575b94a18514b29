#pragma once

#include "SlotScreenFixture.h"

#include "alerts/CSAlertsManager.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "online/CSAnalytics.h"
#include "slots/engine/CSFreeGamePanel.h"
#include "slots/engine/SlotWindows.h"
#include "slots/machines/MachineLoader.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

// Windows that only record what the controller asked of them.
class RecordingBigWin final : public engine::Component, public IBigWinWindow {
public:
    std::vector<double> wins;
    std::vector<bool> autoSpinWhenShown;
    engine::Handle<CSReels> reels;
    void AppearWithReward(BigWinInfo info, std::function<void()> onClosed) override
    {
        wins.push_back(info.WinAmount);
        autoSpinWhenShown.push_back(reels && reels->autoSpin());
        if (onClosed)
            onClosed();
    }
};

class RecordingFreeSpins final : public engine::Component, public IFreeSpinWindow {
public:
    std::vector<int> shown;
    void Appear(int freeSpins, std::function<void()>) override { shown.push_back(freeSpins); }
};

// The game's screen for the five-line test machine of tests/fixtures/machines, played by the
// controller kind a test names. Forced per-reel kinds make every line carry the same run, so
// a spin then wins its pay factor x the total bet (100 at the lowest step).
class ThemedFixture : public SlotScreenFixture {
protected:
    static std::filesystem::path FixtureMachines()
    {
        return std::filesystem::path(SLOTS_TEST_DATA_DIR) / ".." / "tests" / "fixtures" / "machines";
    }

    void SetUp() override
    {
        SlotScreenFixture::SetUp();
        CSAnalytics::History().clear();
    }

    // Builds the machine screen with this controller and bottom panel, and opens it.
    void OpenFixture(std::string const& controller, std::string const& bottomPanel = "CSBottomPanel", nlohmann::json bonus = nullptr)
    {
        auto loaded = LoadMachine(FixtureMachines() / "RomeTest.json");
        ASSERT_TRUE(loaded.IsOk()) << loaded.GetError().message;
        auto machine = std::make_shared<MachineDefinition>(std::move(loaded).Value());
        machine->controller = controller;
        machine->bottomPanel = bottomPanel;
        machine->bonus = std::move(bonus);
        definition = machine;
        auto c = content;
        World().Scenes().Register("Fixture", [c, machine](engine::Scene& scene) { scenes::BuildSlotScreen(scene, machine, *c); });
        OpenMachine("Fixture");
        ASSERT_DOUBLE_EQ(Panel().totalBet(), 100);
    }

    template<typename T>
    T& Controller() const
    {
        auto* typed = dynamic_cast<T*>(Reels());
        EXPECT_NE(typed, nullptr);
        return *typed;
    }

    template<typename Window>
    Window& AddWindow(std::string const& name)
    {
        auto& object = World().CreateObject(name);
        return object.AddComponent<Window>();
    }

    RecordingBigWin& RecordBigWins()
    {
        auto& window = AddWindow<RecordingBigWin>("RecordedBigWin");
        window.reels = engine::Handle<CSReels>(Reels());
        Reels()->bigWinAlert = engine::Ref<IBigWinWindow>(&window);
        return window;
    }

    RecordingFreeSpins& RecordFreeSpinWindows()
    {
        auto& window = AddWindow<RecordingFreeSpins>("RecordedFreeSpins");
        Reels()->freeSpinWinAlert = engine::Ref<IFreeSpinWindow>(&window);
        return window;
    }

    // Counts the evaluations from now on.
    void CountEvaluations()
    {
        evaluations.clear();
        Reels()->linesFound.SubscribeForever(
            [this](PaylineList const& lines, bool) { evaluations.push_back(static_cast<int>(lines.size())); }, Reels());
    }

    CSZLFreeGamePanel& FreePanel() const { return *Reels()->freeGamePanel.Get(); }

    std::vector<CSAnalytics::Sent> Sent(std::string const& name) const
    {
        std::vector<CSAnalytics::Sent> out;
        for (auto const& sent : CSAnalytics::History())
            if (sent.name == name)
                out.push_back(sent);
        return out;
    }

    // The symbol objects of the grid, by column then row (0..3), to follow them around.
    std::vector<std::vector<CSSymbol*>> Cells() const
    {
        std::vector<std::vector<CSSymbol*>> cells;
        for (auto const& handle : Reels()->reels) {
            std::vector<CSSymbol*> column;
            for (int row = 0; row < handle->Count(); ++row)
                column.push_back((*handle.Get())[row]);
            cells.push_back(column);
        }
        return cells;
    }

    std::shared_ptr<const MachineDefinition> definition;
    std::vector<int> evaluations; // lines found by each evaluation
};
