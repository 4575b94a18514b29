#include "player/CSUtilities.h"

#include "engine/scene/World.h"
#include "engine/tween/Tweener.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>

namespace {

// The shortest text that reads back as the same double, laid out the way the platform's
// default number text is: plain digits, exponent form from 1E+15 up and below 1E-05.
std::string DefaultText(double value)
{
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "Infinity" : "-Infinity";
    if (value == 0)
        return "0";
    char buffer[32];
    auto const end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific).ptr;
    std::string_view const text(buffer, static_cast<size_t>(end - buffer));
    size_t const e = text.find('e');
    bool const negative = text.front() == '-';
    std::string digits;
    for (char c : text.substr(0, e))
        if (c >= '0' && c <= '9')
            digits.push_back(c);
    int exponent = 0;
    std::from_chars(text.data() + e + 1 + (text[e + 1] == '+' ? 1 : 0), text.data() + text.size(), exponent);

    std::string out = negative ? "-" : "";
    if (exponent >= 15 || exponent < -5) {
        out += digits.substr(0, 1);
        if (digits.size() > 1) {
            out += '.';
            out += digits.substr(1);
        }
        char exp[16];
        std::snprintf(exp, sizeof exp, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
        return out + exp;
    }
    if (exponent < 0)
        return out + "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
    auto const whole = static_cast<size_t>(exponent) + 1;
    if (digits.size() <= whole)
        return out + digits + std::string(whole - digits.size(), '0');
    return out + digits.substr(0, whole) + "." + digits.substr(whole);
}

// Groups the whole part of a plain decimal text ("1234.5") in threes with `separator`.
std::string Grouped(const std::string& text, std::string_view separator)
{
    size_t const start = text.front() == '-' ? 1 : 0;
    size_t const point = std::min(text.find('.'), text.size());
    std::string out = text.substr(0, start);
    for (size_t i = start; i < point; ++i) {
        out.push_back(text[i]);
        size_t const left = point - i - 1;
        if (left > 0 && left % 3 == 0)
            out += separator;
    }
    return out + text.substr(point);
}

// `value` with `decimals` places, rounded half away from zero on its exact binary value.
std::string Fixed(double value, int decimals)
{
    char exact[400];
    std::snprintf(exact, sizeof exact, "%.*f", decimals + 60, value);
    std::string_view const text(exact);
    size_t const point = text.find('.');
    std::string kept(text.substr(0, point + (decimals > 0 ? 1 + static_cast<size_t>(decimals) : 0)));
    bool const roundUp = text[point + 1 + static_cast<size_t>(decimals)] >= '5';
    if (roundUp) {
        // Add one unit in the last kept place, carrying leftwards.
        size_t i = kept.size();
        bool carry = true;
        while (carry && i > 0) {
            --i;
            if (kept[i] == '.' || kept[i] == '-')
                continue;
            if (kept[i] == '9') {
                kept[i] = '0';
            } else {
                ++kept[i];
                carry = false;
            }
        }
        if (carry)
            kept.insert(kept.begin() + (kept.front() == '-' ? 1 : 0), '1');
    }
    if (kept.back() == '.')
        kept.pop_back();
    // No negative zero in a label.
    bool allZero = true;
    for (char c : kept)
        if (c >= '1' && c <= '9')
            allZero = false;
    if (allZero && kept.front() == '-')
        kept.erase(0, 1);
    return kept;
}

} // namespace

std::string CSUtilities::FormatNumber(double value)
{
    if (!(value > kFormatThreshold) || std::isinf(value))
        return DefaultText(value);
    size_t index = 0;
    while (value >= kFormatThreshold) {
        value /= kFormatThreshold;
        ++index;
    }
    std::string text = Grouped(Fixed(value, 1), ",");
    if (text.back() == '0')
        text.erase(text.size() - 2);
    return text + std::string(kSuffixes[std::min(index, kSuffixes.size() - 1)]);
}

std::string CSUtilities::FormatNumberWithSpaces(double value)
{
    if (!std::isfinite(value))
        return DefaultText(value);
    return Grouped(Fixed(value, 0), " ");
}

std::string CSUtilities::TimeFormat(double seconds, CSTimeProperty property)
{
    double const s = std::max(seconds, 0.0);
    double const parts[3] = { std::floor(s / 3600), std::floor(std::fmod(s, 3600) / 60), std::floor(std::fmod(s, 60)) };
    constexpr CSTimeProperty kFlags[3] = { CSTimeProperty::Hour, CSTimeProperty::Minutes, CSTimeProperty::Seconds };
    std::string text;
    for (int i = 0; i < 3; ++i) {
        if (!HasFlag(property, kFlags[i]))
            continue;
        if (!text.empty())
            text += ":";
        char part[32];
        std::snprintf(part, sizeof part, "%02.0f", parts[i]);
        text += part;
    }
    return text;
}

std::string CSUtilities::LabelText(float value, bool withCoin, bool format)
{
    std::string text = withCoin ? std::string(engine::Text::kCoinSprite) + " " : std::string();
    return text + (format ? FormatNumber(static_cast<double>(value)) : FormatNumberWithSpaces(static_cast<double>(value)));
}

engine::TaskId CSUtilities::LabelAction(engine::Text& label, float from, float to, float time, bool withCoin, bool format)
{
    engine::Handle<engine::Text> handle(&label);
    return label.GetWorld()
        .Tweens()
        .Value(from, to, time,
            [handle, withCoin, format](float v) {
                if (engine::Text* text = handle.Get())
                    text->SetText(LabelText(v, withCoin, format));
            })
        .SetTarget(&label);
}

int CSUtilities::FrameIndex(float t, size_t frameCount, bool reverse)
{
    if (frameCount == 0)
        return 0;
    float const progress = reverse ? 1.0f - t : t;
    return static_cast<int>(progress * static_cast<float>(frameCount - 1));
}

engine::TaskId CSUtilities::AnimateWithFrames(
    engine::Image& image, const std::vector<std::string>& frames, float duration, float multiplier, bool reverse)
{
    engine::Handle<engine::Image> handle(&image);
    return image.GetWorld()
        .Tweens()
        .Value(0.0f, 1.0f, duration * multiplier,
            [handle, frames, reverse, shown = -1](float t) mutable {
                engine::Image* picture = handle.Get();
                if (!picture || frames.empty())
                    return;
                int const index = FrameIndex(t, frames.size(), reverse);
                if (index == shown)
                    return;
                shown = index;
                picture->SetSprite(frames[static_cast<size_t>(index)]);
            })
        .SetEase(engine::Ease::Linear)
        .SetTarget(&image);
}
