// The server's machines catalogue names the machines the game ships, with their names and levels.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <map>

TEST(MachinesCatalogue, ListsEveryShippedMachineWithItsNameAndLevel)
{
    auto const read = [](std::filesystem::path const& file) {
        std::ifstream in(file);
        return nlohmann::json::parse(in);
    };
    // Keyed by machine name, so the order of entries in the catalogue file does not matter.
    std::map<std::string, nlohmann::json> catalogue;
    for (auto const& entry : read(std::filesystem::path(SLOTS_SERVER_DIR) / "machines.json"))
        catalogue[entry["name"]] = entry;
    size_t shipped = 0;
    for (auto const& file : std::filesystem::directory_iterator(std::filesystem::path(SLOTS_TEST_DATA_DIR) / "machines")) {
        auto const machine = read(file.path());
        ++shipped;
        // Looks the name up before using the brackets, because those would insert an empty entry
        // for a missing machine and distort the size compared at the end.
        ASSERT_TRUE(catalogue.count(machine["name"])) << machine["name"] << " is missing from server/machines.json";
        auto const& entry = catalogue[machine["name"]];
        EXPECT_EQ(entry["displayName"], machine["displayName"]) << machine["name"];
        EXPECT_EQ(entry["openLevel"], machine["openLevel"]) << machine["name"];
        EXPECT_GT(entry["theoreticalReturn"].get<double>(), 80.0) << machine["name"];
    }
    // Every shipped machine was found above, so equal counts mean the catalogue lists no machine
    // beyond those shipped.
    EXPECT_EQ(catalogue.size(), shipped);
}
