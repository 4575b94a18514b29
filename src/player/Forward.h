#pragma once

// Forward declarations of the player subsystem.
struct CSGameData;
struct CSTimerData;
struct DailyQuestsSaveData;
struct GameDataAnalytics;
struct PartialGameData;
struct ProductPurchaseCountSaveData;
template<typename T>
struct SaveDataWithId;
class CSGameManager;
class CSGameSettings;
class CSUtilities;
class GameDataSerializer;
class ProductsPurchaseCounter;
class SaveFile;
enum class EarningType;
