/*
 * Pins down the text and timing helpers of CSUtilities with tables of inputs and exact expected
 * strings. The functions for numbers, times, frame indexes and durations are pure and run without
 * a world, while the label and picture tweens use a fixture that gives them a world whose time the
 * test steps by hand. The tween tests start a tween, step the time and then read the component it
 * writes to. The random draw is tried on an enum of its own, registered between the two unnamed
 * namespaces.
 */
#include "support/FrameFixture.h"

#include "engine/scene/World.h"
#include "engine/tween/Tweener.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "player/CSUtilities.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

namespace {

struct NumberCase {
    double value;
    const char* text;
};

// The suffix is chosen before the rounding to one decimal: 12345 is 12.345 thousand and reads
// 12.3K, and 999960 stays 999.96 thousand, so it reads 1,000K instead of moving up to 1M.
TEST(CSUtilities, FormatNumberAbbreviatesAboveAThousand)
{
    const NumberCase cases[] = {
        { 0, "0" },
        { 7, "7" },
        { 999.5, "999.5" },
        { 1000, "1000" },       // the threshold itself is not abbreviated
        { -250000, "-250000" }, // nor is anything below it
        { 1000.4, "1K" },
        { 1500, "1.5K" },
        { 2000, "2K" },
        { 1250, "1.3K" }, // an exact half rounds away from zero
        { 12345, "12.3K" },
        { 999949, "999.9K" },
        { 999960, "1,000K" }, // 999.96 shows as 1,000.0 and loses its ".0"
        { 1234567, "1.2M" },
        { 1e9, "1B" },
        { 2.5e12, "2.5T" },
        { 1e15, "1q" },
        { 1e70, "10inf" }, // the last suffix stands for everything beyond it
        { 1e15 + 1, "1q" },
        { 1e16, "10q" },
        { 1e20, "100Q" },
    };
    for (auto const& c : cases)
        EXPECT_EQ(CSUtilities::FormatNumber(c.value), c.text) << c.value;
    EXPECT_EQ(CSUtilities::FormatNumber(std::numeric_limits<double>::quiet_NaN()), "NaN");
    EXPECT_EQ(CSUtilities::FormatNumber(std::numeric_limits<double>::infinity()), "Infinity");
    EXPECT_EQ(CSUtilities::FormatNumber(0.0001), "0.0001");
    // Negative numbers skip the suffixes however large they are, so this one falls to exponent
    // form while 1e20 in the table reads 100Q.
    EXPECT_EQ(CSUtilities::FormatNumber(-1e20), "-1E+20");
    // 1000 to the 23rd power is 1e69, which is why 1e70 reads as 10 of the last suffix; adding or
    // removing a suffix changes that row too.
    EXPECT_EQ(CSUtilities::kSuffixes.size(), 23u);
}

// Rounding comes before grouping, so 999999.5 gains a digit and a third group. Halves go away from
// zero, and a negative that rounds to zero loses its sign.
TEST(CSUtilities, FormatNumberWithSpacesGroupsWholeNumbers)
{
    const NumberCase cases[] = {
        { 0, "0" },
        { 999, "999" },
        { 1000, "1 000" },
        { 1234567, "1 234 567" },
        { -1234.5, "-1 235" },
        { 0.4, "0" },
        { -0.4, "0" },
        { 999999.5, "1 000 000" },
        { 1e15, "1 000 000 000 000 000" },
    };
    for (auto const& c : cases)
        EXPECT_EQ(CSUtilities::FormatNumberWithSpaces(c.value), c.text) << c.value;
}

struct TimeCase {
    double seconds;
    CSTimeProperty parts;
    const char* text;
};

// Parts left out are dropped, not carried into the others: 3725 seconds are 1 h 2 min 5 s, and
// minutes with seconds give 02:05 rather than 62:05. Hours do not wrap at a day, fractions are cut
// off and negative times count as zero.
TEST(CSUtilities, TimeFormatJoinsTheChosenParts)
{
    constexpr auto kAll = CSTimeProperty::Hour | CSTimeProperty::Minutes | CSTimeProperty::Seconds;
    const TimeCase cases[] = {
        { 3725, kAll, "01:02:05" },
        { 3725, CSTimeProperty::Minutes | CSTimeProperty::Seconds, "02:05" },
        { 3725, CSTimeProperty::Hour | CSTimeProperty::Seconds, "01:05" },
        { 3725, CSTimeProperty::Seconds, "05" }, // the seconds within the minute
        { 3725, CSTimeProperty::Minutes, "02" },
        { 0, kAll, "00:00:00" },
        { -30, kAll, "00:00:00" },
        { 59.99, kAll, "00:00:59" },
        { 360000, kAll, "100:00:00" },
        { 86399, kAll, "23:59:59" },
        { 3725, static_cast<CSTimeProperty>(0), "" },
    };
    for (auto const& c : cases)
        EXPECT_EQ(CSUtilities::TimeFormat(c.seconds, c.parts), c.text) << c.seconds << " / " << static_cast<int>(c.parts);
}

TEST(CSUtilities, FramesRunAcrossTheWholeAnimation)
{
    EXPECT_EQ(CSUtilities::FrameIndex(0, 4, false), 0);
    // The results fit progress times (count - 1), cut to a whole number: 0.5 * 3 = 1.5 gives 1 and
    // 0.99 * 3 = 2.97 gives 2. The last frame therefore waits for progress 1.
    EXPECT_EQ(CSUtilities::FrameIndex(0.5f, 4, false), 1);
    EXPECT_EQ(CSUtilities::FrameIndex(0.99f, 4, false), 2);
    EXPECT_EQ(CSUtilities::FrameIndex(1, 4, false), 3);
    EXPECT_EQ(CSUtilities::FrameIndex(0, 4, true), 3);
    EXPECT_EQ(CSUtilities::FrameIndex(1, 4, true), 0);
    EXPECT_EQ(CSUtilities::FrameIndex(1, 1, false), 0);
    // The points are 5 apart, which takes 2.5 at a speed of 2.
    EXPECT_EQ(CSUtilities::CalculateDuration({ 0, 0, 0 }, { 3, 4, 0 }, 2), 2.5f);
}

enum class Fruit { None, Cherry, Lemon, Plum };

} // namespace

// The count includes None although it is never drawn. The specialization has to come before the
// first use of RandomSymbolValue<Fruit> and cannot stand inside the unnamed namespace, which is
// closed around it.
template<>
inline constexpr int kEnumValueCount<Fruit> = 4;

namespace {

TEST(CSUtilities, RandomSymbolValueNeverDrawsTheFirstValue)
{
    // The fixed seed repeats the same draws in each run.
    engine::Random random(7);
    std::set<Fruit> seen;
    for (int i = 0; i < 300; ++i)
        seen.insert(CSUtilities::RandomSymbolValue<Fruit>(random));
    EXPECT_EQ(seen, (std::set<Fruit> { Fruit::Cherry, Fruit::Lemon, Fruit::Plum }));
}

class CSUtilitiesTweens : public testing_support::FrameFixture { };

TEST_F(CSUtilitiesTweens, LabelActionCountsUpAndStopsWithItsLabel)
{
    auto& object = World().CreateObject("Label");
    auto& label = object.AddComponent<engine::Text>();
    engine::TaskId const id = CSUtilities::LabelAction(label, 1000.0, 1500.0, 1.0f, true, true);
    StepFrames(1);
    Step(1.2);
    EXPECT_EQ(label.String(), "<sprite=0> 1.5K");
    EXPECT_FALSE(World().Tweens().IsActive(id));

    CSUtilities::LabelAction(label, 2500.0, 0.5f, false, false); // from 0
    Step(0.7);
    EXPECT_EQ(label.String(), "2 500");

    engine::TaskId const running = CSUtilities::LabelAction(label, 0.0f, 100.0f, 5.0f, false, false);
    Step(0.5);
    // About half a second of the five has passed, and about one after the next step, so an
    // inactive tween can only have ended because its label went.
    World().Destroy(&object);
    Step(0.5); // the label is gone; the tween ends without touching it
    EXPECT_FALSE(World().Tweens().IsActive(running));
}

TEST_F(CSUtilitiesTweens, AnimateWithFramesShowsEachFrameOnceInOrder)
{
    auto& object = World().CreateObject("Picture");
    auto& image = object.AddComponent<engine::Image>();
    // AnimateWithFrames takes this local type, so it depends on the names of the members and not
    // on a fixed animation class.
    struct Animation {
        std::vector<std::string> frames;
        float duration;
    } const animation { { "frame_a", "frame_b", "frame_c" }, 0.5f };

    std::vector<std::string> shown;
    auto const record = [&] {
        // Repeats in a row are folded into one entry, so the list holds changes of sprite; an
        // image may have no sprite yet.
        if (image.sprite && (shown.empty() || shown.back() != image.sprite->name))
            shown.push_back(image.sprite->name);
    };
    CSUtilities::AnimateWithFrames(image, animation, 2.0f, false); // one second
    for (int i = 0; i < 80; ++i) {
        StepFrames(1);
        record();
    }
    EXPECT_EQ(shown, (std::vector<std::string> { "frame_a", "frame_b", "frame_c" }));

    shown.clear();
    CSUtilities::AnimateWithFrames(image, animation, 1.0f, true);
    for (int i = 0; i < 60; ++i) {
        StepFrames(1);
        record();
    }
    // Backwards the last frame shows only at the very start, so it may be skipped.
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), "frame_a");
    // Read from its end, a backward run must ascend: c, b, a turns into a, b, c.
    EXPECT_TRUE(std::is_sorted(shown.rbegin(), shown.rend()));
    EXPECT_EQ(std::set<std::string>(shown.begin(), shown.end()).size(), shown.size());
}

} // namespace
