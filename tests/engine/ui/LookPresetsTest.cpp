#include "engine/core/JsonReader.h"
#include "engine/ui/ParticlePresets.h"
#include "engine/ui/TextPresets.h"

#include <gtest/gtest.h>

namespace {

using engine::JsonDocument;

TEST(LookPresetsTest, AParticlePresetTunesEveryEmitterItLists)
{
    auto const document = JsonDocument::Parse(R"({"presets": {"x/burst": [
        {"name": "Sparks", "sprite": "ui/particle_spark", "burstCount": 16, "rate": 0, "lifetime": [0.45, 0.9],
         "gravity": [0, -90], "endColor": "#FF9D1A00"},
        {"name": "Stars", "sprite": "ui/particle_star", "looping": true}]}})",
        "data/particles.json");
    ASSERT_TRUE(document.IsOk()) << document.GetError().message;
    auto const presets = engine::ParticlePresets::Parse(document->Root());
    ASSERT_TRUE(presets.IsOk()) << presets.GetError().message;
    ASSERT_EQ(presets->size(), 1u);
    auto const& [name, recipes] = (*presets)[0];
    EXPECT_EQ(name, "x/burst");
    ASSERT_EQ(recipes.size(), 2u);

    engine::ParticleEmitter sparks;
    recipes[0].tuning.ApplyTo(sparks);
    EXPECT_EQ(sparks.burstCount, 16);
    EXPECT_EQ(sparks.rate, 0.0f);
    EXPECT_EQ(sparks.lifetime.min, 0.45f);
    EXPECT_EQ(sparks.lifetime.max, 0.9f);
    EXPECT_EQ(sparks.gravity.y, -90.0f);
    EXPECT_EQ(sparks.endColor, engine::Color::Rgb(0xFF9D1A, 0));
    // What a recipe leaves out is the emitter's own default.
    engine::ParticleEmitter const fresh;
    engine::ParticleEmitter stars;
    recipes[1].tuning.ApplyTo(stars);
    EXPECT_TRUE(stars.looping);
    EXPECT_EQ(stars.rate, fresh.rate);
    EXPECT_EQ(stars.spread, fresh.spread);
    EXPECT_EQ(stars.startColor, fresh.startColor);
    EXPECT_EQ(stars.endColor, fresh.endColor);
}

TEST(LookPresetsTest, BadPresetsNameTheFileAndTheField)
{
    struct Case {
        bool particles;
        char const* text;
        char const* message;
    };
    Case const cases[] = {
        { true, R"({"presets": {"a": []}})", "f.json: presets.a: needs at least 1 entry" },
        { true, R"({"presets": {"a": [{"name": "S", "sprite": "s", "lifetime": [0.9, 0.45]}]}})",
            "f.json: presets.a[0].lifetime: [min, max] with max below min" },
        { true, R"({"presets": {"a": [{"name": "S", "sprite": "s", "burstCount": 1e9}]}})",
            "f.json: presets.a[0].burstCount: expected a whole number" },
        { true, R"({"presets": {"a": [{"name": "S", "sprite": "s", "duration": 1e39}]}})",
            "f.json: presets.a[0].duration: 1e+39 outside 0..60" },
        { true, R"({"presets": {"a": [{"name": "S", "sprite": "s", "colour": "#FFFFFF"}]}})", "f.json: presets.a[0].colour: unknown key" },
        { false, R"({"presets": {"Gold": {"top": "#FFF3A3", "bottom": "#E8940C"}}})", "f.json: presets.Gold.outline: missing" },
        { false, R"({"presets": {"Gold": {"top": "gold", "bottom": "#E8940C", "outline": "#5E3200"}}})",
            "f.json: presets.Gold.top: 'gold' is not a colour \"#RRGGBB\" or \"#RRGGBBAA\"" },
    };
    for (auto const& c : cases) {
        auto const document = JsonDocument::Parse(c.text, "f.json");
        ASSERT_TRUE(document.IsOk()) << c.text;
        std::string const message = c.particles ? engine::ParticlePresets::Parse(document->Root()).GetError().message
                                                : engine::TextPresets::Parse(document->Root()).GetError().message;
        EXPECT_EQ(message, c.message) << c.text;
    }
}

} // namespace
