#include "engine/core/JsonReader.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>
#include <system_error>

namespace engine {

using json = nlohmann::json;

namespace {

// Refuses nesting deeper than maxDepth before the parser sees the text, naming the line.
Result<void> CheckDepth(std::string_view text, int maxDepth, std::string const& file)
{
    int depth = 0;
    size_t line = 1;
    bool inString = false;
    bool escaped = false;
    for (char const c : text) {
        if (c == '\n')
            ++line;
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        switch (c) {
        case '"': inString = true; break;
        case '{':
        case '[':
            if (++depth > maxDepth)
                return Error::Make(
                    file + ": line " + std::to_string(line) + ": nested deeper than " + std::to_string(maxDepth) + " levels");
            break;
        case '}':
        case ']': --depth; break;
        default: break;
        }
    }
    return Ok();
}

// nlohmann's message without its "[json.exception.parse_error.101] " tag.
std::string ParseMessage(json::exception const& e)
{
    std::string_view what = e.what();
    if (auto const tag = what.find("] "); !what.empty() && what.front() == '[' && tag != std::string_view::npos)
        what.remove_prefix(tag + 2);
    return std::string(what);
}

std::string EntriesText(size_t n) { return std::to_string(n) + (n == 1 ? " entry" : " entries"); }

} // namespace

std::string NumberText(double value)
{
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15)
        return std::to_string(static_cast<int64_t>(value));
    char text[64];
    auto const end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

Result<std::string> ReadContentFile(std::filesystem::path const& file, uintmax_t maxBytes)
{
    std::error_code ec;
    auto const status = std::filesystem::status(file, ec);
    if (ec || !std::filesystem::exists(status))
        return Error::Make(file.string() + ": cannot be opened");
    if (!std::filesystem::is_regular_file(status))
        return Error::Make(file.string() + ": is not a regular file");
    uintmax_t const size = std::filesystem::file_size(file, ec);
    if (!ec && size > maxBytes)
        return Error::Make(file.string() + ": " + std::to_string(size) + " bytes, more than " + std::to_string(maxBytes));
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return Error::Make(file.string() + ": cannot be opened");
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad())
        return Error::Make(file.string() + ": cannot be read");
    return text.str();
}

Result<json> ParseJson(std::string_view text, std::string const& file, JsonLimits limits)
{
    TRY_VOID(CheckDepth(text, limits.maxDepth, file));
    try {
        return json::parse(text.begin(), text.end());
    } catch (json::exception const& e) {
        return Error::Make(file + ": not valid JSON: " + ParseMessage(e));
    }
}

Result<json> LoadJsonFile(std::filesystem::path const& file, JsonLimits limits)
{
    std::string const text = TRY(ReadContentFile(file, limits.maxFileBytes));
    return ParseJson(text, file.string(), limits);
}

// ---- NumberRange ------------------------------------------------------------------------------

bool NumberRange::Contains(double value) const
{
    if (minExclusive ? !(value > min) : !(value >= min))
        return false;
    return value <= max;
}

std::string NumberRange::Refusal(double value) const
{
    if (minExclusive && !(value > min))
        return NumberText(value) + " must be above " + NumberText(min);
    if (max >= std::numeric_limits<double>::max())
        return NumberText(value) + " is below " + NumberText(min);
    if (min <= -std::numeric_limits<double>::max())
        return NumberText(value) + " is above " + NumberText(max);
    return NumberText(value) + " outside " + NumberText(min) + ".." + NumberText(max);
}

// ---- JsonNode ---------------------------------------------------------------------------------

JsonNode::JsonNode(json const& value, std::string file, std::string path)
    : JsonNode(value, std::make_shared<std::string const>(std::move(file)), std::move(path))
{
}

JsonNode::JsonNode(json const& value, std::shared_ptr<std::string const> file, std::string path)
    : _value(&value)
    , _file(std::move(file))
    , _path(std::move(path))
{
}

Error JsonNode::Fail(std::string_view what) const
{
    if (_path.empty())
        return Error::Make(*_file + ": " + std::string(what));
    return Error::Make(*_file + ": " + _path + ": " + std::string(what));
}

Error JsonNode::FailInFile(std::string_view message) const { return Error::Make(*_file + ": " + std::string(message)); }

std::string JsonNode::ChildPath(std::string_view key) const { return _path.empty() ? std::string(key) : _path + "." + std::string(key); }

Result<void> JsonNode::ExpectObject() const
{
    if (!_value->is_object())
        return Fail(_path.empty() ? "expected an object at the top level" : "expected an object");
    return Ok();
}

Result<void> JsonNode::ExpectObject(std::initializer_list<std::string_view> allowed) const
{
    return ExpectObject(std::span<const std::string_view>(allowed.begin(), allowed.size()));
}

Result<void> JsonNode::ExpectObject(std::span<const std::string_view> allowed) const
{
    TRY_VOID(ExpectObject());
    for (auto const& [key, member] : _value->items())
        if (std::find(allowed.begin(), allowed.end(), key) == allowed.end())
            return JsonNode(member, _file, ChildPath(key)).Fail("unknown key");
    return Ok();
}

bool JsonNode::Has(std::string_view key) const { return _value->is_object() && _value->contains(key); }

std::optional<JsonNode> JsonNode::Find(std::string_view key) const
{
    if (!_value->is_object())
        return std::nullopt;
    auto const it = _value->find(key);
    if (it == _value->end())
        return std::nullopt;
    return JsonNode(*it, _file, ChildPath(key));
}

Result<JsonNode> JsonNode::Member(std::string_view key) const
{
    TRY_VOID(ExpectObject());
    if (auto found = Find(key))
        return *found;
    return Error::Make(*_file + ": " + ChildPath(key) + ": missing");
}

JsonNode JsonNode::At(size_t index) const { return JsonNode((*_value)[index], _file, _path + "[" + std::to_string(index) + "]"); }

Result<std::vector<JsonNode>> JsonNode::AsArray(size_t minSize, size_t maxSize) const
{
    if (!_value->is_array())
        return Fail("expected an array");
    if (_value->size() < minSize)
        return Fail("needs at least " + EntriesText(minSize));
    if (_value->size() > maxSize)
        return Fail("has " + EntriesText(_value->size()) + ", at most " + std::to_string(maxSize));
    std::vector<JsonNode> elements;
    elements.reserve(_value->size());
    for (size_t i = 0; i < _value->size(); ++i)
        elements.push_back(At(i));
    return elements;
}

Result<std::vector<JsonNode>> JsonNode::Array(std::string_view key, size_t minSize, size_t maxSize) const
{
    JsonNode const member = TRY(Member(key));
    return member.AsArray(minSize, maxSize);
}

Result<std::vector<JsonNode>> JsonNode::OptionalArray(std::string_view key, size_t minSize, size_t maxSize) const
{
    if (auto member = Find(key))
        return member->AsArray(minSize, maxSize);
    return std::vector<JsonNode> {};
}

Result<std::vector<std::pair<std::string, JsonNode>>> JsonNode::AsMembers() const
{
    TRY_VOID(ExpectObject());
    std::vector<std::pair<std::string, JsonNode>> members;
    members.reserve(_value->size());
    for (auto const& [key, member] : _value->items())
        members.emplace_back(key, JsonNode(member, _file, ChildPath(key)));
    return members;
}

Result<std::string> JsonNode::AsString(EmptyText empty) const
{
    if (!_value->is_string())
        return Fail("expected a string");
    auto const& text = _value->get_ref<std::string const&>();
    if (empty == EmptyText::Refuse && text.empty())
        return Fail("must not be empty");
    return text;
}

Result<double> JsonNode::AsNumber(NumberRange range) const
{
    if (!_value->is_number())
        return Fail("expected a number");
    double const number = _value->get<double>();
    if (!std::isfinite(number))
        return Fail("expected a finite number");
    if (!range.Contains(number))
        return Fail(range.Refusal(number));
    return number;
}

Result<float> JsonNode::AsFloat(NumberRange range) const
{
    double const number = TRY(AsNumber(range));
    if (std::fabs(number) > static_cast<double>(std::numeric_limits<float>::max()))
        return Fail(NumberText(number) + " is beyond the float range");
    return static_cast<float>(number);
}

Result<int64_t> JsonNode::WholeNumber(int64_t min, int64_t max) const
{
    if (!_value->is_number_integer())
        return Fail("expected a whole number");
    if (_value->is_number_unsigned() && _value->get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
        return Fail(std::to_string(_value->get<uint64_t>()) + " outside " + std::to_string(min) + ".." + std::to_string(max));
    int64_t const number = _value->get<int64_t>();
    if (number < min || number > max)
        return Fail(std::to_string(number) + " outside " + std::to_string(min) + ".." + std::to_string(max));
    return number;
}

Result<bool> JsonNode::AsBool() const
{
    if (!_value->is_boolean())
        return Fail("expected true or false");
    return _value->get<bool>();
}

Result<Color> JsonNode::AsColor() const
{
    if (!_value->is_string())
        return Fail("expected a colour \"#RRGGBB\"");
    auto const& text = _value->get_ref<std::string const&>();
    bool const shaped = (text.size() == 7 || text.size() == 9) && text[0] == '#' &&
        std::all_of(text.begin() + 1, text.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
    if (!shaped)
        return Fail("'" + text + "' is not a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
    auto const channel = [&text](size_t at) { return static_cast<float>(std::stoi(text.substr(at, 2), nullptr, 16)) / 255.0f; };
    return Color { channel(1), channel(3), channel(5), text.size() == 9 ? channel(7) : 1.0f };
}

Error JsonNode::NotOneOf(std::string_view given, std::span<const std::string_view> known) const
{
    std::string list;
    for (auto const name : known)
        list += (list.empty() ? "" : ", ") + std::string(name);
    return Fail("'" + std::string(given) + "' is not one of " + list);
}

Result<std::string> JsonNode::String(std::string_view key, EmptyText empty) const
{
    JsonNode const member = TRY(Member(key));
    return member.AsString(empty);
}

Result<std::string> JsonNode::String(std::string_view key, std::string fallback, EmptyText empty) const
{
    if (auto member = Find(key))
        return member->AsString(empty);
    return fallback;
}

Result<double> JsonNode::Number(std::string_view key, NumberRange range) const
{
    JsonNode const member = TRY(Member(key));
    return member.AsNumber(range);
}

Result<double> JsonNode::Number(std::string_view key, NumberRange range, double fallback) const
{
    if (auto member = Find(key))
        return member->AsNumber(range);
    return fallback;
}

Result<float> JsonNode::Float(std::string_view key, NumberRange range) const
{
    JsonNode const member = TRY(Member(key));
    return member.AsFloat(range);
}

Result<float> JsonNode::Float(std::string_view key, NumberRange range, float fallback) const
{
    if (auto member = Find(key))
        return member->AsFloat(range);
    return fallback;
}

Result<bool> JsonNode::Bool(std::string_view key) const
{
    JsonNode const member = TRY(Member(key));
    return member.AsBool();
}

Result<bool> JsonNode::Bool(std::string_view key, bool fallback) const
{
    if (auto member = Find(key))
        return member->AsBool();
    return fallback;
}

Result<Color> JsonNode::ColorValue(std::string_view key) const
{
    JsonNode const member = TRY(Member(key));
    return member.AsColor();
}

// ---- JsonDocument -----------------------------------------------------------------------------

JsonDocument::JsonDocument(json value, std::string file)
    : _json(std::make_unique<json>(std::move(value)))
    , _file(std::move(file))
{
}

Result<JsonDocument> JsonDocument::Parse(std::string_view text, std::string file, JsonLimits limits)
{
    json value = TRY(ParseJson(text, file, limits));
    return JsonDocument(std::move(value), std::move(file));
}

Result<JsonDocument> JsonDocument::Load(std::filesystem::path const& file, JsonLimits limits)
{
    json value = TRY(LoadJsonFile(file, limits));
    return JsonDocument(std::move(value), file.string());
}

} // namespace engine
