#pragma once

#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/time/TaskId.h"
#include "shared/CSTimeProperty.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Image;
class Text;
} // namespace engine

// How many values an enumeration drawn by RandomSymbolValue has (values 0..count-1).
template<typename T>
inline constexpr int kEnumValueCount = 0;

// Number, time and label formatting shared by every screen. Stateless.
class CSUtilities {
public:
    static constexpr double kFormatThreshold = 1000;
    static constexpr std::array<std::string_view, 23> kSuffixes { "", "K", "M", "B", "T", "q", "Q", "s", "S", "o", "n", "d", "U", "D", "Qt",
        "Qd", "Sd", "St", "O", "N", "v", "c", "inf" };

    // 1.5K, 2M, 1,000K; up to 1000 the plain number.
    static std::string FormatNumber(double value);
    // Whole number in groups of three: 1234567 gives "1 234 567".
    static std::string FormatNumberWithSpaces(double value);
    // "01:02:05" from 3725 seconds with all three parts; each part two digits at least.
    static std::string TimeFormat(double seconds, CSTimeProperty property);

    // Counts a label from `from` to `to` over `time` seconds, showing the coin sprite first
    // when withCoin, and FormatNumber(v) when format, else v as a whole number in groups of
    // three (FormatNumberWithSpaces).
    // The tween ends with the label.
    static engine::TaskId LabelAction(engine::Text& label, float from, float to, float time, bool withCoin, bool format);
    static engine::TaskId LabelAction(engine::Text& label, double from, double to, float time, bool withCoin, bool format)
    {
        return LabelAction(label, static_cast<float>(from), static_cast<float>(to), time, withCoin, format);
    }
    static engine::TaskId LabelAction(engine::Text& label, float to, float time, bool withCoin, bool format)
    {
        return LabelAction(label, 0.0f, to, time, withCoin, format);
    }
    static engine::TaskId LabelAction(engine::Text& label, double to, float time, bool withCoin, bool format)
    {
        return LabelAction(label, 0.0f, static_cast<float>(to), time, withCoin, format);
    }
    // The text LabelAction shows for the value v.
    static std::string LabelText(float value, bool withCoin, bool format);

    // Plays sprite frames on a picture over duration × multiplier seconds; the picture
    // changes only when the frame index does. The tween ends with the picture.
    static engine::TaskId AnimateWithFrames(
        engine::Image& image, const std::vector<std::string>& frames, float duration, float multiplier, bool reverse);
    // Any animation record with `frames` (sprite names) and `duration`.
    template<typename Animation>
    static engine::TaskId AnimateWithFrames(engine::Image& image, const Animation& animation, float multiplier, bool reverse)
    {
        return AnimateWithFrames(image, animation.frames, animation.duration, multiplier, reverse);
    }
    // The frame shown at progress t in [0, 1].
    static int FrameIndex(float t, size_t frameCount, bool reverse);

    static float CalculateDuration(engine::Vec3 start, engine::Vec3 end, float speed) { return engine::Vec3::Distance(start, end) / speed; }

    // A uniformly drawn value of the enumeration, never its first one.
    template<typename T>
    static T RandomSymbolValue(engine::Random& random)
    {
        static_assert(kEnumValueCount<T> > 1, "declare kEnumValueCount<T> for this enumeration");
        return static_cast<T>(random.Range(1, kEnumValueCount<T>));
    }
};
