#include "art/RecipeNode.h"

#include "art/Expression.h"

#include <cmath>
#include <cstdlib>

namespace art {

namespace {

std::string TypeName(const Json& v) { return std::string(v.type_name()); }

int Hex(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

RecipeNode RecipeNode::operator[](const std::string& key) const
{
    if (!_value->is_object())
        Fail("expected an object with the field \"" + key + "\", found " + TypeName(*_value));
    auto it = _value->find(key);
    if (it == _value->end())
        Fail("missing field \"" + key + "\"");
    return { *it, _file, _path.empty() ? key : _path + "." + key, _variables };
}

std::optional<RecipeNode> RecipeNode::Find(const std::string& key) const
{
    if (!_value->is_object())
        return std::nullopt;
    auto it = _value->find(key);
    if (it == _value->end() || it->is_null())
        return std::nullopt;
    return RecipeNode { *it, _file, _path.empty() ? key : _path + "." + key, _variables };
}

RecipeNode RecipeNode::At(size_t index) const
{
    if (!_value->is_array() || index >= _value->size())
        Fail("expected an array with an entry " + std::to_string(index));
    return { (*_value)[index], _file, _path + "[" + std::to_string(index) + "]", _variables };
}

double RecipeNode::Number() const
{
    if (_value->is_number())
        return _value->get<double>();
    if (_value->is_boolean())
        return _value->get<bool>() ? 1.0 : 0.0;
    if (_value->is_string()) {
        std::string error;
        Expression::Lookup lookup = [this](std::string_view name) -> std::optional<double> {
            if (_variables == nullptr)
                return std::nullopt;
            auto it = _variables->find(name);
            if (it == _variables->end())
                return std::nullopt;
            return it->second;
        };
        auto value = Expression::Evaluate(_value->get<std::string>(), lookup, error);
        if (!value)
            Fail("bad number expression: " + error);
        if (!std::isfinite(*value))
            Fail("the expression \"" + _value->get<std::string>() + "\" is not a finite number");
        return *value;
    }
    Fail("expected a number or an expression, found " + TypeName(*_value));
}

int RecipeNode::Int() const { return static_cast<int>(std::lround(Number())); }

std::string RecipeNode::String() const
{
    if (!_value->is_string())
        Fail("expected a string, found " + TypeName(*_value));
    return _value->get<std::string>();
}

bool RecipeNode::Bool() const
{
    if (_value->is_boolean())
        return _value->get<bool>();
    if (_value->is_number() || _value->is_string())
        return Number() != 0.0;
    Fail("expected true or false, found " + TypeName(*_value));
}

engine::Vec2 RecipeNode::Vec() const
{
    if (_value->is_number() || _value->is_string()) {
        float const v = Float();
        return { v, v };
    }
    if (!_value->is_array() || _value->size() != 2)
        Fail("expected a pair [x, y]");
    return { At(0).Float(), At(1).Float() };
}

engine::Color RecipeNode::ToColor() const
{
    if (_value->is_array() && (_value->size() == 3 || _value->size() == 4)) {
        engine::Color c { At(0).Float(), At(1).Float(), At(2).Float(), _value->size() == 4 ? At(3).Float() : 1.0f };
        return c;
    }
    if (_value->is_string()) {
        std::string const text = _value->get<std::string>();
        if (auto at = text.find('@'); at != std::string::npos) {
            // "#ffd700@0.5" or "#ffffff@0.2 + 0.6 * t": the alpha may be an expression.
            auto c = ParseColor(text.substr(0, at));
            if (!c)
                Fail("expected a colour like \"#rrggbb@alpha\", found \"" + text + "\"");
            Json const alpha = text.substr(at + 1);
            c->a *= RecipeNode(alpha, _file, _path, _variables).Float();
            return *c;
        }
        if (auto c = ParseColor(text))
            return *c;
        Fail("expected a colour like \"#rrggbb\" or \"#rrggbbaa\", found \"" + _value->get<std::string>() + "\"");
    }
    Fail("expected a colour like \"#rrggbb\", found " + TypeName(*_value));
}

double RecipeNode::Number(const std::string& key, double fallback) const
{
    auto node = Find(key);
    return node ? node->Number() : fallback;
}

int RecipeNode::Int(const std::string& key, int fallback) const
{
    auto node = Find(key);
    return node ? node->Int() : fallback;
}

std::string RecipeNode::String(const std::string& key, const std::string& fallback) const
{
    auto node = Find(key);
    return node ? node->String() : fallback;
}

bool RecipeNode::Bool(const std::string& key, bool fallback) const
{
    auto node = Find(key);
    return node ? node->Bool() : fallback;
}

engine::Vec2 RecipeNode::Vec(const std::string& key, engine::Vec2 fallback) const
{
    auto node = Find(key);
    return node ? node->Vec() : fallback;
}

void RecipeNode::Fail(const std::string& message) const { throw RecipeError(_file, _path, message); }

std::optional<engine::Color> RecipeNode::ParseColor(const std::string& input)
{
    std::string text = input;
    float alphaScale = 1.0f;
    if (auto at = text.find('@'); at != std::string::npos) {
        char* end = nullptr;
        std::string const tail = text.substr(at + 1);
        alphaScale = std::strtof(tail.c_str(), &end);
        if (end == tail.c_str() || *end != '\0')
            return std::nullopt;
        text = text.substr(0, at);
    }
    engine::Color c;
    if (text == "white")
        c = engine::Color::White();
    else if (text == "black")
        c = engine::Color::Black();
    else if (text == "transparent" || text == "none")
        c = { 0, 0, 0, 0 };
    else if (!text.empty() && text[0] == '#') {
        std::string hex = text.substr(1);
        if (hex.size() == 3 || hex.size() == 4) {
            std::string wide;
            for (char ch : hex)
                wide += std::string(2, ch);
            hex = wide;
        }
        if (hex.size() != 6 && hex.size() != 8)
            return std::nullopt;
        int v[4] = { 0, 0, 0, 255 };
        for (size_t i = 0; i < hex.size() / 2; ++i) {
            int const hi = Hex(hex[i * 2]);
            int const lo = Hex(hex[i * 2 + 1]);
            if (hi < 0 || lo < 0)
                return std::nullopt;
            v[i] = hi * 16 + lo;
        }
        c = { static_cast<float>(v[0]) / 255.0f, static_cast<float>(v[1]) / 255.0f, static_cast<float>(v[2]) / 255.0f,
            static_cast<float>(v[3]) / 255.0f };
    } else {
        return std::nullopt;
    }
    c.a *= alphaScale;
    return c;
}

} // namespace art
