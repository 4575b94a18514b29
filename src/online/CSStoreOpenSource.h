#pragma once

#include <string_view>

enum class CSStoreOpenSource { Lobby = 0, Slot = 1, Offer = 2 };

constexpr std::string_view StoreOpenSourceName(CSStoreOpenSource source)
{
    switch (source) {
    case CSStoreOpenSource::Lobby: return "Lobby";
    case CSStoreOpenSource::Slot: return "Slot";
    case CSStoreOpenSource::Offer: return "Offer";
    }
    return "Lobby";
}
