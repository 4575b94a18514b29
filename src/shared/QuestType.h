#pragma once

// What kind of game event advances a quest; the values are stored in quest saves.
enum class QuestType { Spins = 0, BigWin = 1, Symbol = 2, Lvl = 3, Money = 4, BonusGame = 5, FreeSpins = 6, FiveInRow = 7 };
