#pragma once

#include <cstdint>

enum class BonusRewardType : int32_t;
enum class CSSwitch : int32_t;
enum class CSLFBGRewardTypes : int32_t;
enum class CSZLBGRewardTypes : int32_t;

struct BonusRandom;
struct EgyptTreasureBonusSetting;
struct CSLFBonusGameSettings;
struct CSCSBonusGameSettings;
struct BonusDefinition;

class IBonusRewardData;
class CSBonusRewardData;
class CSFarmBonusRewardData;
class CSMatchBonusRewardData;
class IBonusRandomSettings;
class BonusRandomSettings;
class FarmBonusRandomSettings;
class MatchBonusRandomSettings;
class IBonusReward;
class BonusReward;
class BonusAnimate;
class BonusObject;
class BonusGame;
class AnimatedObject;
class AlertTreasureScript;

class CSLFBGReward;
class CSLFBGMill;
class CSLFBGArrow;
class CSLFBonusGame;
class CSLFBGAlertBoard;
class CSLFBGStartAlert;

class CSZLBGReward;
class CSZLBGZombieHand;
class CSZLBGGrave;
class CSZLBonusGame;
class CSZLBGStartAlert;

class CSLFBSWinAlert;
class CSZLBGWinAlert;
class CSCSWinAlert;
class CSSpaceBonusGameResult;
class BonusSymbolEntry;
