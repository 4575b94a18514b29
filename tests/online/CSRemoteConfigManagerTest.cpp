#include "online/CSRemoteConfigManager.h"

#include <gtest/gtest.h>

namespace {

using RemoteConfig::CSRemoteConfigManager;

TEST(CSRemoteConfigManagerTest, AWeightListComesBackAsWritten)
{
    std::vector<CSSymbolPercent> const weights { { 2.5f, CSSymbolType::SymbolWild }, { 10, static_cast<CSSymbolType>(6) } };
    auto const parsed = CSRemoteConfigManager::Parse(CSRemoteConfigManager::ToJson(weights));
    ASSERT_TRUE(parsed.has_value());
    ASSERT_EQ(parsed->size(), 2u);
    EXPECT_EQ((*parsed)[0].percent, 2.5f);
    EXPECT_EQ((*parsed)[1].type, static_cast<CSSymbolType>(6));
}

TEST(CSRemoteConfigManagerTest, ABadListKeepsTheMachinesOwnWeights)
{
    // A weight past the float range would have become infinite and the machine would pay nothing.
    for (char const* text : { R"([{"percent": 1e39, "type": 3}])", R"([{"percent": -1, "type": 3}])", R"([{"percent": 1, "type": 99}])",
             R"([])", R"({"percent": 1})", "[[[", "" })
        EXPECT_FALSE(CSRemoteConfigManager::Parse(text).has_value()) << text;
}

} // namespace
