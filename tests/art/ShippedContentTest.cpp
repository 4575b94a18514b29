/*
 * Holds the shipped recipes to hard-coded lists of names, sizes and settings. The fixture settles
 * on one data folder before each test. Each test then loads the sounds or the sprites from it
 * afresh, stops if the load fails, and looks up its entries by name. The tests share nothing but
 * the way the folder is found, so they can run in any order. Renaming an asset means changing the
 * data and the lists here together.
 */
#include "art/SoundRecipes.h"
#include "art/SpriteRecipes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace art {
namespace {

// The recipes in data/ must keep making every asset the game asks for by name, at the sizes the
// screens are laid out for. Loading them is quick; painting is left to the asset build.
class ShippedContent : public ::testing::Test {
protected:
    void SetUp() override
    {
        // SLOTS_DATA_DIR when given, else the source tree's data/ as the build names it (a
        // compiler cache may leave __FILE__ relative).
        char const* dir = std::getenv("SLOTS_DATA_DIR");
        // The environment wins over the path compiled in, so one test binary can be pointed at
        // another data folder without a rebuild.
        data = dir != nullptr ? std::filesystem::path(dir) : std::filesystem::path(SLOTS_TEST_DATA_DIR);
        // A skip in SetUp keeps the test body from running, so a machine without the data reports
        // skipped tests, not failed ones. Only the art folder is looked for; the sounds folder is
        // left to SoundRecipes::Load.
        if (!std::filesystem::exists(data / "art"))
            GTEST_SKIP() << "no data folder at " << data;
    }
    std::filesystem::path data;
};

TEST_F(ShippedContent, EveryNamedSoundIsMade)
{
    auto sounds = SoundRecipes::Load((data / "sounds").string());
    ASSERT_TRUE(sounds.IsOk()) << sounds.GetError().message;
    // Gives a pointer into the loaded recipes, good only while `sounds` lives, or null for an
    // unknown name. If a name occurs twice, the first one wins.
    auto find = [&](const std::string& name) -> const SoundRecipe* {
        for (auto const& s : sounds->Sounds())
            if (s.name == name)
                return &s;
        return nullptr;
    };
    for (auto const* name : { "move", "click", "spin_start", "reel_spin", "reel_stop", "spin_stop", "Win_1", "Win_0", "slot_coins",
             "levelup", "bicycle_wheel", "card_place", "big_win", "bonus_pick", "free_spins" }) {
        // The ASSERT ends the whole test at the first missing name, because the lines after it
        // read through the pointer.
        const SoundRecipe* s = find(name);
        ASSERT_NE(s, nullptr) << name;
        EXPECT_FALSE(s->music) << name;
        EXPECT_EQ(s->sampleRate, 44100) << name;
    }
    // No null check is needed here: the loop above has already ended the test if either name is
    // missing.
    EXPECT_TRUE(find("reel_spin")->loop);
    EXPECT_TRUE(find("bicycle_wheel")->loop);
    // Tracks are stored under a "music/" prefix, so "lobby" is looked up as "music/lobby". The
    // list is the lobby plus the same eight machines the sprite test walks.
    for (auto const* name : { "lobby", "egypt", "sevenslots", "pirate", "space", "grece", "luckyfarm", "zombieland", "rome" }) {
        const SoundRecipe* s = find(std::string("music/") + name);
        ASSERT_NE(s, nullptr) << name;
        EXPECT_TRUE(s->music && s->loop) << name;
        // Length is in seconds and both limits are allowed. At four beats to a bar and 120 bpm, 12
        // bars last 12 * 4 * 60 / 120 = 24 seconds and pass, while 8 bars last 16 and fail.
        EXPECT_GE(s->length, 20.0) << name;
        EXPECT_LE(s->length, 40.0) << name;
    }
}

TEST_F(ShippedContent, MachinesHaveTheirSymbolsFramesAndScenery)
{
    auto sprites = SpriteRecipes::Load((data / "art").string());
    ASSERT_TRUE(sprites.IsOk()) << sprites.GetError().message;
    // An ASSERT inside a lambda leaves only the lambda. A missing sprite is therefore recorded as
    // a failure and the remaining sizes are still checked in the same run.
    auto expectSize = [&](const std::string& name, int w, int h) {
        const SpriteRecipe* s = sprites->Find(name);
        ASSERT_NE(s, nullptr) << name;
        EXPECT_EQ(s->width, w) << name;
        EXPECT_EQ(s->height, h) << name;
    };
    for (auto const* machine : { "egypt", "sevenslots", "pirate", "space", "grece", "luckyfarm", "zombieland", "rome" }) {
        std::string const m = machine;
        expectSize(m + "/background", 1280, 720);
        // The sizes hang together: 750 by 450 is five 150-pixel symbols across and three down,
        // reel_frame is 80 larger both ways, and symbol_wild_tall is three symbols high. Changing
        // the symbol size means changing them all.
        expectSize(m + "/reels_back", 750, 450);
        expectSize(m + "/lobby_tile", 220, 280);
        expectSize(m + "/reel_frame", 830, 530);
        expectSize(m + "/symbol_wild_tall", 150, 450);
        std::vector<std::string> symbols = { "symbol_wild", "symbol_scatter", "symbol_bonus" };
        // Symbols 3 to 10 join the three named ones, eleven in all. With one still picture and
        // eight win frames each, that makes 99 lookups per machine.
        for (int k = 3; k <= 10; ++k)
            symbols.push_back("symbol_" + std::to_string(k));
        for (auto const& symbol : symbols) {
            expectSize(m + "/" + symbol, 150, 150);
            for (int i = 0; i < 8; ++i)
                expectSize(m + "/" + symbol + "_win_" + std::to_string(i), 150, 150);
        }
        // The expanding frames have the size of symbol_wild_tall, not of a single symbol, as they
        // cover three rows.
        for (int i = 0; i < 8; ++i)
            expectSize(m + "/symbol_wild_expand_" + std::to_string(i), 150, 450);
    }
    // The avalanche machine bursts its winning symbols before new ones fall.
    std::vector<std::string> spaceSymbols = { "symbol_wild", "symbol_scatter", "symbol_bonus" };
    // The same eleven symbols as above, with eight burst frames each: 88 more sprites, asked of
    // "space" alone.
    for (int k = 3; k <= 10; ++k)
        spaceSymbols.push_back("symbol_" + std::to_string(k));
    for (auto const& symbol : spaceSymbols)
        for (int i = 0; i < 8; ++i)
            expectSize("space/" + symbol + "_explode_" + std::to_string(i), 150, 150);
}

TEST_F(ShippedContent, BonusGamesHaveTheirArt)
{
    auto sprites = SpriteRecipes::Load((data / "art").string());
    ASSERT_TRUE(sprites.IsOk()) << sprites.GetError().message;
    auto find = [&](const std::string& name) { return sprites->Find(name); };
    auto expectSize = [&](const std::string& name, int w, int h) {
        const SpriteRecipe* s = find(name);
        ASSERT_NE(s, nullptr) << name;
        EXPECT_EQ(s->width, w) << name;
        EXPECT_EQ(s->height, h) << name;
    };
    // The five machines here share one set of names and sizes. The other two bonus games, below,
    // have pieces of their own and are listed by hand.
    for (auto const* machine : { "pirate", "space", "grece", "egypt", "rome" }) {
        std::string const m = machine;
        expectSize(m + "/bonus_panel", 1280, 560);
        expectSize(m + "/pick_closed", 180, 180);
        // The opening plays in the closed object's place, so every frame keeps its size.
        for (int i = 0; i < 8; ++i)
            expectSize(m + "/pick_open_" + std::to_string(i), 180, 180);
        for (auto const* reward : { "reward_coins", "reward_freespins", "reward_multiplier", "reward_stop" })
            expectSize(m + "/" + reward, 140, 140);
        expectSize(m + "/bonus_start", 400, 260);
    }
    expectSize("luckyfarm/bonus_panel", 1280, 720); // the mill covers the whole screen
    expectSize("luckyfarm/mill", 520, 520);
    expectSize("luckyfarm/mill_arrow", 80, 120);
    // The glow is larger than the arrow, by 30 across and 16 up, so it can show around the edge.
    expectSize("luckyfarm/mill_arrow_glow", 110, 136);
    expectSize("luckyfarm/mill_hub", 130, 130);
    for (auto const* icon : { "mill_coins", "mill_freespins", "mill_multiplier", "mill_spin", "mill_arrowplus", "mill_wild" })
        expectSize(std::string("luckyfarm/") + icon, 90, 90);
    expectSize("luckyfarm/bonus_start", 400, 260);

    expectSize("zombieland/bonus_panel", 1280, 560);
    // Both states of the grave have one size, so either can be drawn in the same rectangle.
    expectSize("zombieland/grave", 204, 180);
    expectSize("zombieland/grave_open", 204, 180);
    for (int i = 0; i < 8; ++i)
        expectSize("zombieland/hand_" + std::to_string(i), 160, 200);
    // There is no reward_stop in this list, unlike the one for the five machines above.
    for (auto const* reward : { "reward_coins", "reward_freespins", "reward_multiplier" })
        expectSize(std::string("zombieland/") + reward, 140, 140);
    expectSize("zombieland/bonus_start", 400, 260);
}

TEST_F(ShippedContent, TheUiThemeIsComplete)
{
    auto sprites = SpriteRecipes::Load((data / "art").string());
    ASSERT_TRUE(sprites.IsOk()) << sprites.GetError().message;
    std::vector<std::string> names = { "lobby_background", "logo", "top_bar", "bottom_bar", "button_spin", "button_spin_pressed",
        "button_minus", "button_plus", "button_back", "button_home", "button_settings", "button_info", "button_close", "button_sound_on",
        "button_sound_off", "button_music_on", "button_music_off", "button_maxbet", "button_buy_coins", "icon_coin", "icon_xp_star",
        "level_badge", "progress_frame", "progress_fill", "window_board", "ribbon", "glow", "rays", "particle_spark", "particle_star",
        "particle_coin", "particle_firework", "toggle_on", "toggle_off", "slider_track", "slider_fill", "slider_handle", "tile_frame",
        "icon_lock", "icon_check", "icon_arrow", "loading_frame", "loading_fill", "spinner", "pixel", "panel", "freespins_badge",
        "multiplier_badge", "wild_badge", "button_video", "button_spin_auto", "ad_panel" };
    // Each colour adds two names, such as "button_green" and "button_green_pressed", so the five
    // colours add ten.
    for (auto const* colour : { "green", "blue", "orange", "red", "purple" }) {
        names.push_back(std::string("button_") + colour);
        names.push_back(std::string("button_") + colour + "_pressed");
    }
    // EXPECT rather than ASSERT, so one run lists every missing piece at once.
    for (auto const& name : names)
        EXPECT_NE(sprites->Find("ui/" + name), nullptr) << name;
    EXPECT_EQ(sprites->Find("ui/lobby_background")->width, 1280);
    // The auto-spin look swaps in for the spin button, so it must be the same size.
    EXPECT_EQ(sprites->Find("ui/button_spin_auto")->width, sprites->Find("ui/button_spin")->width);
    EXPECT_EQ(sprites->Find("ui/button_spin_auto")->height, sprites->Find("ui/button_spin")->height);
    // Stretchable pieces say how they stretch.
    for (auto const* name : { "button_green", "top_bar", "bottom_bar", "window_board", "progress_frame", "panel" }) {
        // The sum of the four sides only has to be above zero, so one stretchable direction is
        // enough: 0, 12, 0, 12 passes with 24, and four zeros fail.
        auto const& border = sprites->Find(std::string("ui/") + name)->border;
        EXPECT_GT(border[0] + border[1] + border[2] + border[3], 0) << name;
    }
    for (auto const* font : { "regular", "bold", "title", "emoji" })
        EXPECT_TRUE(sprites->Fonts().contains(font)) << font;
}

} // namespace
} // namespace art
