#include "engine/ui/Text.h"
#include "engine/ui/ApproximateTextMeasurer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/TextPresets.h"
#include "engine/ui/UiTestSupport.h"

using namespace engine;
using ui_test::ExpectNear;

namespace {

struct MeasureCase {
    char const* text;
    bool wrap;
    float maxWidth;
    Vec2 expected; // size 10: 5.5 per character, 10 per line
};

class MeasureTest : public testing::TestWithParam<MeasureCase> { };

TEST_P(MeasureTest, ApproximationCountsGlyphsAndLines)
{
    auto const& c = GetParam();
    TextStyle style;
    style.size = 10;
    style.wrap = c.wrap;
    ExpectNear(ApproximateTextMeasurer().Measure(c.text, style, c.maxWidth), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Strings, MeasureTest,
    testing::Values(MeasureCase { "WIN", false, 0, { 16.5f, 10 } },
        MeasureCase { "<sprite=0> 100", false, 0, { 10 + 5.5f * 4, 10 } },        // the coin is one size-wide glyph
        MeasureCase { "<color=#FF0000>A</color><b>B</b>", false, 0, { 11, 10 } }, // other tags take no room
        MeasureCase { "a\nbcd", false, 0, { 16.5f, 20 } },
        MeasureCase { "\xE2\x82\xAC"
                      "5",
            false, 0, { 11, 10 } },                               // a code point, not three bytes
        MeasureCase { "aa bb cc", true, 30, { 27.5f, 20 } },      // "aa bb" fits, "cc" wraps
        MeasureCase { "aa bb cc", false, 30, { 44, 10 } },        // no wrap: one line
        MeasureCase { "toolongword x", true, 20, { 60.5f, 20 } }, // a long word overflows alone
        MeasureCase { "", false, 0, { 0, 10 } }));

class TextTest : public ui_test::UiFixture {
protected:
    Text& MakeLabel(std::string text)
    {
        auto& object = canvas->CreateChild("Label");
        object.Rect().Set({ 0, 0 }, { 300, 60 });
        auto& label = object.AddComponent<Text>();
        label.SetText(std::move(text));
        return label;
    }
};

class FixedMeasurer final : public TextMeasurer {
public:
    Vec2 Measure(std::string_view text, TextStyle const&, float maxWidth) const override
    {
        return { static_cast<float>(text.size()), maxWidth };
    }
};

} // namespace

TEST_F(TextTest, DrawsItsRectWithTextVerbatimAndPresetStyleAndAlpha)
{
    auto& label = MakeLabel("WIN 500 <sprite=0>");
    ASSERT_TRUE(label.SetGradientPreset("Gold"));
    label.color = Color { 1, 1, 1, 0.5f };
    label.Owner().AddComponent<CanvasGroup>().alpha = 0.5f;
    auto commands = CommandsOf(label);
    ASSERT_EQ(commands.size(), 1u);
    auto const& command = *commands[0];
    EXPECT_EQ(command.kind, DrawCommand::Kind::Text);
    EXPECT_EQ(command.text, "WIN 500 <sprite=0>"); // the backend draws the coin
    ExpectNear(command.corners[0], { 490, 330 });
    ExpectNear(command.corners[2], { 790, 390 });
    auto const gold = *TextPresets::Find("Gold");
    EXPECT_EQ(command.style.top, gold.top);
    EXPECT_EQ(command.style.bottom, gold.bottom);
    EXPECT_EQ(command.style.outline, gold.outline);
    EXPECT_FLOAT_EQ(command.color.a, 0.25f);

    label.SetText("");
    EXPECT_TRUE(CommandsOf(label).empty());
}

TEST_F(TextTest, UnknownPresetIsLoggedAndLeavesTheStyle)
{
    auto& label = MakeLabel("x");
    label.SetTextColor(Color::Rgb(0x336699));
    EXPECT_FALSE(label.SetGradientPreset("Chartreuse"));
    EXPECT_TRUE(LogContains("Text gradient preset 'Chartreuse' is unknown (label Canvas/Label)"));
    EXPECT_EQ(label.style.top, Color::Rgb(0x336699));
    EXPECT_EQ(label.style.bottom, Color::Rgb(0x336699));
}

TEST_F(TextTest, ShippedPresetsEachHaveAGradientAndAVisibleOutline)
{
    for (char const* name : { "Gold", "Silver", "Green", "Red", "Blue", "Purple", "White" }) {
        SCOPED_TRACE(name);
        auto preset = TextPresets::Find(name);
        ASSERT_TRUE(preset.has_value());
        EXPECT_NE(preset->top, preset->bottom);
        EXPECT_GT(preset->outline.a, 0);
        EXPECT_GT(preset->outlineWidth, 0);
    }
}

TEST_F(TextTest, PreferredSizeAsksTheInstalledMeasurerWithTheRectWidth)
{
    auto& label = MakeLabel("12345");
    label.style.size = 20;
    ExpectNear(label.PreferredSize(), { 5 * 11, 20 });
    World().SetTextMeasurer(std::make_shared<FixedMeasurer>());
    ExpectNear(label.PreferredSize(), { 5, 300 });
    World().SetTextMeasurer(nullptr); // back to the approximation
    ExpectNear(label.PreferredSize(), { 5 * 11, 20 });
}
