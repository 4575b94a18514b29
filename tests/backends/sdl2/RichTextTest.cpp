/*
 * Runs a table of strings through ParseRichText and compares the complete list of spans, so text,
 * colour, boldness, the coin flag and the order must all match. A new case is one more row; its
 * name becomes part of the test name and must be unique.
 */
#include "backends/sdl2/RichText.h"

#include <gtest/gtest.h>

namespace sdl2_tests {
namespace {

using backends::ParseRichText;
using backends::RichSpan;
using engine::Color;

struct Case {
    char const* name;
    char const* text;
    bool rich;
    std::vector<RichSpan> spans;
};

class RichTextTest : public ::testing::TestWithParam<Case> { };

TEST_P(RichTextTest, SplitsIntoSpans) { EXPECT_EQ(ParseRichText(GetParam().text, GetParam().rich), GetParam().spans); }

RichSpan Text(char const* text, std::optional<Color> color = std::nullopt, bool bold = false) { return { text, color, bold, false }; }
// A coin is a span without text, marked by the last flag.
RichSpan Coin(bool bold = false) { return { {}, std::nullopt, bold, true }; }

// Closing a colour brings back the one around it, so "R" is red again after the green "g". The
// sprite number makes no difference: 0 and 3 both give a coin. A refused opening tag stays as text
// while its closing tag is still dropped, and text on both sides of a dropped tag joins into one
// span.
INSTANTIATE_TEST_SUITE_P(Cases, RichTextTest,
    ::testing::Values(Case { "Plain", "12,500 coins", true, { Text("12,500 coins") } },
        Case { "Coin", "<sprite=0> 500", true, { Coin(), Text(" 500") } },
        Case { "Colour", "a<color=#FF8000>b</color>c", true, { Text("a"), Text("b", Color::Rgb(0xFF8000)), Text("c") } },
        Case { "ColourWithAlpha", "<color=#FF000080>x</color>", true, { Text("x", Color::Rgb(0xFF0000, 128.0f / 255.0f)) } },
        Case { "NestedColoursAndBold", "<color=#FF0000>r<color=#00FF00>g</color><b>R</b></color>", true,
            { Text("r", Color::Rgb(0xFF0000)), Text("g", Color::Rgb(0x00FF00)), Text("R", Color::Rgb(0xFF0000), true) } },
        Case { "BoldCoin", "<b><sprite=3>x</b>", true, { Coin(true), Text("x", std::nullopt, true) } },
        Case { "UnknownTagIsText", "<i>x</i>", true, { Text("<i>x</i>") } },
        Case { "BadColourIsText", "<color=red>x</color>", true, { Text("<color=red>x") } },
        Case { "UnclosedAngleIsText", "5 < 6", true, { Text("5 < 6") } },
        Case { "StrayClosingTagsAreDropped", "a</b></color>b", true, { Text("ab") } },
        Case { "RichOffKeepsTags", "<b>x</b>", false, { Text("<b>x</b>") } }),
    [](auto const& testCase) { return std::string(testCase.param.name); });

} // namespace
} // namespace sdl2_tests
