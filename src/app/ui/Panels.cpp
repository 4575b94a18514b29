#include "app/ui/Panels.h"

#include "app/GameContent.h"
#include "app/ui/SettingsPanels.h"
#include "app/ui/UiKit.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "slots/controls/CSBankCoinPanel.h"
#include "slots/controls/CSExperiencePanel.h"
#include "slots/controls/CSTopPanel.h"

namespace ui {

namespace {

CSTopPanel& AddTopPanel(engine::GameObject& object, std::string const& kind)
{
    if (kind == "CSLFTopPanel")
        return object.AddComponent<CSLFTopPanel>();
    if (kind == "CSCSTopPanel")
        return object.AddComponent<CSCSTopPanel>();
    if (kind == "CSZLTopPanel")
        return object.AddComponent<CSZLTopPanel>();
    return object.AddComponent<CSTopPanel>();
}

} // namespace

TopPanelParts BuildTopPanel(engine::GameObject& parent, std::string const& kind, bool isLobby, GameContent const& content)
{
    auto& bar = Picture(parent, "TopPanel", "ui/top_bar", At({ 0.5f, 1 }, { 0, 0 }, { 1280, 84 })).Owner();
    auto& panel = AddTopPanel(bar, kind);
    panel.isLobby = isLobby;
    engine::Handle<CSTopPanel> top(&panel);

    if (!isLobby) {
        Button(bar, "Home", "ui/button_home", At({ 0, 0.5f }, { 50, 4 }, { 64, 64 }),
            [top] {
                if (auto* p = top.Get())
                    p->OnLobby("GameLobby");
            })
            .Owner()
            .Rect()
            .pivot = { 0.5f, 0.5f };
    }

    // Balance: a coin and the counter.
    auto& balance = Picture(bar, "Balance", "ui/counter_box", Centre({ 330 - 640, 4 }, { 300, 48 }));
    auto& coin = Picture(balance.Owner(), "Coin", "ui/icon_coin", At({ 0, 0.5f }, { -6, 0 }, { 62, 62 }));
    coin.Owner().Rect().pivot = { 0.5f, 0.5f };
    auto& amount = Label(balance.Owner(), "Amount", "", At({ 0.5f, 0.5f }, { 12, 1 }, { 240, 44 }), 32, "Gold");
    auto& bank = bar.AddComponent<CSBankCoinPanel>();
    bank.text = engine::Handle<engine::Text>(&amount);
    bank.coinIcon = engine::Handle<engine::GameObject>(&coin.Owner());
    bank.formatText = false;

    // Level badge and the experience bar.
    auto& badge = Picture(bar, "Level", "ui/level_badge", Centre({ 560 - 640, 2 }, { 76, 76 }));
    auto& levelText = Label(badge.Owner(), "Value", "1", Centre({ 0, 2 }, { 60, 40 }), 30, "White");
    auto& frame = Picture(bar, "XPBar", "ui/progress_frame", Centre({ 725 - 640, 2 }, { 230, 34 }));
    // The fill stretches over the frame; the experience bar pulls its right edge in.
    auto& fill = Picture(frame.Owner(), "Fill", "ui/progress_fill", Centre({}, { 222, 24 }));
    fill.Owner().Rect().Stretch();
    fill.Owner().Rect().SetOffsetMin({ 4, 5 });
    fill.Owner().Rect().SetOffsetMax({ -4, -5 });
    auto& percent = Label(frame.Owner(), "Percent", "0.0%", Centre({ 0, 1 }, { 200, 26 }), 18, "White");
    auto& xpIcon = Picture(frame.Owner(), "Star", "ui/icon_xp_star", At({ 1, 0.5f }, { 12, 0 }, { 46, 46 }));
    xpIcon.Owner().Rect().pivot = { 0.5f, 0.5f };
    auto& xp = bar.AddComponent<CSExperiencePanel>();
    xp.progress = engine::Handle<engine::GameObject>(&fill.Owner());
    xp.bar = engine::Handle<engine::GameObject>(&frame.Owner());
    xp.icon = engine::Handle<engine::GameObject>(&xpIcon.Owner());
    xp.levelText = engine::Handle<engine::Text>(&levelText);
    xp.percentText = engine::Handle<engine::Text>(&percent);
    xp.power = content.xpPower;
    xp.increasePercent = content.xpIncreasePercent;
    xp.highLevelNumber = content.highLevelNumber;

    Button(bar, "Store", "ui/button_buy_coins", Centre({ 1150 - 640, 4 }, { 220, 64 }), [top] {
        if (auto* p = top.Get())
            p->OnBuyCoins();
    });

    if (auto* lf = dynamic_cast<CSLFTopPanel*>(&panel)) {
        engine::Handle<CSLFTopPanel> info(lf);
        Button(bar, "Info", "ui/button_info", Centre({ 900 - 640, 4 }, { 60, 60 }), [info] {
            if (auto* p = info.Get())
                p->OnInfo();
        });
    }
    // The menu (sound, settings, contact) between the information and the store buttons.
    BuildSettings(bar, Centre({ 985 - 640, 4 }, { 60, 60 }), isLobby);
    panel.coinPanel = engine::Handle<CSBankCoinPanel>(&bank);
    panel.xpPanel = engine::Handle<CSExperiencePanel>(&xp);
    return { &panel, &bank, &xp, &bar };
}

} // namespace ui
