/*
 * Loads sprite recipes from JSON text held in the tests, paints them in memory and checks the
 * pixels or the error message. The usual path is Load, then PaintOne, then Ink, which turns a
 * picture into a covered area that can be compared with plain geometry instead of a stored image.
 * Faulty recipes go through a table of their own, since their errors may come back from loading or
 * be thrown by painting. The text tests need the DejaVu and Noto emoji fonts installed at the
 * paths used here.
 */
#include "art/FontLibrary.h"
#include "art/Painter.h"
#include "art/SpriteRecipes.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace art {
namespace {

// Parses the text under a fixed file name, which the font test later looks for in the log. An
// error is recorded as a test failure, but the recipes are still returned.
SpriteRecipes Load(const std::string& text)
{
    SpriteRecipes recipes;
    auto added = recipes.AddFile("data/art/test.json", text);
    EXPECT_TRUE(added.IsOk()) << (added.IsError() ? added.GetError().message : "");
    return recipes;
}

// Paints one sprite, painting the sprites it refers to on demand. Those are painted with no lookup
// of their own, so test recipes should keep references one level deep. The name must exist,
// because the result of Find is dereferenced unchecked.
Image PaintOne(const SpriteRecipes& recipes, const std::string& name, FontLibrary& fonts)
{
    Painter const painter(fonts, [&](const std::string& ref) -> std::shared_ptr<const Image> {
        const SpriteRecipe* r = recipes.Find(ref);
        if (r == nullptr)
            return nullptr;
        return std::make_shared<const Image>(Painter(fonts, nullptr).Paint(*r));
    });
    return painter.Paint(*recipes.Find(name));
}

// Sums alpha over the picture, which gives the covered area in pixels: an opaque 20 x 20 square
// counts 400, and the same square at half opacity 200.
float Ink(const Image& image)
{
    float sum = 0;
    for (auto const& p : image.Pixels())
        sum += p.a;
    return sum;
}

struct BadRecipe {
    const char* what;
    // The whole text of a recipe file, not just one sprite.
    const char* recipe;
    const char* field; // must appear in the message, after the file name
};

class BadRecipes : public ::testing::TestWithParam<BadRecipe> { };

// Loading or painting a faulty recipe fails with a message naming the file and the field.
TEST_P(BadRecipes, NameTheFileAndTheField)
{
    auto const& c = GetParam();
    SpriteRecipes recipes;
    std::string message;
    // Some faults are reported here as a result. If loading succeeds, painting gets its chance to
    // throw, and both routes must give the same form of message.
    auto added = recipes.AddFile("data/art/broken.json", c.recipe);
    if (added.IsError()) {
        message = added.GetError().message;
    } else {
        FontLibrary fonts;
        try {
            // The lookup finds nothing, so a reference to another sprite cannot be resolved. An
            // exception of another type is not caught and fails the test.
            for (auto const& s : recipes.Sprites())
                Painter(fonts, [](const std::string&) { return nullptr; }).Paint(s);
        } catch (const RecipeError& e) {
            message = e.what();
        }
    }
    ASSERT_FALSE(message.empty()) << c.what << ": no error";
    // Searching backwards from position 0 can match only at the very start, so this tests for a
    // prefix.
    EXPECT_EQ(message.rfind("data/art/broken.json: ", 0), 0u) << message;
    EXPECT_NE(message.find(c.field), std::string::npos) << c.what << ": " << message;
}

// Positions in the expected paths count from zero, so the faulty second colour is stops[1]. The
// border case asks for 12 + 12 = 24 px of insets in a sprite 20 px wide. For a fault inside a
// template, the path gives the layer that used the template first and then the place within it.
INSTANTIATE_TEST_SUITE_P(Recipes, BadRecipes,
    ::testing::Values(BadRecipe { "bad colour", R"({"sprites":[{"name":"a","size":[8,8],"layers":[{"shape":"rect","rect":[0,0,8,8],
            "fill":{"linear":[0,0,0,1],"stops":["#fff","#12345"]}}]}]})",
                          "sprites[0].layers[0].fill.stops[1]: expected a colour" },
        BadRecipe { "unknown shape", R"({"sprites":[{"name":"a","size":[8,8],"layers":[{"shape":"blob"}]}]})",
            "sprites[0].layers[0].shape: unknown shape \"blob\"" },
        BadRecipe { "missing size", R"({"sprites":[{"name":"a","layers":[]}]})", "sprites[0]: missing field \"size\"" },
        BadRecipe { "border too wide", R"({"sprites":[{"name":"a","size":[20,20],"border":[12,0,12,0],"layers":[]}]})",
            "sprites[0].border: the insets do not fit" },
        BadRecipe { "bad expression", R"({"sprites":[{"name":"a","size":[8,8],"layers":[{"shape":"circle","center":[4,4],
            "radius":"w/2 +* 3","fill":"#fff"}]}]})",
            "sprites[0].layers[0].radius: bad number expression" },
        BadRecipe { "unknown variable", R"({"sprites":[{"name":"a","size":[8,8],"layers":[{"shape":"circle","center":[4,4],
            "radius":"width/2","fill":"#fff"}]}]})",
            "unknown name 'width'" },
        BadRecipe { "template parameter typo", R"({"templates":{"dot":{"params":{"c":"#fff"},"layers":[{"shape":"circle",
            "center":[4,4],"radius":3,"fill":"$c"}]}},"sprites":[{"name":"a","size":[8,8],"layers":[{"template":"dot","colour":"#000"}]}]})",
            "sprites[0].layers[0].colour: template \"dot\" has no parameter \"colour\"" },
        BadRecipe { "unknown template", R"({"sprites":[{"name":"a","size":[8,8],"layers":[{"template":"nope"}]}]})",
            "sprites[0].layers[0].template: unknown layer template \"nope\"" },
        BadRecipe { "error inside a template", R"({"templates":{"dot":{"params":{"r":3},"layers":[{"shape":"circle",
            "center":[4,4],"radius":"$r","fill":"#zzz"}]}},"sprites":[{"name":"a","size":[8,8],"layers":[{"template":"dot"}]}]})",
            "sprites[0].layers[0] (template dot).layers[0].fill" },
        BadRecipe { "unknown parameter",
            R"({"sprites":[{"name":"a","size":[8,8],"layers":[{"shape":"rect","rect":[0,0,8,8],"fill":"$gold"}]}]})",
            "sprites[0].layers[0].fill: unknown parameter $gold" },
        BadRecipe { "missing sprite reference", R"({"sprites":[{"name":"a","size":[8,8],"layers":[{"type":"sprite","ref":"ui/none"}]}]})",
            "sprites[0].layers[0].ref: no sprite named \"ui/none\"" },
        BadRecipe { "duplicate name", R"({"sprites":[{"name":"a","size":[8,8],"layers":[]},{"name":"a","size":[8,8],"layers":[]}]})",
            "sprites[1].name: the sprite \"a\" is already defined" },
        BadRecipe { "not JSON", R"({"sprites":[)", "not valid JSON" }),
    [](const auto& param) {
        // GoogleTest accepts only letters, digits and underscores in these names and needs them
        // unique: "bad colour" becomes "bad_colour". Two labels that differ only in punctuation
        // would clash.
        std::string name = param.param.what;
        for (auto& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

TEST(Recipes, TemplatesAnimationsAndVariablesExpand)
{
    // The J delimiter is needed because the lerp expression contains a closing bracket followed by
    // a quote, which would end a plain raw string early.
    auto recipes = Load(R"J({
        "vars": {"accent": "#ff0000"},
        "templates": {
            "disc": {"params": {"c": "$accent", "r": 10}, "layers": [{"shape": "circle", "center": ["w/2", "h/2"], "radius": "$r", "fill": "$c"}]}
        },
        "animations": {
            "grow": {"params": {"to": 20}, "name": "{base}_grow_{i}", "count": 4,
                     "layers": [{"template": "disc", "r": "lerp(4, $to, t)"}]}
        },
        "sprites": [
            {"name": "fx/dot", "size": [48, 48], "border": [1, 2, 3, 4], "layers": [{"template": "disc"}],
             "animations": [{"template": "grow", "to": 22}]}
        ]})J");
    // The still sprite plus its four frames, numbered 0 to 3.
    ASSERT_EQ(recipes.Sprites().size(), 5u);
    for (int i = 0; i < 4; ++i)
        ASSERT_NE(recipes.Find("fx/dot_grow_" + std::to_string(i)), nullptr) << i;
    EXPECT_EQ(recipes.Find("fx/dot")->border, (std::array<int, 4> { 1, 2, 3, 4 }));

    FontLibrary fonts;
    Image const still = PaintOne(recipes, "fx/dot", fonts);
    // The template's default radius of 10 gives an area of pi x 100, about 314.
    EXPECT_NEAR(Ink(still), 3.14159f * 100, 3);
    EXPECT_NEAR(still.At(24, 24).r, 1, 1e-3f); // the file's accent colour reached the template default
    // Frame t runs 0..1 across the frames: radius 4 first, 22 last.
    EXPECT_NEAR(Ink(PaintOne(recipes, "fx/dot_grow_0", fonts)), 3.14159f * 16, 2);
    // The sprite's own value of 22 must win over the animation's default of 20. Over four frames t
    // is 0, 1/3, 2/3 and 1, giving radii 4, 10, 16 and 22, and 22 squared is 484.
    EXPECT_NEAR(Ink(PaintOne(recipes, "fx/dot_grow_3", fonts)), 3.14159f * 484, 6);
    // Frames made from one template still need hashes of their own.
    EXPECT_NE(recipes.Find("fx/dot_grow_0")->hash, recipes.Find("fx/dot_grow_1")->hash);
}

TEST(Recipes, SpriteLayersDrawOtherSpritesTransformed)
{
    auto recipes = Load(R"({"sprites": [
        {"name": "a", "size": [20, 20], "layers": [{"shape": "rect", "rect": [0, 0, 20, 20], "fill": "#00ff00"}]},
        {"name": "b", "size": [100, 100], "layers": [{"type": "sprite", "ref": "a", "pos": [50, 50], "scale": 2, "opacity": 0.5}]}
    ]})");
    FontLibrary fonts;
    Image const b = PaintOne(recipes, "b", fonts);
    // The 20 px square at scale 2 covers 40 x 40 px centred on (50, 50), so from 30 to 70 on both
    // axes. Half opacity brings its ink to 800.
    EXPECT_NEAR(Ink(b), 40 * 40 * 0.5f, 8);
    // Colours are stored premultiplied, so full green at half opacity reads 0.5.
    EXPECT_NEAR(b.At(50, 50).g, 0.5f, 1e-3f);
    EXPECT_FLOAT_EQ(b.At(5, 5).a, 0.0f);
    EXPECT_EQ(recipes.Find("b")->refs, std::vector<std::string> { "a" });
}

TEST(Recipes, MissingFontLogsTheFileAndFallsBackToDejaVu)
{
    std::vector<std::string> lines;
    // Installed before loading, so a message from either loading or painting is caught. The sink
    // holds a reference to the local list and has to be removed before that list goes away.
    engine::Log::SetThreadSink([&](engine::LogLevel, std::string_view line) { lines.emplace_back(line); });
    auto recipes = Load(R"({"sprites": [{"name": "label", "size": [200, 60], "layers": [
        {"text": "WIN", "font": "/nowhere/Missing.ttf", "size": 40, "fill": "#ffffff"}]}]})");
    FontLibrary fonts;
    Image const label = PaintOne(recipes, "label", fonts);
    engine::Log::SetThreadSink(nullptr);
    EXPECT_GT(Ink(label), 300); // drawn with the fallback face
    ASSERT_FALSE(lines.empty());
    // The first line logged must carry the missing path, the replacement and the recipe file
    // together, so nothing else may log before it.
    EXPECT_NE(lines[0].find("/nowhere/Missing.ttf"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("DejaVuSans.ttf"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("data/art/test.json"), std::string::npos) << lines[0];
}

// Small layers on a large canvas only touch their own part of it, yet whatever their effects
// spread (a blur, then a glow round the blurred shape) and whatever a clipped layer paints over
// them must still reach the picture.
TEST(Recipes, LayersReachAsFarAsTheirEffectsAndClipsStayInside)
{
    auto recipes = Load(R"({"sprites": [
      {"name": "t/spread", "size": [400, 300], "layers": [
        {"shape": "rect", "rect": [190, 140, 20, 20], "fill": "#ffffff",
         "effects": [{"type": "blur", "radius": 40}, {"type": "glow", "blur": 6, "color": "#ff0000", "opacity": 1}]}]},
      {"name": "t/clip", "size": [400, 300], "layers": [
        {"type": "fill", "paint": "#000000"},
        {"shape": "circle", "center": [60, 60], "radius": 20, "fill": "#ffffff"},
        {"type": "group", "layers": [
          {"shape": "circle", "center": [300, 200], "radius": 30, "fill": "#00ff00"},
          {"type": "noise", "colors": ["#ff000000", "#ff0000ff"], "scale": 4, "clip": true}]}]}
    ]})");
    FontLibrary fonts;
    Image const spread = PaintOne(recipes, "t/spread", fonts);
    // 30 px beyond the square's edge the blurred white still shows (the red glow alone has no
    // green) with the glow round it.
    for (auto const& [x, y] : { std::pair { 160, 150 }, std::pair { 240, 150 }, std::pair { 200, 110 } }) {
        // The square spans 190 to 210 across and 140 to 160 down, so these points lie to its left,
        // to its right and above it.
        EXPECT_GT(spread.At(x, y).g, 0.005f) << x << "," << y;
        // White adds red and green equally, so the surplus of red can come only from the glow.
        EXPECT_GT(spread.At(x, y).r, spread.At(x, y).g) << x << "," << y;
    }
    EXPECT_FLOAT_EQ(spread.At(5, 5).a, 0.0f);

    Image const clip = PaintOne(recipes, "t/clip", fonts);
    // The fill and the first circle stay as painted; the noise shows only inside the green circle.
    EXPECT_FLOAT_EQ(clip.At(5, 295).r, 0.0f);
    // The black fill makes the whole canvas opaque. Noise clipped to everything beneath it,
    // instead of to its own group, would therefore show here.
    EXPECT_FLOAT_EQ(clip.At(5, 295).a, 1.0f);
    // The white circle lies outside the group; red noise over it would lower its green.
    EXPECT_FLOAT_EQ(clip.At(60, 60).g, 1.0f);
    EXPECT_FLOAT_EQ(clip.At(200, 200).r, 0.0f);
    float red = 0;
    // The 30 x 30 box is centred on the green circle. Its corners are about 21 px from the centre,
    // inside the radius of 30, and green adds no red, so what is summed is the noise.
    for (int y = 185; y < 215; ++y)
        for (int x = 285; x < 315; ++x)
            red += clip.At(x, y).r;
    EXPECT_GT(red, 10.0f);
}

TEST(Recipes, TextAndEmojiLandWhereAsked)
{
    auto recipes = Load(R"({"sprites": [{"name": "t", "size": [300, 120], "layers": [
        {"text": "WILD", "font": "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", "size": 50, "pos": [150, 60], "fill": "#ffffff"},
        {"char": "🍒", "size": 40, "pos": [30, 30]}]}]})");
    FontLibrary fonts;
    // The emoji layer names no font, so the colour face is registered here under the emoji alias.
    fonts.SetAlias("emoji", "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf");
    Image const t = PaintOne(recipes, "t", fonts);
    // Centred text: ink balanced left and right of the anchor, and above and below it.
    float left = 0, right = 0, top = 0, bottom = 0;
    for (int y = 0; y < 120; ++y) {
        // Starting at column 60 keeps the emoji, which sits around (30, 30), out of the text's
        // sums.
        for (int x = 60; x < 300; ++x) {
            float const a = t.At(x, y).a;
            (x < 150 ? left : right) += a;
            (y < 60 ? top : bottom) += a;
        }
    }
    // Makes sure there is text at all before the ratios are compared; with no ink they would
    // divide by zero.
    EXPECT_GT(left, 200);
    EXPECT_NEAR(left / right, 1.0f, 0.2f);
    EXPECT_NEAR(top / bottom, 1.0f, 0.2f);
    // The emoji is in colour: a red cherry, not a grey mask.
    float red = 0;
    // White and grey have equal red and green and add nothing. Clamping at zero stops greener
    // pixels from cancelling the red ones.
    for (int y = 10; y < 50; ++y)
        for (int x = 10; x < 50; ++x)
            red += std::max(0.0f, t.At(x, y).r - t.At(x, y).g);
    EXPECT_GT(red, 50);
}

} // namespace
} // namespace art
