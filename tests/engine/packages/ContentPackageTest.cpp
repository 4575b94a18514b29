#include "engine/packages/ContentPackage.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace engine;

namespace {

class ContentPackageTest : public testing::Test {
protected:
    void SetUp() override
    {
        dir = std::filesystem::temp_directory_path() /
            ("pkg-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::filesystem::path WriteSample()
    {
        PackageWriter writer;
        writer.AddScene("Assets/Scenes/Pirate.scene");
        writer.AddText("machine", "json", R"({"name":"Pirate"})");
        writer.AddAsset("symbol", "sprite", { 1, 2, 3, 4 });
        auto const file = dir / "pirate.pkg";
        EXPECT_TRUE(writer.Write(file).IsOk());
        return file;
    }

    std::filesystem::path dir;
};

} // namespace

TEST_F(ContentPackageTest, RoundTripListsScenesAndLoadsNamedAssetsUntilUnloaded)
{
    auto package = ContentPackage::Open(WriteSample());
    ASSERT_TRUE(package.IsOk()) << package.GetError().message;
    auto& p = *package.Value();
    EXPECT_EQ(p.ScenePaths(), std::vector<std::string> { "Assets/Scenes/Pirate.scene" });
    EXPECT_EQ(p.LoadJson("machine").Value()["name"], "Pirate");
    EXPECT_EQ(p.LoadBytes("symbol").Value(), (std::vector<uint8_t> { 1, 2, 3, 4 }));
    EXPECT_EQ(p.AssetNames("sprite"), std::vector<std::string> { "symbol" });
    EXPECT_TRUE(p.LoadBytes("nothing").IsError());
    p.Unload();
    EXPECT_TRUE(p.LoadBytes("symbol").IsError());
}

TEST_F(ContentPackageTest, DamagedFilesAreRefusedWithAReason)
{
    auto const good = WriteSample();
    std::ifstream in(good, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});

    struct Case {
        std::string name;
        std::string content;
        std::string reason;
    };
    std::string hugeIndex = bytes;
    hugeIndex[8] = '\xff';
    hugeIndex[9] = '\xff';
    std::string badOffset = bytes;
    auto const at = badOffset.find("\"size\":4,");
    ASSERT_NE(at, std::string::npos);
    badOffset.replace(at, 9, "\"size\":9,"); // same length, so the index length stays right
    std::vector<Case> const cases {
        { "empty", "", "too short" },
        { "magic", "XXXXXXXX" + bytes.substr(8), "bad magic" },
        { "index", hugeIndex, "runs past the end" },
        { "truncated", bytes.substr(0, bytes.size() - 3), "lies outside the file" },
        { "offset", badOffset, "lies outside the file" },
        { "json", bytes.substr(0, 12) + std::string(bytes.size() - 12, '{'), "damaged index" },
    };
    for (auto const& c : cases) {
        auto const file = dir / (c.name + ".pkg");
        std::ofstream(file, std::ios::binary) << c.content;
        auto result = ContentPackage::Open(file);
        ASSERT_TRUE(result.IsError()) << c.name;
        EXPECT_NE(result.GetError().message.find(c.reason), std::string::npos) << c.name << ": " << result.GetError().message;
    }
}
