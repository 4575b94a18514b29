#include "online/CSAnalytics.h"

#include "engine/core/Log.h"
#include "engine/core/RunState.h"
#include "online/CSAnalyticsSender.h"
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

void CSAnalytics::Record(std::string channel, std::string name, nlohmann::json parameters)
{
    LOG_DEBUG("analytics (", channel, "): ", name, " ", parameters.dump());
    CSAnalyticsSender::Enqueue(channel, name, parameters);
    auto& history = History();
    if (history.size() > 10000)
        history.erase(history.begin(), history.begin() + 5000);
    history.push_back({ std::move(name), std::move(parameters), std::move(channel) });
}

void CSAnalytics::DevToDev(std::string name, nlohmann::json parameters) { Record("devtodev", std::move(name), std::move(parameters)); }
void CSAnalytics::Firebase(std::string name, nlohmann::json parameters) { Record("firebase", std::move(name), std::move(parameters)); }

void CSAnalytics::AutoSpinsOn(int bet, LoadSceneName slot)
{
    DevToDev("autospins_on", { { "bet", bet }, { "current _coins", CurrentCoins() }, { "slot", SceneNameText(slot) } });
}

void CSAnalytics::AutoSpinsOff(int bet, LoadSceneName slot, CSAutoSpinsInterruptionSource source, int autospinsAmount)
{
    DevToDev("autospins_off",
        { { "bet", bet }, { "current _coins", CurrentCoins() }, { "slot", SceneNameText(slot) },
            { "stop _reason", InterruptionSourceName(source) }, { "autospins _amount", autospinsAmount } });
}

void CSAnalytics::FreeSpinsStart(int bet, int slotSpins)
{
    DevToDev("freespins_start", { { "bet", bet }, { "current _coins", CurrentCoins() }, { "slot_spins", slotSpins } });
}

void CSAnalytics::SlotOpened(LoadSceneName slot) { DevToDev("slot_opened", { { "slot", SceneNameText(slot) } }); }
void CSAnalytics::SlotClosed(LoadSceneName slot) { DevToDev("slot_closed", { { "slot", SceneNameText(slot) } }); }

void CSAnalytics::StoreOpened(CSStoreOpenSource source)
{
    DevToDev("store_opened", { { "offer_name", StoreOpenSourceName(source) }, { "level", CurrentLevel() } });
}

void CSAnalytics::ProductClicked(std::string const& productId)
{
    DevToDev("product_clicked", { { "product_name", productId }, { "level", CurrentLevel() } });
}

void CSAnalytics::ShowAd(CSAdReason reason, CSAdType type)
{
    DevToDev("show_ad", { { "reason", AdReasonName(reason) }, { "level", CurrentLevel() }, { "type", AdTypeName(type) } });
}

void CSAnalytics::OpenOffer(CSOfferType type, double currentCoins)
{
    DevToDev("open_offer", { { "offer_name", OfferTypeName(type) }, { "level", CurrentLevel() }, { "current_coins", currentCoins } });
}

void CSAnalytics::FbLogin() { DevToDev("fb_login", { { "level", CurrentLevel() } }); }

void CSAnalytics::FreePurchase(std::string const& productId)
{
    DevToDev("free_purchase", { { "product_name", productId }, { "level", CurrentLevel() } });
}

std::function<void(double, EarningType)>& CSAnalytics::EarnObserver() { return engine::RunState::Current().Get<ObserverSlot>().observer; }

void CSAnalytics::EarnCoins(double coins, EarningType type)
{
    if (auto& observer = EarnObserver())
        observer(coins, type);
    DevToDev("currency_accrual",
        { { "amount", static_cast<int>(coins) }, { "currency", EarningTypeName(type) },
            { "kind", type == EarningType::Purchases ? "purchased" : "earned" } });
}
