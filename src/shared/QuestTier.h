#pragma once

// The daily quest tiers, lowest first; the values are stored in the player's save.
enum class QuestTier { Low = 0, Midle = 1, High = 2 };
