#pragma once

#include "bonus/CSFarmBonusRewardData.h"
#include "bonus/CSMatchBonusRewardData.h"
#include "bonus/IBonusRandomSettings.h"
#include "engine/scene/Component.h"

#include <memory>
#include <vector>

// The reward table on a bonus panel, as the designer set it. A table with no usable record
// (none has data, or none an amount above 0) is always dealt plainly: its state is forced Off
// when the component wakes.
template<typename Data>
class BasicBonusRandomSettings : public engine::Component, public IBonusRandomSettings {
public:
    struct RandomData {
        std::shared_ptr<const Data> data;
        int32_t amount = 0;
    };

    std::vector<RandomData> randomData;
    std::vector<BonusRandom> data;
    CSSwitch state = CSSwitch::On;

    std::vector<BonusRandom> const& BonusesRandom() override
    {
        if (data.empty())
            Build();
        return data;
    }
    CSSwitch State() const override { return state; }

    bool IsDataEmpty() const
    {
        bool anyData = false;
        bool anyAmount = false;
        for (auto const& record : randomData) {
            anyData = anyData || record.data != nullptr;
            anyAmount = anyAmount || record.amount > 0;
        }
        return !anyData || !anyAmount;
    }

protected:
    void Awake() override
    {
        if (IsDataEmpty())
            state = CSSwitch::Off;
        else
            Build();
    }

private:
    void Build()
    {
        data.clear();
        data.reserve(randomData.size());
        for (auto const& record : randomData)
            data.push_back({ record.data, record.amount });
    }
};

class BonusRandomSettings final : public BasicBonusRandomSettings<CSBonusRewardData> { };
class FarmBonusRandomSettings final : public BasicBonusRandomSettings<CSFarmBonusRewardData> { };
class MatchBonusRandomSettings final : public BasicBonusRandomSettings<CSMatchBonusRewardData> { };
