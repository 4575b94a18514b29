#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <functional>
#include <string>

class CSBankCoinPanel;
class CSExperiencePanel;
class CSInfo;

// The coin store as the top panel opens it.
class IStoreWindow {
public:
    virtual ~IStoreWindow() = default;
    virtual void Appear() = 0;
    virtual void AppearSalePage() { Appear(); }
};

// The strip above the reels (and in the lobby): balance, experience and level, the store
// buttons, and on slot screens the way back to the lobby. Lives with its screen.
class CSTopPanel : public engine::Component {
public:
    engine::Handle<engine::GameObject> storeButtonWithSale;
    engine::Ref<IStoreWindow> store;
    engine::Handle<CSExperiencePanel> xpPanel;
    engine::Handle<CSBankCoinPanel> coinPanel;
    bool isLobby = false;
    engine::Ref<IStoreWindow> offerWithBoxesProductPage;
    static bool& isOfferWithBoxes();
    // Asked before leaving for the lobby; false keeps the player on the screen (and the guard
    // tells why).
    std::function<bool()> leaveGuard;

    void OnBuyCoins();
    void OnBuyCoinsWithSale();
    void SetOfferWithBoxesActive(bool value);
    void AddXPValue(double value);
    void AddCoins(double coins);
    virtual void OnLobby(std::string const& sceneName);
};

// Adds the machine's information board (Egypt and classic-sevens screens).
class CSLFTopPanel : public CSTopPanel {
public:
    engine::Handle<CSInfo> info;
    void OnInfo();
};

class CSCSTopPanel final : public CSLFTopPanel { };

// Adds the settings panel (Zombieland).
class CSZLTopPanel final : public CSLFTopPanel {
public:
    engine::Handle<engine::GameObject> settings;
    void OnSettings();
};
