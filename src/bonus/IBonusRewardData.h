#pragma once

#include "bonus/BonusRewardType.h"
#include "slots/engine/CSAnimationData.h"

#include <cstddef>
#include <memory>
#include <string>

// One reward as a pick game sees it. Reward records are shared, read-only design data; the
// games hold them by shared_ptr. Equal rewards (same type and value) are one key of the
// match game's tally.
class IBonusRewardData {
public:
    virtual ~IBonusRewardData() = default;

    virtual BonusRewardType Type() const = 0;
    virtual std::string const& Sprite() const = 0; // empty: none
    virtual std::string text() const = 0;
    virtual double reward() const = 0;
    virtual std::string const& Gradient() const = 0; // text preset name
    virtual CSAnimationData const& AnimationData() const = 0;

    virtual bool Equals(IBonusRewardData const& other) const;
    virtual size_t Hash() const;
};

using BonusRewardPtr = std::shared_ptr<const IBonusRewardData>;

// For dictionaries keyed by reward value (the match game's found pieces).
struct BonusRewardHash {
    size_t operator()(BonusRewardPtr const& data) const { return data ? data->Hash() : 0; }
};
struct BonusRewardEqual {
    bool operator()(BonusRewardPtr const& a, BonusRewardPtr const& b) const { return a == b || (a && b && a->Equals(*b)); }
};
