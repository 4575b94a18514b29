/*
 * Pins down how a machine's "bonus" JSON turns into a bonus definition and what its reward records
 * are worth. Bad objects go through the parser in memory, and each must fail with a text naming
 * the file, the field and the reason. Shipped machine files are then loaded from the test data
 * folder and their bonus objects parsed the same way a machine would have them. The last tests
 * leave JSON aside: they check the tables that turn a count of bonus symbols into game settings,
 * and the arithmetic and equality of single rewards.
 */
#include "bonus/BonusDefinition.h"
#include "bonus/BonusFixture.h"
#include "bonus/CSFarmBonusRewardData.h"
#include "bonus/CSMatchBonusRewardData.h"
#include "online/CSGameBackData.h"
#include "player/CSUtilities.h"
#include "slots/machines/MachineLoader.h"

#include <gtest/gtest.h>

#include <filesystem>

using nlohmann::json;

namespace {

// Success is reported as an empty string, so a caller can compare a good and a bad object with the
// same kind of check. The file path and the machine name are fixed, which is why the expected
// texts all start with the Pirate path.
std::string ErrorOf(json bonus)
{
    auto parsed = ParseBonusDefinition(bonus, "data/machines/Pirate.json", "Pirate");
    return parsed.IsError() ? parsed.GetError().message : "";
}

TEST(BonusDefinition, BadObjectsAreRejectedWithFileFieldAndReason)
{
    // A valid object that most cases alter in a single place: one reward with amount 3 exactly
    // fills the 3 objects. The check after the loop proves that it parses, so a rejected variant
    // fails because of the changed key and not because of the base.
    json const pick = { { "game", "pick" }, { "objects", 3 }, { "deal", "On" },
        { "rewards", { { { "type", "Coins" }, { "value", 1 }, { "amount", 3 } } } } };
    struct Case {
        json bonus;
        char const* message;
    };
    // Takes the base by value, so pick itself stays unchanged from case to case.
    auto with = [](json base, std::string const& key, json value) {
        base[key] = std::move(value);
        return base;
    };
    // Replaces the whole reward list with the one given record. Its index is therefore 0, and the
    // expected texts speak of rewards[0].
    auto reward = [&](json record) { return with(pick, "rewards", json::array({ std::move(record) })); };
    // Each text is the start of the expected message, so a list of allowed names can be cut short,
    // as after 'Pink' is not one of. The mill case shows how a minimum is derived: 4 arrows
    // standing three segments apart need 4 x 3 = 12 segments, and 3 are given. The double award
    // case reports the second entry, awards[1], since the first one with 3 symbols is valid by
    // itself.
    std::vector<Case> const cases {
        { { { "game", "slots" } }, "data/machines/Pirate.json: bonus.game: 'slots' is not one of pick, mill, graves, sevens-award" },
        { with(pick, "object", 3), "data/machines/Pirate.json: bonus.object: unknown key" },
        { with(pick, "objects", 0), "data/machines/Pirate.json: bonus.objects: 0 outside 1..30" },
        { reward({ { "type", "Coin" }, { "value", 1 }, { "amount", 1 } }),
            "data/machines/Pirate.json: bonus.rewards[0].type: 'Coin' is not one of Coins, FreeSpins, Multiplier, Stop" },
        { reward({ { "type", "Coins" }, { "value", -5 }, { "amount", 1 } }),
            "data/machines/Pirate.json: bonus.rewards[0].value: -5 outside 0..1000000" },
        // Awards past the designer limits: a billion free spins never ends a simulation, a
        // coin value near the float limit makes the first win infinite.
        { reward({ { "type", "FreeSpins" }, { "value", 1e9 }, { "amount", 1 } }),
            "data/machines/Pirate.json: bonus.rewards[0].value: 1000000000 outside 0..100" },
        { reward({ { "type", "FreeSpins" }, { "value", 2.5 }, { "amount", 1 } }),
            "data/machines/Pirate.json: bonus.rewards[0].value: 2.5 is not a whole number of spins" },
        { reward({ { "type", "Coins" }, { "value", 3.5e38 }, { "amount", 1 } }),
            "data/machines/Pirate.json: bonus.rewards[0].value: 3.5e+38 outside 0..1000000" },
        { reward({ { "type", "Multiplier" }, { "value", 1e6 }, { "amount", 1 } }),
            "data/machines/Pirate.json: bonus.rewards[0].value: 1000000 outside 0..100" },
        { reward({ { "type", "Coins" }, { "value", 1 }, { "amount", 1 }, { "duration", 1e39 } }),
            "data/machines/Pirate.json: bonus.rewards[0].duration: 1e+39 outside 0..60" },
        { reward({ { "type", "Coins" }, { "value", 1 } }), "data/machines/Pirate.json: bonus.rewards[0].amount: missing" },
        { reward({ { "type", "Coins" }, { "value", 1 }, { "amount", 1 }, { "gradient", "Pink" } }),
            "data/machines/Pirate.json: bonus.rewards[0].gradient: 'Pink' is not one of" },
        { with(pick, "rewards", json::array()), "data/machines/Pirate.json: bonus.rewards: needs at least 1 entry" },
        { { { "game", "mill" }, { "arrows", 4 }, { "segments", { "Coins_500", "Coins_500", "Coins_500" } } },
            "data/machines/Pirate.json: bonus.segments: 3 segments for 4 arrows three segments apart; needs at least 12" },
        { { { "game", "mill" }, { "arrows", 1 }, { "segments", { "Coins_500", "Spins_9", "Coins_500" } } },
            "data/machines/Pirate.json: bonus.segments[1]: 'Spins_9' is not one of Coins_500" },
        { { { "game", "graves" }, { "graves", 4 }, { "hands", { { { "rewards", { "Coins_500" } } } } } },
            "data/machines/Pirate.json: bonus.graves: 4 outside 5..15" },
        { { { "game", "graves" }, { "graves", 6 }, { "hands", { { { "rewards", { "Coins_3000" } } } } } },
            "data/machines/Pirate.json: bonus.hands[0].rewards[0]: 'Coins_3000' is not one of Coins_500" },
        { { { "game", "sevens-award" },
              { "awards",
                  { { { "symbols", 3 }, { "freeSpins", 8 }, { "coins", 1 }, { "multiplier", 2 } },
                      { { "symbols", 3 }, { "freeSpins", 8 }, { "coins", 1 }, { "multiplier", 2 } } } } },
            "data/machines/Pirate.json: bonus.awards[1].symbols: 3 has an award already" },
        { { { "game", "sevens-award" },
              { "awards", { { { "symbols", 3 }, { "freeSpins", 1000000000 }, { "coins", 1 }, { "multiplier", 2 } } } } },
            "data/machines/Pirate.json: bonus.awards[0].freeSpins: 1000000000 outside 0..100" },
        { { { "game", "sevens-award" },
              { "awards", { { { "symbols", 3 }, { "freeSpins", 8 }, { "coins", 3.5e38 }, { "multiplier", 2 } } } } },
            "data/machines/Pirate.json: bonus.awards[0].coins: 3.5e+38 outside 0..1000000" },
    };
    // The checks in the loop are EXPECT, so one wrong text does not hide the cases after it.
    for (auto const& c : cases) {
        std::string const message = ErrorOf(c.bonus);
        // Searching backwards from position 0 can match at position 0 alone, which makes this a
        // test for "starts with". Any other result is npos and fails.
        EXPECT_EQ(message.rfind(c.message, 0), 0u) << "got: " << message << "\nwanted: " << c.message;
    }
    EXPECT_EQ(ErrorOf(pick), "");
}

// The object names no art and no open frames, so both must be derived from the machine's name:
// Pirate gives the prefix pirate, and that gives the frames up to pirate/pick_open_7.
TEST(BonusDefinition, PickDefaultsComeFromTheArtPrefix)
{
    // The deal is Off here and the amounts add up to 0 for 4 objects, yet the object parses. A
    // sprite written in the record is kept as it stands.
    json const pick = { { "game", "pick" }, { "objects", 4 }, { "deal", "Off" }, { "giveInitialFreeSpins", false },
        { "rewards", { { { "type", "Stop" }, { "value", 0 }, { "amount", 0 }, { "sprite", "pirate/reward_stop" } } } } };
    auto parsed = ParseBonusDefinition(pick, "data/machines/Pirate.json", "Pirate");
    ASSERT_TRUE(parsed.IsOk()) << parsed.GetError().message;
    auto const& bonus = parsed.Value();
    EXPECT_EQ(bonus.art, "pirate");
    EXPECT_EQ(bonus.pick.deal, CSSwitch::Off);
    EXPECT_FALSE(bonus.pick.giveInitialFreeSpins);
    // Has to be an ASSERT, because the next line reads index 7 and must not run on a shorter list.
    ASSERT_EQ(bonus.pick.open.frames.size(), 8u);
    EXPECT_EQ(bonus.pick.open.frames[7], "pirate/pick_open_7");
    EXPECT_EQ(bonus.pick.rewards[0].data->Sprite(), "pirate/reward_stop");
}

// Runs the two loading steps in order, machine file first and bonus definition second, and stops
// at the first that fails, since each later line reads the result of the one before.
TEST(BonusDefinition, ShippedMachinesHaveTheirBonusGames)
{
    std::filesystem::path const dir = std::filesystem::path(SLOTS_TEST_DATA_DIR) / "machines";
    struct Case {
        char const* machine;
        BonusGameKind game;
    };
    for (auto const c : { Case { "Egypt", BonusGameKind::Pick }, Case { "SevenSlots", BonusGameKind::SevensAward } }) {
        auto machine = LoadMachine(dir / (std::string(c.machine) + ".json"));
        ASSERT_TRUE(machine.IsOk()) << machine.GetError().message;
        auto bonus = LoadBonusDefinition(machine.Value());
        ASSERT_TRUE(bonus.IsOk()) << bonus.GetError().message;
        // The result holds an optional, so loading can succeed and still give no bonus. This must
        // be checked before the value is dereferenced below.
        ASSERT_TRUE(bonus.Value().has_value()) << c.machine;
        EXPECT_EQ(bonus.Value()->game, c.game) << c.machine;
        // Only the pick game has objects to fill, so the sum is checked for Egypt and not for
        // SevenSlots.
        if (c.game == BonusGameKind::Pick) {
            int dealt = 0;
            for (auto const& record : bonus.Value()->pick.rewards)
                dealt += record.amount;
            EXPECT_EQ(dealt, bonus.Value()->pick.objects) << "the amount-exact deal fills every object";
        }
    }
}

// Asks only that loading gives no error. A result without a bonus passes too, so the test above is
// the one that demands a game.
TEST(BonusDefinition, EveryShippedBonusObjectIsValid)
{
    auto machines = LoadAllMachines(std::filesystem::path(SLOTS_TEST_DATA_DIR) / "machines");
    ASSERT_TRUE(machines.IsOk()) << machines.GetError().message;
    // The error text is streamed only when the check fails, so GetError() is not called on a good
    // result.
    for (auto const& machine : machines.Value()) {
        auto bonus = LoadBonusDefinition(machine);
        EXPECT_TRUE(bonus.IsOk()) << bonus.GetError().message;
    }
}

// Two symbols give empty settings, three to five have a row each, and more than five are treated
// as five: 8 symbols expect the same values as 5.
TEST(BonusDefinition, SettingsByBonusSymbols)
{
    // Both settings types are compared as whole values, so a change in any compared field shows up
    // here.
    struct Case {
        int symbols;
        EgyptTreasureBonusSetting pick;
        CSLFBonusGameSettings mill;
    };
    for (auto const& c : { Case { 2, {}, {} }, Case { 3, { 3, 0, 1 }, { 3, 0, 5 } }, Case { 4, { 4, 0, 2 }, { 4, 0, 7 } },
             Case { 5, { 5, 0, 3 }, { 5, 0, 10 } }, Case { 8, { 5, 0, 3 }, { 5, 0, 10 } } }) {
        EXPECT_EQ(BonusDefinition::PickSettingsFor(c.symbols), c.pick) << c.symbols;
        EXPECT_EQ(BonusDefinition::MillSettingsFor(c.symbols), c.mill) << c.symbols;
    }
}

// Needs the settings record that the fixture creates, but no bonus game, so BuildGame is not
// called.
class RewardDataTest : public bonus_test::BonusFixture { };

// The worth is a product of three numbers: value 3 x bet step 4 x minimal bet 50 = 600. The text
// is that same number after formatting.
TEST_F(RewardDataTest, FarmMissIsWorthItsValueTimesBetStepAndMinimalBet)
{
    auto record = std::make_shared<CSBonusRewardData>();
    record->type = BonusRewardType::Stop;
    record->_reward = 3;
    CSFarmBonusRewardData miss;
    miss.data = record;
    settings->SetEgyptBetStep(4);
    auto back = std::make_shared<CSGameBackData>();
    back->minBet = 50;
    // The minimal bet is read through the current game data, so this must be set before reward()
    // is asked.
    settings->SetCurrentDataBack(back);
    EXPECT_EQ(miss.reward(), 600);
    EXPECT_EQ(miss.text(), CSUtilities::FormatNumber(600));
    // Shares the very same record with miss and still must differ from it, unlike the match pieces
    // in the next test.
    CSFarmBonusRewardData other;
    other.data = record;
    EXPECT_FALSE(miss.Equals(other)) << "farm rewards compare by identity";
}

// Three frames exist, so index 1 gives piece_1, while index 7 is clamped to the last index, 2. The
// two pieces look different but carry one reward, and that is what equality goes by.
TEST_F(RewardDataTest, MatchPiecesOfOneRewardAreEqualAndShowTheirOwnFrames)
{
    auto record = std::make_shared<CSBonusRewardData>();
    record->type = BonusRewardType::Coins;
    record->_reward = 100;
    auto pieces = std::make_shared<std::vector<CSAnimationData>>();
    for (int i = 0; i < 3; ++i)
        pieces->push_back({ { "piece_" + std::to_string(i) }, 1, 0 });
    CSMatchBonusRewardData picture;
    picture.data = record;
    picture.picesAnimationData = pieces;
    auto second = picture.ConvertToBonusRewardData(1);
    auto past = picture.ConvertToBonusRewardData(7);
    EXPECT_EQ(second->AnimationData().frames[0], "piece_1");
    EXPECT_EQ(past->defaultAnimationID, 2) << "past the end: the last piece";
    EXPECT_TRUE(second->Equals(*past));
    // Equal rewards must have equal hashes, or a hashed container would keep them apart.
    EXPECT_EQ(second->Hash(), past->Hash());
    EXPECT_TRUE(second->Equals(*record)) << "equal to its reward by type and value";
}

} // namespace
