#include "themed/ThemedBonusSettings.h"
#include "themed/CSCSReels.h"
#include "themed/CSLFReels.h"
#include "themed/CSPirateReels.h"
#include "themed/CSZLReel.h"

#include <gtest/gtest.h>

namespace {

struct Row {
    int bonusSymbols;
    EgyptTreasureBonusSetting treasure;
    CSLFBonusGameSettings mill;
    CSCSBonusGameSettings sevens;
    int graves;
};

// Fewer than three give nothing (but three graves); more than five count as five.
Row const kRows[] = {
    { 0, {}, {}, {}, 3 },
    { 2, {}, {}, {}, 3 },
    { 3, { 3, 0, 1 }, { 3, 0, 5 }, { 8, 1000, 2 }, 3 },
    { 4, { 4, 0, 2 }, { 4, 0, 7 }, { 12, 2500, 3 }, 4 },
    { 5, { 5, 0, 3 }, { 5, 0, 10 }, { 15, 5000, 3 }, 5 },
    { 7, { 5, 0, 3 }, { 5, 0, 10 }, { 15, 5000, 3 }, 5 },
};

} // namespace

TEST(ThemedBonusSettingsTest, EveryControllersTableByTheNumberOfBonusSymbols)
{
    CSCSReels sevens;
    sevens.awards = { { { 8, 1000, 2 }, { 12, 2500, 3 }, { 15, 5000, 3 } } };
    for (auto const& row : kRows) {
        SCOPED_TRACE(row.bonusSymbols);
        EXPECT_EQ(CSPirateReels::SettingsForScatter(row.bonusSymbols), row.treasure);
        EXPECT_EQ(CSLFReels::SettingsForScatter(row.bonusSymbols), row.mill);
        EXPECT_EQ(sevens.SettingsForScatter(row.bonusSymbols), row.sevens);
        EXPECT_EQ(CSZLReel::SettingsForScatter(row.bonusSymbols), row.graves);
    }
}

TEST(ThemedBonusSettingsTest, SevensAwardsComeOnlyFromTheTableTheContentGives)
{
    CSCSReels sevens;
    EXPECT_EQ(sevens.SettingsForScatter(4), CSCSBonusGameSettings {}); // no table of its own
    sevens.awards[1] = { 20, 100, 4 };
    EXPECT_EQ(sevens.SettingsForScatter(4), (CSCSBonusGameSettings { 20, 100, 4 }));
    EXPECT_EQ(sevens.SettingsForScatter(3), CSCSBonusGameSettings {});
}
