#include "online/CSAnalytics.h"

#include "engine/core/Log.h"
#include "engine/core/RunState.h"
#include "player/CSGameSettings.h"

namespace {

double CurrentCoins()
{
    auto* settings = CSGameSettings::Instance();
    return settings ? settings->coins() : 0;
}

int CurrentLevel()
{
    auto* settings = CSGameSettings::Instance();
    return settings ? settings->level() : 0;
}

struct HistorySlot {
    std::vector<CSAnalytics::Sent> sent;
};

struct ObserverSlot {
    std::function<void(double, EarningType)> observer;
};

} // namespace

std::vector<CSAnalytics::Sent>& CSAnalytics::History() { return engine::RunState::Current().Get<HistorySlot>().sent; }

void CSAnalytics::Send(std::string name, nlohmann::json parameters)
{
    LOG_DEBUG("analytics: ", name, " ", parameters.dump());
    auto& history = History();
    if (history.size() > 10000)
        history.erase(history.begin(), history.begin() + 5000);
    history.push_back({ std::move(name), std::move(parameters) });
}

void CSAnalytics::AutoSpinsOn(int bet, LoadSceneName slot)
{
    Send("autospins_on", { { "bet", bet }, { "current _coins", CurrentCoins() }, { "slot", SceneNameText(slot) } });
}

void CSAnalytics::AutoSpinsOff(int bet, LoadSceneName slot, CSAutoSpinsInterruptionSource source, int autospinsAmount)
{
    Send("autospins_off",
        { { "bet", bet }, { "current _coins", CurrentCoins() }, { "slot", SceneNameText(slot) },
            { "stop _reason", InterruptionSourceName(source) }, { "autospins _amount", autospinsAmount } });
}

void CSAnalytics::FreeSpinsStart(int bet, int slotSpins)
{
    Send("freespins_start", { { "bet", bet }, { "current _coins", CurrentCoins() }, { "slot_spins", slotSpins } });
}

void CSAnalytics::SlotOpened(LoadSceneName slot) { Send("slot_opened", { { "slot", SceneNameText(slot) } }); }
void CSAnalytics::SlotClosed(LoadSceneName slot) { Send("slot_closed", { { "slot", SceneNameText(slot) } }); }

void CSAnalytics::StoreOpened(CSStoreOpenSource source)
{
    Send("store_opened", { { "offer_name", StoreOpenSourceName(source) }, { "level", CurrentLevel() } });
}

void CSAnalytics::ProductClicked(std::string const& productId)
{
    Send("product_clicked", { { "product_name", productId }, { "level", CurrentLevel() } });
}

std::function<void(double, EarningType)>& CSAnalytics::EarnObserver() { return engine::RunState::Current().Get<ObserverSlot>().observer; }

void CSAnalytics::EarnCoins(double coins, EarningType type)
{
    if (auto& observer = EarnObserver())
        observer(coins, type);
    Send("currency_accrual",
        { { "amount", static_cast<int>(coins) }, { "currency", EarningTypeName(type) },
            { "kind", type == EarningType::Purchases ? "purchased" : "earned" } });
}
