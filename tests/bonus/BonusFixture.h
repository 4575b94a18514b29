#pragma once

#include "ads/IRewardedAds.h"
#include "alerts/CSAlertsManager.h"
#include "app/ui/BonusPanels.h"
#include "app/ui/UiKit.h"
#include "bonus/CSLFBSWinAlert.h"
#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "player/CSGameManager.h"
#include "player/CSGameSettings.h"
#include "quests/CSQuestManager.h"
#include "slots/controls/ICoinBank.h"
#include "slots/engine/CSFreeGamePanel.h"
#include "slots/engine/CSReels.h"
#include "slots/machines/MachineDefinition.h"
#include "support/FrameFixture.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

namespace bonus_test {

// The balance display as the windows see it, recording every payment.
class FakeBank final : public engine::Component, public ICoinBank {
public:
    struct Payment {
        double coins;
        EarningType type;
    };
    std::vector<Payment> payments;

    // The list shows how often and as what a win was paid, which the running total alone could
    // not: one payment of 1000 and two of 500 give the same bank(). The last argument is ignored.
    void Add(double coins, EarningType type, bool) override
    {
        payments.push_back({ coins, type });
        _bank += coins;
    }
    double bank() const override { return _bank; }

private:
    double _bank = 0;
};

// An advertisement the test finishes (watched or not) when it likes.
class FakeAds final : public IRewardedAds {
public:
    // Holds the callback of the latest ShowAds call until Finish; another ShowAds before that
    // replaces it.
    std::function<void()> pending;

    void ShowAds(CSAdReason, std::function<void()> onWatched) override { pending = std::move(onWatched); }
    void Finish(bool watched)
    {
        // Moved out and cleared before it is called, so a callback that asks for another
        // advertisement leaves its new callback in pending. An advertisement not watched drops the
        // callback without calling it.
        auto callback = std::move(pending);
        // A moved-from std::function has an unspecified content, so it is emptied explicitly.
        pending = nullptr;
        if (watched && callback)
            callback();
    }
};

// A slot screen stripped to what a bonus game touches: the player record, the alert queue, a
// plain controller with its free-game panel, a recording bank, a HUD, and the game's panel and
// windows built from a "bonus" object as the real screens build them.
class BonusFixture : public testing_support::FrameFixture {
protected:
    // The base goes first, because the lines after it need its World().
    void SetUp() override
    {
        FrameFixture::SetUp();
        settings = &World().CreateObject("GameSettings").AddComponent<CSGameSettings>();
        World().CreateObject("Alerts").AddComponent<CSAlertsManager>();
        manager = &World().CreateObject("GameManager").AddComponent<CSGameManager>();
        bank = &World().CreateObject("Bank").AddComponent<FakeBank>();
        // A global slot that points at a member of this fixture, so TearDown has to empty it
        // before the fixture is destroyed.
        IRewardedAds::Current() = &ads;
        // Adds up the amounts of BonusGame quest changes alone. The handler captures this, so
        // TearDown ends the subscription.
        _quests = CSQuestManager::OnQuestChanged().Subscribe([this](CSQuestManager::QuestChangeData const& data) {
            if (data.Type == QuestType::BonusGame)
                bonusGameQuests += data.Amount;
        });

        auto& freeObject = World().CreateObject("FreeGames");
        freePanel = &freeObject.AddComponent<CSLFFreeGamePanel>();
        auto& reelsObject = World().CreateObject("Reels");
        reels = &reelsObject.AddComponent<CSReels>();
        // Without this link the reels would have no panel on which to start the free games.
        reels->freeGamePanel = engine::Handle<CSZLFreeGamePanel>(freePanel);
        hud = &ui::Layer(nullptr, "Hud", 10);
        windows = &ui::Layer(nullptr, "Windows", 100);
    }

    void TearDown() override
    {
        IRewardedAds::Current() = nullptr;
        _quests.Reset();
        FrameFixture::TearDown();
    }

    // Must run after SetUp, since it hands over the layers, reels and bank made there. Two frames
    // pass before the test gets the parts.
    void BuildGame(nlohmann::json bonus, std::string name = "Testmachine")
    {
        machine.name = name;
        machine.file = "data/machines/" + name + ".json";
        machine.bonus = std::move(bonus);
        parts = ui::BuildBonus(*windows, *hud, machine, *reels, *bank);
        StepFrames(2);
    }

    CSAlertsManager& Queue() const { return *CSAlertsManager::Instance(); }
    // Null when the queue is empty or its head is not a CSAlert.
    CSAlert* ShownWindow() const { return dynamic_cast<CSAlert*>(Queue().Head()); }
    double Paid() const { return bank->bank(); }

    // These pointers refer to objects of the World, so they are good from SetUp until TearDown.
    CSGameSettings* settings = nullptr;
    CSGameManager* manager = nullptr;
    FakeBank* bank = nullptr;
    FakeAds ads;
    CSReels* reels = nullptr;
    CSLFFreeGamePanel* freePanel = nullptr;
    engine::GameObject* hud = nullptr;
    engine::GameObject* windows = nullptr;
    MachineDefinition machine;
    // Filled by BuildGame; before that it holds no panel or windows of a game.
    ui::BonusParts parts;
    double bonusGameQuests = 0;

private:
    engine::Subscription _quests;
};

} // namespace bonus_test
