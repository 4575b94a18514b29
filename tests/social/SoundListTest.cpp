#include "social/SoundList.h"

#include "engine/render/SpriteLibrary.h"
#include "engine/scene/World.h"
#include "support/FrameFixture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(SoundListTest, ReadsEntriesInOrderWithTheirDefaults)
{
    auto list = ParseSoundList(R"({"clips": [
        {"clip": "reel_spin", "loop": true, "volume": 0.5},
        {"clip": "move"}]})",
        "list.json");
    ASSERT_TRUE(list.IsOk()) << list.GetError().message;
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ((*list)[0].name(), "reel_spin");
    EXPECT_TRUE((*list)[0].loop);
    EXPECT_FLOAT_EQ((*list)[0].volume, 0.5f);
    EXPECT_EQ((*list)[1].name(), "move");
    EXPECT_FALSE((*list)[1].loop);
    EXPECT_FLOAT_EQ((*list)[1].volume, 1.0f);
    EXPECT_FALSE((*list)[1].isPlaying()) << "no source before the service starts";
}

TEST(SoundListTest, ErrorsNameTheFileAndTheField)
{
    struct Case {
        char const* text;
        char const* message;
    };
    Case const cases[] = {
        { "{", "list.json: not valid JSON" },
        { R"({"sounds": []})", "list.json: clips: missing" },
        { R"([])", "list.json: expected an object at the top level" },
        { R"({"clips": {}})", "list.json: clips: expected an array" },
        { R"({"clips": [{"loop": true}]})", "list.json: clips[0].clip: missing" },
        { R"({"clips": [{"clip": ""}]})", "list.json: clips[0].clip: must not be empty" },
        { R"({"clips": [{"clip": "a"}, {"clip": "a"}]})", "list.json: clips[1].clip: \"a\" is already on the list" },
        { R"({"clips": [{"clip": "a", "loop": 1}]})", "list.json: clips[0].loop: expected true or false" },
        { R"({"clips": [{"clip": "a", "volume": 1.5}]})", "list.json: clips[0].volume: 1.5 outside 0..1" },
        { R"({"clips": [{"clip": "a", "volume": "loud"}]})", "list.json: clips[0].volume: expected a number" },
        { R"({"clips": [{"clip": "a", "pitch": 2}]})", "list.json: clips[0].pitch: unknown key" },
    };
    for (auto const& c : cases) {
        auto list = ParseSoundList(c.text, "list.json");
        ASSERT_TRUE(list.IsError()) << c.text;
        EXPECT_NE(list.GetError().message.find(c.message), std::string::npos) << c.text << " gave " << list.GetError().message;
    }
}

// The shipped list against the generated manifest: a clip renamed on one side only would
// leave a sound silently missing in the game.
using ShippedSoundList = testing_support::FrameFixture;

TEST_F(ShippedSoundList, NamesEveryGameSoundAndEveryClipIsMade)
{
    auto list = LoadSoundList(std::filesystem::path(SLOTS_TEST_DATA_DIR) / "sounds" / "list.json");
    ASSERT_TRUE(list.IsOk()) << list.GetError().message;
    auto find = [&](std::string const& name) -> Sound const* {
        for (auto const& entry : *list)
            if (entry.name() == name)
                return &entry;
        return nullptr;
    };
    for (auto const* name : { "move", "spin_start", "reel_spin", "reel_stop", "spin_stop", "Win_1", "Win_0", "slot_coins", "levelup",
             "bicycle_wheel", "card_place", "music/lobby", "music/egypt", "music/sevenslots", "music/pirate", "music/space", "music/grece",
             "music/luckyfarm", "music/zombieland", "music/rome" })
        EXPECT_NE(find(name), nullptr) << name;
    for (auto const* looping : { "reel_spin", "bicycle_wheel", "music/lobby", "music/rome" }) {
        if (auto const* entry = find(looping)) {
            EXPECT_TRUE(entry->loop) << looping;
        }
    }
    if (auto const* entry = find("reel_stop")) {
        EXPECT_FALSE(entry->loop);
    }

    // The fixture's world has the generated manifest when the assets were built.
    auto const& made = World().Sprites().Sounds();
    if (made.empty())
        GTEST_SKIP() << "no generated sounds in this build";
    for (auto const& entry : *list)
        EXPECT_TRUE(made.contains(entry.name())) << entry.name() << " is on the list but not in the manifest";
}

} // namespace
