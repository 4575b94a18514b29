#pragma once

#include "engine/core/Math.h"
#include "engine/core/Result.h"

#include <nlohmann/json.hpp>

#include <concepts>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

// How deep content JSON may nest and how large a content file may be. Deeper text is refused
// before it is parsed: copying, comparing or printing a value recurses once per level, so a
// file of nothing but brackets would otherwise end the program.
struct JsonLimits {
    int maxDepth = 64;
    uintmax_t maxFileBytes = 16 * 1024 * 1024;
};

// "file: not valid JSON: parse error at line 1, column 11: ..." or
// "file: line 3: nested deeper than 64 levels".
Result<nlohmann::json> ParseJson(std::string_view text, std::string const& file, JsonLimits limits = {});

// The same from a file: a regular file no larger than limits.maxFileBytes ("file: cannot be
// opened", "file: is not a regular file", "file: 20000000 bytes, more than 16777216").
Result<nlohmann::json> LoadJsonFile(std::filesystem::path const& file, JsonLimits limits = {});

// The whole text of a content file, bounded as LoadJsonFile bounds it.
Result<std::string> ReadContentFile(std::filesystem::path const& file, uintmax_t maxBytes = JsonLimits {}.maxFileBytes);

// A number as messages show it: whole numbers in full ("1000000"), others in their shortest
// form ("0.5", "3.5e+38").
std::string NumberText(double value);

// The values a number read from content may take. Messages: "-5 is below 0", "0 must be above
// 0", "1e+09 outside 0..1000".
struct NumberRange {
    double min = -std::numeric_limits<double>::max();
    double max = std::numeric_limits<double>::max();
    bool minExclusive = false;

    static constexpr NumberRange Any() { return {}; }
    static constexpr NumberRange AtLeast(double low) { return { low, std::numeric_limits<double>::max(), false }; }
    static constexpr NumberRange Above(double low) { return { low, std::numeric_limits<double>::max(), true }; }
    static constexpr NumberRange Between(double low, double high) { return { low, high, false }; }
    // At least 0 and small enough that adding a few thousand of them stays a finite float.
    static constexpr NumberRange Weight() { return Between(0, 1e30); }

    bool Contains(double value) const;
    std::string Refusal(double value) const; // why value is outside
};

// Whether a text may be empty.
enum class EmptyText { Refuse, Allow };

// One name of a closed set and the value it stands for, for AsChoice.
template<typename T>
struct JsonChoice {
    std::string_view name;
    T value;
};

// A read-only view of one value of a content file that knows where it is: the file and the
// field path ("lines[3].cells[2]", "clips.Idle.tracks[0]"). Every message reads
// "<file>: <path>: <what is wrong>" (or "<file>: <what is wrong>" at the top level). A node
// borrows the JSON value: keep the document alive while its nodes are in use.
class JsonNode {
public:
    JsonNode(nlohmann::json const& value, std::string file, std::string path = {});

    nlohmann::json const& Raw() const { return *_value; }
    std::string const& File() const { return *_file; }
    std::string const& Path() const { return _path; }

    Error Fail(std::string_view what) const;
    // An error whose message already names its own field: "<file>: <message>".
    Error FailInFile(std::string_view message) const;

    bool IsNull() const { return _value->is_null(); }
    bool IsObject() const { return _value->is_object(); }
    bool IsArray() const { return _value->is_array(); }
    bool IsString() const { return _value->is_string(); }
    bool IsNumber() const { return _value->is_number(); }
    bool IsBool() const { return _value->is_boolean(); }
    size_t Size() const { return _value->is_array() || _value->is_object() ? _value->size() : 0; }

    // ---- shape -------------------------------------------------------------------------------
    // An object with any keys.
    Result<void> ExpectObject() const;
    // An object with no key outside allowed ("<path>.<key>: unknown key").
    Result<void> ExpectObject(std::initializer_list<std::string_view> allowed) const;
    Result<void> ExpectObject(std::span<const std::string_view> allowed) const;

    // ---- children ----------------------------------------------------------------------------
    bool Has(std::string_view key) const;
    std::optional<JsonNode> Find(std::string_view key) const; // absent (or not an object): none
    Result<JsonNode> Member(std::string_view key) const;      // absent: "<path>.<key>: missing"
    JsonNode At(size_t index) const;                          // "<path>[index]"; the caller checks the size

    // This array's elements, each with its index path. "expected an array", "needs at least 1
    // entry", "has 7 entries, at most 5".
    Result<std::vector<JsonNode>> AsArray(size_t minSize = 0, size_t maxSize = std::numeric_limits<size_t>::max()) const;
    // A member array; Array fails when it is absent, OptionalArray gives no elements.
    Result<std::vector<JsonNode>> Array(
        std::string_view key, size_t minSize = 0, size_t maxSize = std::numeric_limits<size_t>::max()) const;
    Result<std::vector<JsonNode>> OptionalArray(
        std::string_view key, size_t minSize = 0, size_t maxSize = std::numeric_limits<size_t>::max()) const;
    // This object's members in key order, each with its path ("clips.Idle").
    Result<std::vector<std::pair<std::string, JsonNode>>> AsMembers() const;

    // ---- this value --------------------------------------------------------------------------
    Result<std::string> AsString(EmptyText empty = EmptyText::Refuse) const;
    Result<double> AsNumber(NumberRange range = NumberRange::Any()) const; // finite, in range
    Result<float> AsFloat(NumberRange range = NumberRange::Any()) const;   // also within the float range
    Result<bool> AsBool() const;
    Result<Color> AsColor() const; // "#RRGGBB" or "#RRGGBBAA"

    template<std::integral T>
    Result<T> AsInteger(T min = std::numeric_limits<T>::min(), T max = std::numeric_limits<T>::max()) const
    {
        int64_t const wide = TRY(WholeNumber(static_cast<int64_t>(min), static_cast<int64_t>(max)));
        return static_cast<T>(wide);
    }

    // choices: an array of JsonChoice<T>.
    template<typename Choices>
    auto AsChoice(Choices const& choices) const -> Result<std::remove_cvref_t<decltype(std::begin(choices)->value)>>
    {
        std::string const name = TRY(AsString(EmptyText::Allow));
        for (auto const& choice : choices)
            if (choice.name == name)
                return choice.value;
        std::vector<std::string_view> names;
        for (auto const& choice : choices)
            names.push_back(choice.name);
        return NotOneOf(name, names);
    }

    // "'slots' is not one of pick, mill, graves".
    Error NotOneOf(std::string_view given, std::span<const std::string_view> known) const;

    // ---- members: required, or with the value an absent one takes -----------------------------
    Result<std::string> String(std::string_view key, EmptyText empty = EmptyText::Refuse) const;
    Result<std::string> String(std::string_view key, std::string fallback, EmptyText empty = EmptyText::Refuse) const;
    Result<double> Number(std::string_view key, NumberRange range) const;
    Result<double> Number(std::string_view key, NumberRange range, double fallback) const;
    Result<float> Float(std::string_view key, NumberRange range) const;
    Result<float> Float(std::string_view key, NumberRange range, float fallback) const;
    Result<bool> Bool(std::string_view key) const;
    Result<bool> Bool(std::string_view key, bool fallback) const;
    Result<Color> ColorValue(std::string_view key) const;

    template<std::integral T>
    Result<T> Integer(std::string_view key, T min, T max) const
    {
        JsonNode const member = TRY(Member(key));
        return member.AsInteger<T>(min, max);
    }
    template<std::integral T>
    Result<T> Integer(std::string_view key, T min, T max, T fallback) const
    {
        if (auto member = Find(key))
            return member->AsInteger<T>(min, max);
        return fallback;
    }

    template<typename Choices>
    auto Choice(std::string_view key, Choices const& choices) const -> Result<std::remove_cvref_t<decltype(std::begin(choices)->value)>>
    {
        JsonNode const member = TRY(Member(key));
        return member.AsChoice(choices);
    }
    template<typename Choices, typename T>
    Result<T> Choice(std::string_view key, Choices const& choices, T fallback) const
    {
        if (auto member = Find(key))
            return member->AsChoice(choices);
        return fallback;
    }

private:
    JsonNode(nlohmann::json const& value, std::shared_ptr<std::string const> file, std::string path);

    std::string ChildPath(std::string_view key) const;
    Result<int64_t> WholeNumber(int64_t min, int64_t max) const;

    nlohmann::json const* _value;
    std::shared_ptr<std::string const> _file;
    std::string _path;
};

// A parsed content file and its top-level node.
class JsonDocument {
public:
    static Result<JsonDocument> Parse(std::string_view text, std::string file, JsonLimits limits = {});
    static Result<JsonDocument> Load(std::filesystem::path const& file, JsonLimits limits = {});

    JsonNode Root() const { return JsonNode(*_json, _file); }
    nlohmann::json const& Json() const { return *_json; }
    std::string const& File() const { return _file; }

private:
    JsonDocument(nlohmann::json json, std::string file);

    std::unique_ptr<nlohmann::json> _json; // on the heap so nodes survive the document's moves
    std::string _file;
};

} // namespace engine
