#pragma once

#include <string_view>

// Type names as the platform class library spells them in a save stream. Private to the save
// reader and writer.
#define SLOTS_MSCORLIB "mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089"
#define SLOTS_GAME_LIBRARY "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null"
#define SLOTS_ARG_SYSTEM(type) "[" type ", " SLOTS_MSCORLIB "]"
#define SLOTS_ARG_GAME(type) "[" type ", " SLOTS_GAME_LIBRARY "]"
#define SLOTS_GENERIC "System.Collections.Generic."

namespace savenames {

inline constexpr const char* kGameLibrary = SLOTS_GAME_LIBRARY;
inline constexpr std::string_view kGameLibraryShortName = "Assembly-CSharp";

inline constexpr const char* kStringComparer = SLOTS_GENERIC "GenericEqualityComparer`1[" SLOTS_ARG_SYSTEM("System.String") "]";

inline constexpr const char* kTimersMap =
    SLOTS_GENERIC "Dictionary`2[" SLOTS_ARG_SYSTEM("System.String") "," SLOTS_ARG_GAME("CSTimerData") "]";
inline constexpr const char* kTimersPair =
    SLOTS_GENERIC "KeyValuePair`2[" SLOTS_ARG_SYSTEM("System.String") "," SLOTS_ARG_GAME("CSTimerData") "]";
inline constexpr const char* kTimersPairs =
    SLOTS_GENERIC "KeyValuePair`2[" SLOTS_ARG_SYSTEM("System.String") "," SLOTS_ARG_GAME("CSTimerData") "][]";

inline constexpr const char* kAnalyticsMap =
    SLOTS_GENERIC "Dictionary`2[" SLOTS_ARG_SYSTEM("System.String") "," SLOTS_ARG_GAME("GameDataAnalytics") "]";
inline constexpr const char* kAnalyticsPair =
    SLOTS_GENERIC "KeyValuePair`2[" SLOTS_ARG_SYSTEM("System.String") "," SLOTS_ARG_GAME("GameDataAnalytics") "]";
inline constexpr const char* kAnalyticsPairs =
    SLOTS_GENERIC "KeyValuePair`2[" SLOTS_ARG_SYSTEM("System.String") "," SLOTS_ARG_GAME("GameDataAnalytics") "][]";

inline constexpr const char* kCoinsMap =
    SLOTS_GENERIC "Dictionary`2[" SLOTS_ARG_SYSTEM("System.String") "," SLOTS_ARG_SYSTEM("System.Int32") "]";
inline constexpr const char* kCoinsPair =
    SLOTS_GENERIC "KeyValuePair`2[" SLOTS_ARG_SYSTEM("System.String") "," SLOTS_ARG_SYSTEM("System.Int32") "]";
inline constexpr const char* kCoinsPairs =
    SLOTS_GENERIC "KeyValuePair`2[" SLOTS_ARG_SYSTEM("System.String") "," SLOTS_ARG_SYSTEM("System.Int32") "][]";

inline constexpr const char* kFlagsMap =
    SLOTS_GENERIC "Dictionary`2[" SLOTS_ARG_SYSTEM("System.String") "," SLOTS_ARG_SYSTEM("System.Boolean") "]";
inline constexpr const char* kFlagsPair =
    SLOTS_GENERIC "KeyValuePair`2[" SLOTS_ARG_SYSTEM("System.String") "," SLOTS_ARG_SYSTEM("System.Boolean") "]";
inline constexpr const char* kFlagsPairs =
    SLOTS_GENERIC "KeyValuePair`2[" SLOTS_ARG_SYSTEM("System.String") "," SLOTS_ARG_SYSTEM("System.Boolean") "][]";

inline constexpr const char* kProductList = SLOTS_GENERIC "List`1[" SLOTS_ARG_GAME("ProductPurchaseCountSaveData") "]";
inline constexpr const char* kProductArray = "ProductPurchaseCountSaveData[]";

inline constexpr const char* kQuestPair =
    SLOTS_GENERIC "KeyValuePair`2[" SLOTS_ARG_GAME("QuestTier") "," SLOTS_ARG_SYSTEM("System.String") "]";
inline constexpr const char* kQuestPairs =
    SLOTS_GENERIC "KeyValuePair`2[" SLOTS_ARG_GAME("QuestTier") "," SLOTS_ARG_SYSTEM("System.String") "][]";
inline constexpr const char* kQuestList = SLOTS_GENERIC
    "List`1[[" SLOTS_GENERIC "KeyValuePair`2[" SLOTS_ARG_GAME("QuestTier") "," SLOTS_ARG_SYSTEM("System.String") "], " SLOTS_MSCORLIB "]]";

inline constexpr const char* kOfferFlags = "SaveDataWithId`1[" SLOTS_ARG_SYSTEM("System.Boolean") "]";

inline constexpr std::string_view kMapPrefix = SLOTS_GENERIC "Dictionary`2[";
inline constexpr std::string_view kPairPrefix = SLOTS_GENERIC "KeyValuePair`2[";
inline constexpr std::string_view kListPrefix = SLOTS_GENERIC "List`1[";
inline constexpr std::string_view kOfferFlagsPrefix = "SaveDataWithId`1[";

} // namespace savenames

#undef SLOTS_MSCORLIB
#undef SLOTS_GAME_LIBRARY
#undef SLOTS_ARG_SYSTEM
#undef SLOTS_ARG_GAME
#undef SLOTS_GENERIC
