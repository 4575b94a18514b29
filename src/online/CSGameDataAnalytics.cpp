/*
 * Adds up the bets, wins, bonus coins and free spins of one machine and works out its return
 * percentages. Start takes the totals from the player's settings under the scene name, or begins a
 * new record. LoseCoins counts the spins and triggers the calculation, which also saves; Save
 * sends the totals to the game server and to the settings. Only the component that claimed its
 * place in Awake loads or saves during its life cycle.
 */
#include "online/CSGameDataAnalytics.h"

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/time/Scheduler.h"
#include "online/CSGameBackData.h"
#include "online/CSRequestManager.h"
#include "online/FirebaseManager.h"
#include "player/CSGameManager.h"
#include "player/CSGameSettings.h"

#include <cstdio>

void CSGameDataAnalytics::Awake()
{
    // One per slot screen: unlike the services, it goes with its screen.
    if (Instance() && Instance() != this) {
        // Destroys the whole owner object, not just this component. The claim flag stays false, so
        // the duplicate's Start, quit and destroy steps return early and its empty totals do not
        // overwrite the real ones.
        GetWorld().Destroy(&Owner());
        return;
    }
    _claimed = true;
}

void CSGameDataAnalytics::Start()
{
    if (!_claimed)
        return;
    // A scene name that was already filled in is kept; it is the key under which the totals are
    // looked up.
    if (auto* scene = GetWorld().Scenes().ActiveScene(); scene && sceneName.empty())
        sceneName = scene->Name();
    auto* settings = CSGameSettings::Instance();
    if (settings) {
        auto& list = settings->GetAnalyticsDataList();
        if (auto it = list.find(sceneName); it != list.end()) {
            analytics = it->second;
            LOG_INFO("<color=yellow>Load game data object: </color>", sceneName);
        } else {
            Reset();
        }
    }
    // The game closing: the server gets this machine's table on the way out.
    if (auto* requests = CSRequestManager::Instance()) {
        engine::Handle<CSGameDataAnalytics> self(this);
        // Sending from the manager's quit event puts the request ahead of the short wait in which
        // the manager lets open calls finish.
        _quit = requests->OnApplicationQuitEvent.Subscribe([self](CSRequestManager& manager) {
            if (auto* me = self.Get())
                manager.SendTableData(me->analytics);
        });
    }
    auto* manager = CSGameManager::Instance();
    if (manager && manager->isTestGame) {
        if (reset)
            Reset();
        engine::Handle<CSGameDataAnalytics> self(this);
        // Asks for auto spin again every five seconds, so play resumes after something has stopped
        // it.
        _autoSpinLoop = GetWorld().Timers().Every(5.0f,
            [self] {
                if (auto* me = self.Get())
                    me->StartAutoSpin();
            },
            { this });
    }
}

void CSGameDataAnalytics::WinCoins(double coins) { analytics.winCoins += coins; }

// One call stands for one paid spin. The bet is added before the check, so the figures at spin
// 100, 200 and so on include it, while a win reported after this call counts only in the next
// calculation.
void CSGameDataAnalytics::LoseCoins(double coins)
{
    analytics.loseCoins += coins;
    ++analytics.spinCount;
    if (analytics.spinCount % 100 == 0)
        CalculateRTP();
}

void CSGameDataAnalytics::BonusCoins(double coins)
{
    LOG_DEBUG("Bonus coins ", coins);
    // The win is also summed in units of the current bet: 500 coins at a bet of 50 add 10.
    int const bet = currentBet();
    // No bet yet (no machine data): the per-bet figure cannot grow.
    if (bet != 0)
        analytics.bonusCoinsWinFormated += coins / bet;
    analytics.bonusCoinsWin += coins;
}

void CSGameDataAnalytics::FreeSpins() { ++analytics.freeSpinCount; }

int CSGameDataAnalytics::currentBet() const
{
    auto* settings = CSGameSettings::Instance();
    if (!settings)
        return 0;
    auto const& back = settings->currentDataBack();
    int const minBet = back ? back->minBet : 0;
    // A bet step of 3 and a minimum bet of 20 give 60; without settings or machine data the result
    // is 0.
    return settings->egyptBetStep() * minBet;
}

void CSGameDataAnalytics::CalculateRTP()
{
    // With 1000 coins bet, 950 won and 30 from bonuses, the two figures are 95 and 98 percent.
    analytics.rtp = analytics.winCoins / analytics.loseCoins * 100;
    analytics.rtpWithBonus = (analytics.winCoins + analytics.bonusCoinsWin) / analytics.loseCoins * 100;
    Save();
    if (auto* firebase = FirebaseManager::Instance())
        firebase->CurrentRTP(analytics);
    char line[512];
    std::snprintf(line, sizeof line,
        "<color=red>RTP: %g, RTP WITH Bonus: %g Lose Coins %g, Win Coins %g,Win Bonus coins %g Spin Count %d, Free Spins %d, WIN COINS "
        "WITHOUT FORMATED %g </color>",
        analytics.rtp, analytics.rtpWithBonus, analytics.loseCoins, analytics.winCoinsFormated, analytics.bonusCoinsWinFormated,
        analytics.spinCount, analytics.freeSpinCount, analytics.winCoins);
    LOG_INFO(line);
}

void CSGameDataAnalytics::Save()
{
    if (auto* requests = CSRequestManager::Instance())
        requests->SendTableData(analytics);
    if (auto* settings = CSGameSettings::Instance())
        settings->SaveDataAnalytics(analytics);
}

void CSGameDataAnalytics::Reset()
{
    // The name is set again right after the clearing, because Save hands the record on under it.
    analytics = GameDataAnalytics {};
    analytics.name = sceneName;
    LOG_INFO("<color=red>New of game data object: </color>", sceneName);
    Save();
}

void CSGameDataAnalytics::StartAutoSpin()
{
    LOG_DEBUG("Start autospin");
    if (startAutoSpin)
        startAutoSpin();
}

void CSGameDataAnalytics::OnApplicationQuit()
{
    if (!_claimed)
        return;
    Save();
    LOG_INFO("Send data to firebase");
}

void CSGameDataAnalytics::OnDestroy()
{
    if (!_claimed)
        return;
    LOG_INFO("DestroySaveData");
    Save();
    _quit = {};
    GetWorld().Timers().Cancel(_autoSpinLoop);
}
