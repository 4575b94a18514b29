#pragma once

#include <string_view>

// The kind of an advertisement; analytics sends the member's name.
enum class CSAdType { Rewarded = 0, Banner = 1, Interstitial = 2 };

constexpr std::string_view AdTypeName(CSAdType type)
{
    switch (type) {
    case CSAdType::Rewarded: return "Rewarded";
    case CSAdType::Banner: return "Banner";
    case CSAdType::Interstitial: return "Interstitial";
    }
    return "Rewarded";
}
