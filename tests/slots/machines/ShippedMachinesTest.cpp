/*
 * Loads the game's real machine files and checks their content against naming and count rules that
 * the loader's own tests do not cover. One pass over the machines checks symbols, frames, lines,
 * theme and features; a second looks up each expected machine by name to compare its controller
 * and opening level. A machine that is added or renamed therefore needs its row in the table and
 * the right total at the end.
 */
#include "slots/TestDataDir.h"
#include "slots/machines/MachineLoader.h"
#include "sim/MachineFeatures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

std::filesystem::path MachinesDirectory() { return TestDataDirectory() / "machines"; }

// The machines the game ships: they load, and their content has the shape the screens, the
// sprite sheets and the bonus games expect.
TEST(ShippedMachinesTest, EveryMachineIsComplete)
{
    auto const machines = LoadAllMachines(MachinesDirectory());
    ASSERT_TRUE(machines.IsOk()) << machines.GetError().message;
    std::set<std::string> names;
    for (auto const& machine : *machines) {
        names.insert(machine.name);
        SCOPED_TRACE(machine.name);
        // Asset paths use the machine's name in lower case: Egypt gives "egypt/symbol_wild". The
        // cast to unsigned char is needed because tolower is undefined for negative char values.
        std::string prefix = machine.name;
        for (auto& c : prefix)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));

        std::set<CSSymbolType> ordinary;
        for (auto const& symbol : machine.symbols) {
            std::string stem;
            switch (symbol.type) {
            case CSSymbolType::SymbolWild: stem = "symbol_wild"; break;
            case CSSymbolType::SymbolScatter: stem = "symbol_scatter"; break;
            case CSSymbolType::Symbol_Bonus: stem = "symbol_bonus"; break;
            // The enum index is one above the number in the name, so Symbol_3 with index 4 gives
            // "symbol_3". The set keeps distinct types for the count below.
            default: ordinary.insert(symbol.type); stem = "symbol_" + std::to_string(ToIndex(symbol.type) - 1); // Symbol_3 is 4
            }
            EXPECT_EQ(symbol.sprite, prefix + "/" + stem);
            // This has to be an ASSERT: front() and back() on an empty list would be undefined.
            ASSERT_EQ(symbol.animationData.frames.size(), 8u);
            EXPECT_EQ(symbol.animationData.frames.front(), prefix + "/" + stem + "_win_0");
            EXPECT_EQ(symbol.animationData.frames.back(), prefix + "/" + stem + "_win_7");
        }
        for (auto type : { CSSymbolType::SymbolWild, CSSymbolType::SymbolScatter, CSSymbolType::Symbol_Bonus })
            EXPECT_NE(machine.FindSymbol(type), nullptr) << SymbolTypeName(type);
        EXPECT_GE(ordinary.size(), 8u);
        ASSERT_TRUE(machine.wildExpand.has_value());
        EXPECT_EQ(machine.wildExpand->animationData.frames.front(), prefix + "/symbol_wild_expand_0");
        EXPECT_EQ(machine.wildExpand->animationData.frames.back(), prefix + "/symbol_wild_expand_7");

        EXPECT_EQ(machine.lines.size(), 20u);
        // A shape is the row on each reel, left to right. Equal shapes merge in the set, so its
        // size falls below the number of lines when two lines run through the same cells.
        std::set<std::vector<int>> shapes;
        for (auto const& line : machine.lines) {
            std::vector<int> rows;
            for (auto const& cell : line)
                rows.push_back(cell.row);
            shapes.insert(rows);
        }
        EXPECT_EQ(shapes.size(), machine.lines.size()) << "two lines share a shape";
        EXPECT_TRUE(shapes.count({ 0, 0, 0, 0, 0 }) && shapes.count({ 1, 1, 1, 1, 1 }) && shapes.count({ 2, 2, 2, 2, 2 }));

        EXPECT_EQ(machine.theme.music, "music/" + prefix);
        EXPECT_EQ(machine.theme.background, prefix + "/background");
        // The controller opens the game the definition describes, and its rewards are valid.
        auto features = MachineFeatures::For(machine, machine.openLevel);
        ASSERT_TRUE(features.IsOk()) << features.GetError().message;
        EXPECT_TRUE(features->bonus.has_value());
    }

    // Each machine with its controller and the level that opens it: a step or two apart, from
    // the first level to the twelfth.
    struct Expected {
        char const* name;
        char const* controller;
        int openLevel;
    };
    for (Expected const& e : { Expected { "Egypt", "EgyptTestReel", 1 }, Expected { "Pirate", "CSPirateReels", 2 },
             Expected { "SevenSlots", "CSCSReels", 3 }, Expected { "LuckyFarm", "CSLFReels", 5 }, Expected { "Space", "CSSpaceReels", 7 },
             Expected { "Grece", "CSGreeceReels", 9 }, Expected { "Zombieland", "CSZLReel", 12 } }) {
        SCOPED_TRACE(e.name);
        auto const it = std::find_if(machines->begin(), machines->end(), [&](auto const& m) { return m.name == e.name; });
        // Stops here when the name is missing, as the iterator is dereferenced next.
        ASSERT_NE(it, machines->end());
        EXPECT_EQ(it->controller, e.controller);
        EXPECT_EQ(it->openLevel, e.openLevel);
    }
    // Seven expected machines were found above, so seven distinct names mean there are no others.
    EXPECT_EQ(names.size(), 7u);
}

} // namespace
