#include "slots/controls/CSTopPanel.h"

#include "content/SceneNavigation.h"
#include "engine/core/Log.h"
#include "engine/core/RunState.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "online/CSAnalytics.h"
#include "slots/controls/CSBankCoinPanel.h"
#include "slots/controls/CSExperiencePanel.h"
#include "slots/controls/CSInfo.h"
#include "social/CSSoundManager.h"

namespace {
struct OfferWithBoxesSlot {
    bool value = false;
};
} // namespace

bool& CSTopPanel::isOfferWithBoxes() { return engine::RunState::Current().Get<OfferWithBoxesSlot>().value; }

void CSTopPanel::OnBuyCoins()
{
    if (auto* window = store.Get())
        window->Appear();
    else
        LOG_WARNING("This screen has no store");
    CSAnalytics::StoreOpened(!isLobby);
}

void CSTopPanel::OnBuyCoinsWithSale()
{
    if (auto* page = offerWithBoxesProductPage.Get(); page && isOfferWithBoxes())
        page->Appear();
    else if (auto* window = store.Get())
        window->AppearSalePage();
}

void CSTopPanel::SetOfferWithBoxesActive(bool value)
{
    isOfferWithBoxes() = value;
    if (auto* button = storeButtonWithSale.Get())
        button->SetActive(value);
}

void CSTopPanel::AddXPValue(double value)
{
    if (auto* xp = xpPanel.Get())
        xp->AddValue(value, nullptr);
}

void CSTopPanel::AddCoins(double coins)
{
    if (auto* bank = coinPanel.Get())
        bank->Add(coins, EarningType::BonusLvl, true);
}

void CSTopPanel::OnLobby(std::string const& sceneName)
{
    (void)sceneName;
    if (leaveGuard && !leaveGuard())
        return;
    navigation::Leave(GetWorld());
    if (auto* sound = CSSoundManager::Instance())
        sound->Stop("reel_spin");
}

void CSLFTopPanel::OnInfo()
{
    if (auto* board = info.Get())
        board->Appear(0.75f);
}

void CSZLTopPanel::OnSettings()
{
    if (auto* panel = settings.Get())
        panel->SetActive(true);
}
