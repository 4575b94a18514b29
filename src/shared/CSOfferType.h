#pragma once

#include <string_view>

// The kinds of offer window; analytics sends the member's name.
enum class CSOfferType {
    Welcome = 0,
    PiggyBank = 1,
    Sale = 2,
    Subscription = 3,
    X2Bonus = 4,
    FbLogin = 5,
    Christmas = 6,
    ChristmasBoxes = 7
};

constexpr std::string_view OfferTypeName(CSOfferType type)
{
    switch (type) {
    case CSOfferType::Welcome: return "Welcome";
    case CSOfferType::PiggyBank: return "PiggyBank";
    case CSOfferType::Sale: return "Sale";
    case CSOfferType::Subscription: return "Subscription";
    case CSOfferType::X2Bonus: return "X2Bonus";
    case CSOfferType::FbLogin: return "FbLogin";
    case CSOfferType::Christmas: return "Christmas";
    case CSOfferType::ChristmasBoxes: return "ChristmasBoxes";
    }
    return "Welcome";
}
