/*
 * Runs the asset builder on a throwaway data folder and checks the images, sounds and manifest it
 * leaves on disk. The fixture writes the recipe files, and its builds go to one output folder that
 * lives as long as the test, so a second build meets the results of the first. The incremental
 * test depends on this: its counts are right only for the order in which it edits recipes and
 * rebuilds. The manifest's text form is checked separately, without a folder.
 */
#include "art/AssetBuilder.h"
#include "art/Manifest.h"
#include "art/Png.h"
#include "art/Wav.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

namespace art {
namespace {

namespace fs = std::filesystem;

// A throwaway data folder with a small art and sound recipe set, and an output folder.
class AssetBuild : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A random suffix keeps test processes that run at the same time out of one another's
        // folders.
        std::random_device rd;
        root = fs::temp_directory_path() / ("art-build-" + std::to_string(rd()));
        fs::create_directories(root / "data/art");
        fs::create_directories(root / "data/sounds");
        // One font path is a real system file and the other does not exist, so a single build
        // covers both the kept path and the replaced one.
        Write("data/art/fonts.json", R"({"fonts": {"bold": "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
            "title": "/nowhere/Title.ttf"}})");
        // The badge is drawn from the panel by reference, which lets a later test change the panel
        // alone and watch the badge follow.
        Write("data/art/ui.json", R"({"sprites": [
            {"name": "ui/panel", "size": [64, 48], "border": [20, 10, 22, 12],
             "layers": [{"shape": "rounded_rect", "rect": [0, 0, 64, 48], "radius": 12, "fill": "#ffffff"}]},
            {"name": "ui/badge", "size": [30, 30], "layers": [{"type": "sprite", "ref": "ui/panel", "size": [30, 30]}]}
        ]})");
        Write("data/sounds/fx.json", R"({"sounds": {
            "click": {"rate": 44100, "length": 0.25, "voices": [{"wave": "sine", "freq": 880, "length": 0.05, "env": [0.001, 0.04, 0, 0.02]}]}
        }})");
    }
    // GoogleTest calls this even after a failed ASSERT in the test body, so the folder does not
    // outlive a failing test.
    void TearDown() override { fs::remove_all(root); }

    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // next build reads it. Opening truncates, so writing the same path again replaces the recipe.
    void Write(const std::string& file, const std::string& text) { std::ofstream(root / file) << text; }

    // Expects success. A failed build is recorded as a test failure and an empty report is
    // returned, so callers can read the counts without dereferencing an error.
    AssetBuilder::Report Build()
    {
        AssetBuilder::Options options;
        options.dataDir = (root / "data").string();
        options.outDir = (root / "out").string();
        options.threads = 3;
        auto report = AssetBuilder::Build(options);
        EXPECT_TRUE(report.IsOk()) << (report.IsError() ? report.GetError().message : "");
        return report.IsOk() ? *report : AssetBuilder::Report {};
    }

    fs::path root;
};

TEST_F(AssetBuild, ManifestDescribesTheFilesItWrote)
{
    // The report is dropped on purpose: what follows is read back from disk.
    Build();
    auto manifest = Manifest::Load((root / "out/manifest.json").string());
    // ASSERT, because the manifest is dereferenced below. The streamed message is evaluated only
    // on failure, so GetError() is not called on a good result.
    ASSERT_TRUE(manifest.IsOk()) << manifest.GetError().message;

    ASSERT_TRUE(manifest->sprites.contains("ui/panel"));
    auto const& panel = manifest->sprites.at("ui/panel");
    EXPECT_EQ(panel.file, "sprites/ui/panel.png");
    EXPECT_EQ(panel.border, (std::array<int, 4> { 20, 10, 22, 12 })); // left, bottom, right, top as written
    // The badge recipe gives no border, which must come out as four zeros.
    EXPECT_EQ(manifest->sprites.at("ui/badge").border, (std::array<int, 4> {}));
    for (auto const& [name, sprite] : manifest->sprites) {
        auto png = Png::Read((root / "out" / sprite.file).string());
        ASSERT_TRUE(png.IsOk()) << png.GetError().message;
        EXPECT_EQ(png->Width(), sprite.width) << name;
        EXPECT_EQ(png->Height(), sprite.height) << name;
    }
    // A white rounded panel: solid in the middle, clear in the very corner.
    auto png = Png::Read((root / "out/sprites/ui/panel.png").string());
    EXPECT_NEAR(png->At(32, 24).a, 1.0f, 1e-3f);
    // The corner pixel's centre is about 16.3 px from the arc's centre at (12, 12), well outside
    // the radius of 12.
    EXPECT_LT(png->At(0, 0).a, 0.2f);

    ASSERT_TRUE(manifest->sounds.contains("click"));
    auto const& click = manifest->sounds.at("click");
    EXPECT_FALSE(click.music);
    auto info = Wav::ReadInfo((root / "out" / click.file).string());
    ASSERT_TRUE(info.IsOk()) << info.GetError().message;
    EXPECT_NEAR(click.seconds, info->Seconds(), 1e-3);

    // A font file that is not there is replaced; the emoji face is always listed.
    EXPECT_EQ(manifest->fonts.at("bold"), "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
    EXPECT_EQ(manifest->fonts.at("title"), "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    EXPECT_TRUE(manifest->fonts.contains("emoji"));
}

TEST_F(AssetBuild, SecondRunKeepsWhatDidNotChange)
{
    // Nothing exists in the output folder yet, so both sprites and the one sound have to be made.
    auto first = Build();
    EXPECT_EQ(first.spritesPainted, 2);
    EXPECT_EQ(first.soundsMade, 1);

    auto second = Build();
    EXPECT_EQ(second.spritesPainted, 0);
    EXPECT_EQ(second.spritesKept, 2);
    EXPECT_EQ(second.soundsKept, 1);
    // The manifest must list kept files exactly as it listed them when they were made.
    EXPECT_EQ(second.manifest.ToJson(), first.manifest.ToJson());

    // Changing the panel repaints it and the badge drawn from it; a removed sprite's file goes.
    Write("data/art/ui.json", R"({"sprites": [
        {"name": "ui/panel", "size": [64, 48], "border": [20, 10, 22, 12],
         "layers": [{"shape": "rounded_rect", "rect": [0, 0, 64, 48], "radius": 8, "fill": "#ffffff"}]},
        {"name": "ui/badge", "size": [30, 30], "layers": [{"type": "sprite", "ref": "ui/panel", "size": [30, 30]}]}
    ]})");
    // Only the panel's radius changed, from 12 to 8. The badge's own recipe text is the same, so
    // its repaint shows that a change travels through the reference.
    auto third = Build();
    EXPECT_EQ(third.spritesPainted, 2);
    EXPECT_EQ(third.soundsKept, 1);

    Write("data/art/ui.json", R"({"sprites": [
        {"name": "ui/panel", "size": [64, 48], "layers": [{"shape": "rect", "rect": [0, 0, 64, 48], "fill": "#ffffff"}]}]})");
    auto fourth = Build();
    // The panel is written to the same path again, so the badge's picture is the one file that
    // goes.
    EXPECT_EQ(fourth.filesRemoved, 1);
    EXPECT_FALSE(fs::exists(root / "out/sprites/ui/badge.png"));
    EXPECT_FALSE(fourth.manifest.sprites.contains("ui/badge"));
}

TEST_F(AssetBuild, ABadRecipeFailsTheRunWithItsFile)
{
    Write("data/sounds/broken.json", R"({"sounds": {"boom": {"voices": [{"wave": "sine", "freq": -5}]}}})");
    AssetBuilder::Options options;
    options.dataDir = (root / "data").string();
    options.outDir = (root / "out").string();
    // Called directly because the fixture's helper treats an error as a test failure.
    auto report = AssetBuilder::Build(options);
    ASSERT_TRUE(report.IsError());
    // The message leads from the file name to the exact field, counting voices from zero.
    EXPECT_NE(report.GetError().message.find("broken.json: sounds.boom.voices[0].freq"), std::string::npos) << report.GetError().message;
}

TEST(ManifestFormat, RoundTripsAndRejectsBrokenEntries)
{
    Manifest m;
    m.sprites["egypt/symbol_wild_win_3"] = { "sprites/egypt/symbol_wild_win_3.png", 150, 150, { 0, 0, 0, 0 } };
    m.sprites["ui/button_green"] = { "sprites/ui/button_green.png", 160, 72, { 32, 30, 32, 28 } };
    m.sounds["music/egypt"] = { "sounds/music/egypt.wav", 24.0, true };
    m.sounds["reel_stop"] = { "sounds/reel_stop.wav", 0.35, false };
    m.fonts["bold"] = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    auto back = Manifest::Parse(m.ToJson(), "manifest.json");
    ASSERT_TRUE(back.IsOk()) << back.GetError().message;
    EXPECT_EQ(back->sprites, m.sprites);
    EXPECT_EQ(back->sounds, m.sounds);
    EXPECT_EQ(back->fonts, m.fonts);

    // The entry has a file and a width but no height, and the message must name both the manifest
    // and the sprite.
    auto broken = Manifest::Parse(R"({"sprites": {"ui/x": {"file": "a.png", "width": 4}}, "sounds": {}, "fonts": {}})", "m.json");
    ASSERT_TRUE(broken.IsError());
    EXPECT_NE(broken.GetError().message.find("m.json: sprites.ui/x"), std::string::npos);
    // Valid JSON, but an array where the manifest needs an object.
    EXPECT_TRUE(Manifest::Parse("[]", "m.json").IsError());
}

} // namespace
} // namespace art
