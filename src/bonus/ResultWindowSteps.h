#pragma once

#include <optional>

class CSReels;
class ICoinBank;

// Steps the result windows share when they are collected.
namespace result_window {

// Pays the spin win the bottom panel still holds as a bonus-game earning and clears it, so the
// next spin cannot pay it again. Nothing without a panel, a bank or a win.
void PayHeldSpinWin(CSReels* reels, ICoinBank* bank);

// Gives the free-game panel its spins (and multiplier when given) before the free games start,
// so that every controller, themed or not, plays what the window showed.
void FeedFreeGamePanel(CSReels* reels, int spins, std::optional<int> multiplier);

// The free games' opening sound, played as the window that gives them closes.
void AnnounceFreeGames();

} // namespace result_window
