#pragma once

#include "app/AppPaths.h"
#include "app/GameContent.h"
#include "app/scenes/LobbyScene.h"
#include "app/scenes/SlotScreen.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "player/CSGameManager.h"
#include "player/CSGameSettings.h"
#include "slots/controls/CSBankCoinPanel.h"
#include "slots/controls/CSBottomPanel.h"
#include "slots/controls/CSExperiencePanel.h"
#include "slots/engine/CSReel.h"
#include "slots/engine/CSReels.h"
#include "slots/engine/CSSymbol.h"
#include "support/FrameFixture.h"
#include "shared/CSTime.h"

#include <memory>
#include <vector>

// The real game on the headless world: the start scene's services, then one machine's screen
// built from its definition in data/. Tests drive its controller and panels directly.
class SlotScreenFixture : public testing_support::FrameFixture {
protected:
    void SetUp() override
    {
        FrameFixture::SetUp();
        CSTime::SetVirtualNow(DateTime::FromParts(2026, 6, 1, 12, 0, 0));
        auto loaded = LoadGameContent(app::ContentDirectory());
        ASSERT_TRUE(loaded.IsOk()) << loaded.GetError().message;
        content = std::make_shared<GameContent>(std::move(loaded).Value());
        RegisterScenes();
    }

    void RegisterScenes()
    {
        auto c = content;
        World().Scenes().Register("Start", [c](engine::Scene& scene) { scenes::BuildStart(scene, *c); });
        World().Scenes().Register("GameLobby", [c](engine::Scene& scene) { scenes::BuildLobby(scene, *c); });
        for (auto const& machine : c->machines)
            World().Scenes().Register(machine->name, [c, machine](engine::Scene& scene) { scenes::BuildSlotScreen(scene, machine, *c); });
    }

    // Start, lobby, then the machine; returns when its reels exist.
    void OpenMachine(std::string const& name)
    {
        World().Scenes().LoadScene("Start");
        StepFrames(2);
        World().Scenes().LoadScene(name);
        StepFrames(3);
        ASSERT_NE(Reels(), nullptr);
        ASSERT_TRUE(Reels()->HasReels());
    }

    CSReels* Reels() const
    {
        auto* scene = const_cast<SlotScreenFixture*>(this)->World().Scenes().ActiveScene();
        for (auto const& root : scene->Roots())
            if (auto* reels = root->GetComponentInChildren<CSReels>())
                return reels;
        return nullptr;
    }
    CSBottomPanel& Panel() const { return *Reels()->basePanel.Get(); }
    CSBankCoinPanel& Bank() const { return *Panel().coins.Get(); }
    CSExperiencePanel& Xp() const { return *Panel().xp.Get(); }
    CSGameSettings& Settings() const { return *CSGameSettings::Instance(); }

    // Rows from the top (row 2) down, as the screen shows them.
    void SetGrid(std::vector<std::vector<CSSymbolType>> const& rowsTopDown)
    {
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 5; ++c)
                Reels()->CellToSymbol({ c, 2 - r })->SetType(rowsTopDown[static_cast<size_t>(r)][static_cast<size_t>(c)]);
    }
    // Every reel draws only this kind from now on.
    void ForceReels(CSSymbolType type) { ForceReels(std::vector<CSSymbolType>(5, type)); }
    // Reel c draws only kinds[c] from now on.
    void ForceReels(std::vector<CSSymbolType> const& kinds)
    {
        CS2DBoolArray enabled;
        enabled.l0.push_back({ { true, true, true, true, true } });
        for (auto const& handle : Reels()->reels) {
            std::vector<CSSymbolPercent> const only { { 1, kinds[static_cast<size_t>(handle->_column)] } };
            handle->_reelRandom = CSReelRandom(only, enabled, handle->_column);
        }
    }
    // A roll that can form no paying line: neighbouring reels differ and no kind pays in ones.
    void ForceLosingReels()
    {
        ForceReels(
            { CSSymbolType::Symbol_8, CSSymbolType::Symbol_9, CSSymbolType::Symbol_8, CSSymbolType::Symbol_9, CSSymbolType::Symbol_8 });
    }
    void SpinAndSettle(double seconds = 3)
    {
        Reels()->Spin();
        Step(seconds);
    }

    std::shared_ptr<GameContent> content;
};
