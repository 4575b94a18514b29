#include "bonus/CSBonusRewardData.h"

#include "bonus/CSFarmBonusRewardData.h"
#include "bonus/CSMatchBonusRewardData.h"
#include "online/CSGameBackData.h"
#include "player/CSGameSettings.h"
#include "player/CSUtilities.h"

#include <algorithm>
#include <functional>

namespace {

int PlayerLevel()
{
    auto* settings = CSGameSettings::Instance();
    return settings ? settings->level() : 0;
}

std::string const& EmptyText()
{
    static std::string const empty;
    return empty;
}

CSAnimationData const& NoAnimation()
{
    static CSAnimationData const none;
    return none;
}

} // namespace

// --- IBonusRewardData ------------------------------------------------------------------------

bool IBonusRewardData::Equals(IBonusRewardData const& other) const { return Type() == other.Type() && reward() == other.reward(); }

size_t IBonusRewardData::Hash() const { return std::hash<int32_t> {}(static_cast<int32_t>(Type())) + std::hash<double> {}(reward()); }

// --- CSBonusRewardData -----------------------------------------------------------------------

double CSBonusRewardData::GetReward(double baseValue, int level)
{
    double const scaled = baseValue * level * 2;
    return scaled == 0 ? baseValue * 50 : scaled;
}

double CSBonusRewardData::GetReward() const { return GetReward(_reward, PlayerLevel()); }

double CSBonusRewardData::reward() const { return type == BonusRewardType::Coins ? GetReward() : _reward; }

std::string CSBonusRewardData::text() const { return type == BonusRewardType::Coins ? CSUtilities::FormatNumber(GetReward()) : _text; }

// --- CSFarmBonusRewardData -------------------------------------------------------------------

BonusRewardType CSFarmBonusRewardData::Type() const { return data ? data->Type() : BonusRewardType::Stop; }
std::string const& CSFarmBonusRewardData::Sprite() const { return data ? data->Sprite() : EmptyText(); }
std::string const& CSFarmBonusRewardData::Gradient() const { return data ? data->Gradient() : EmptyText(); }
CSAnimationData const& CSFarmBonusRewardData::AnimationData() const { return data ? data->AnimationData() : NoAnimation(); }

double CSFarmBonusRewardData::reward() const
{
    if (!data)
        return 0;
    if (data->Type() != BonusRewardType::Stop)
        return data->reward();
    auto* settings = CSGameSettings::Instance();
    if (!settings)
        return 0;
    auto const& back = settings->currentDataBack();
    double const minBet = back ? back->minBet : 0;
    return data->reward() * settings->egyptBetStep() * minBet;
}

std::string CSFarmBonusRewardData::text() const
{
    if (!data)
        return {};
    if (data->Type() == BonusRewardType::Stop)
        return CSUtilities::FormatNumber(reward());
    return data->text();
}

size_t CSFarmBonusRewardData::Hash() const { return std::hash<const void*> {}(this); }

// --- CSMatchBonusRewardData ------------------------------------------------------------------

BonusRewardType CSMatchBonusRewardData::Type() const { return data ? data->Type() : BonusRewardType::Stop; }
std::string const& CSMatchBonusRewardData::Sprite() const { return data ? data->Sprite() : EmptyText(); }
std::string CSMatchBonusRewardData::text() const { return data ? data->text() : std::string(); }
double CSMatchBonusRewardData::reward() const { return data ? data->reward() : 0; }
std::string const& CSMatchBonusRewardData::Gradient() const { return data ? data->Gradient() : EmptyText(); }

CSAnimationData const& CSMatchBonusRewardData::AnimationData() const
{
    if (picesAnimationData && !picesAnimationData->empty()) {
        // NOTE: an index outside the pieces (a designer's default) shows the last piece.
        size_t const last = picesAnimationData->size() - 1;
        size_t const index = defaultAnimationID < 0 ? 0 : std::min(static_cast<size_t>(defaultAnimationID), last);
        return (*picesAnimationData)[index];
    }
    return data ? data->AnimationData() : NoAnimation();
}

bool CSMatchBonusRewardData::Equals(IBonusRewardData const& other) const
{
    if (!data)
        return false;
    if (auto const* piece = dynamic_cast<CSMatchBonusRewardData const*>(&other)) {
        if (!piece->data)
            return false;
        return data->Type() == piece->data->Type() && data->reward() == piece->data->reward();
    }
    return data->Type() == other.Type() && data->reward() == other.reward();
}

size_t CSMatchBonusRewardData::Hash() const
{
    if (!data)
        return 0;
    return std::hash<int32_t> {}(static_cast<int32_t>(data->Type())) + std::hash<double> {}(data->reward());
}

std::shared_ptr<CSMatchBonusRewardData> CSMatchBonusRewardData::Copy() const
{
    auto copy = std::make_shared<CSMatchBonusRewardData>();
    copy->data = data;
    copy->picesAnimationData = picesAnimationData;
    copy->defaultAnimationID = defaultAnimationID;
    return copy;
}

std::shared_ptr<CSMatchBonusRewardData> CSMatchBonusRewardData::ConvertToBonusRewardData(int32_t animationID) const
{
    auto copy = Copy();
    int32_t const count = picesAnimationData ? static_cast<int32_t>(picesAnimationData->size()) : 0;
    copy->defaultAnimationID = animationID < count ? animationID : count - 1;
    return copy;
}
