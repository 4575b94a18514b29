#pragma once

#include "online/CSAutoSpinsInterruptionSource.h"
#include "online/CSStoreOpenSource.h"
#include "shared/CSAdReason.h"
#include "shared/CSAdType.h"
#include "shared/CSOfferType.h"
#include "shared/EarningType.h"
#include "shared/LoadSceneName.h"

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

// The product-analytics facade. The game runs offline, so events go to the debug log and to
// a list of the run that tests read; a network client plugs in behind Send later.
class CSAnalytics {
public:
    struct Sent {
        std::string name;
        nlohmann::json parameters;
        std::string channel = "devtodev";
    };

    static void AutoSpinsOn(int bet, LoadSceneName slot);
    static void AutoSpinsOff(int bet, LoadSceneName slot, CSAutoSpinsInterruptionSource interruptionSource, int autospinsAmount);
    static void FreeSpinsStart(int bet, int slotSpins);
    static void SlotOpened(LoadSceneName slot);
    static void SlotClosed(LoadSceneName slot);
    static void StoreOpened(CSStoreOpenSource source);
    // The older overload: true when opened from a slot screen.
    static void StoreOpened(bool fromSlot) { StoreOpened(fromSlot ? CSStoreOpenSource::Slot : CSStoreOpenSource::Lobby); }
    static void ProductClicked(std::string const& productId);
    static void ShowAd(CSAdReason reason, CSAdType type);
    static void OpenOffer(CSOfferType type, double currentCoins);
    static void FbLogin();
    static void FreePurchase(std::string const& productId);
    static void EarnCoins(double coins, EarningType type);

    static std::vector<Sent>& History();
    // Sees every coin movement of this run (the simulator's ledger).
    static std::function<void(double coins, EarningType type)>& EarnObserver();

    static void DevToDev(std::string name, nlohmann::json parameters);
    static void Firebase(std::string name, nlohmann::json parameters);

private:
    static void Record(std::string channel, std::string name, nlohmann::json parameters);
};
