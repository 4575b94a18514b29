#pragma once

#include "alerts/CSAlertRewardAnim.h"
#include "slots/engine/SlotWindows.h"

#include <string>

namespace engine {
class Text;
}

class BonusGame;
class CSLFBGAlertBoard;
class CSLFBonusGame;
class CSReels;

// The result window of a bonus game and the free-spins window of a scatter win. After a game
// it shows the game's coins, multiplier and free spins (the mill's, else the pick game's);
// after a scatter win, the free spins awarded, which an advertisement can double. Collect pays
// the held spin win and the coins once, gives the free spins and multiplier to the slot and
// starts its free games, then resets the game and the board.
class CSLFBSWinAlert : public CSAlertRewardAnim, public IFreeSpinWindow {
public:
    engine::Handle<CSLFBonusGame> bonusGame;
    engine::Handle<::BonusGame> bonusGameTreasure;
    engine::Handle<CSLFBGAlertBoard> boardScript;
    engine::Handle<CSReels> reels;
    int freeSpins = 0;
    int multiplier = 2;
    // The headline says what the window shows: a scatter's free spins or a game's win.
    engine::Handle<engine::Text> headline;
    std::string freeSpinsHeadline = "FREE SPINS";
    std::string freeSpinsPreset = "Green";
    std::string bonusHeadline = "BONUS WIN";
    std::string bonusPreset = "Gold";

    using CSAlertRewardAnim::Appear;
    void Appear(std::function<void()> callback) override;
    void Appear(int freespins, std::function<void()> callback) override;
    virtual void OnFreeSpin();
    // A window without coins (a scatter award) shows no count.
    void AnimateRewardCoins(double from, double to) override;
    void OnCollect() override;
    void Reset();

protected:
    // Pays the spin win the bottom panel holds (once: the panel then holds nothing).
    void PayHeldWin();
    void OpenAsQueued(std::function<void()> callback);
    void ShowHeadline(std::string const& text, std::string const& preset);

    bool _freeSpinDoubled = false;
};
