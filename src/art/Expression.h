#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace art {

// Arithmetic in recipe fields, e.g. "w/2 + 10*sin(t*pi)". Variables come from `lookup`;
// functions: sin cos tan abs sqrt floor ceil round min max pow clamp lerp smoothstep ease.
class Expression {
public:
    using Lookup = std::function<std::optional<double>(std::string_view)>;

    // The value, or nullopt with `error` saying what is wrong.
    static std::optional<double> Evaluate(std::string_view text, const Lookup& lookup, std::string& error);
};

} // namespace art
