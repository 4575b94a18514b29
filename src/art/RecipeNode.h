#pragma once

#include "engine/core/Math.h"

#include <nlohmann/json.hpp>

#include <map>
#include <optional>
#include <stdexcept>
#include <string>

namespace art {

using Json = nlohmann::json;

// A bad recipe: the file, the field and what is wrong. Thrown inside the recipe readers only
// and turned into an engine::Error where they are called.
class RecipeError : public std::runtime_error {
public:
    RecipeError(const std::string& file, const std::string& field, const std::string& message)
        : std::runtime_error(file + ": " + (field.empty() ? std::string() : field + ": ") + message)
    {
    }
    // An error already worded in full, passed on from where it was first raised.
    explicit RecipeError(const std::string& message)
        : std::runtime_error(message)
    {
    }
};

// Number variables visible to expressions in recipe fields (w, h, t, i, n, ...).
using Variables = std::map<std::string, double, std::less<>>;

// A read-only view of one field of a recipe, remembering where it came from so every error
// names the file and the field path ("sprites[3].layers[2].fill").
class RecipeNode {
public:
    RecipeNode(const Json& value, std::string file, std::string path, const Variables* variables)
        : _value(&value)
        , _file(std::move(file))
        , _path(std::move(path))
        , _variables(variables)
    {
    }

    const Json& Raw() const { return *_value; }
    const std::string& File() const { return _file; }
    const std::string& Path() const { return _path; }
    const Variables* Vars() const { return _variables; }
    RecipeNode WithVariables(const Variables* variables) const { return { *_value, _file, _path, variables }; }

    bool IsObject() const { return _value->is_object(); }
    bool IsArray() const { return _value->is_array(); }
    bool IsString() const { return _value->is_string(); }
    bool IsNumber() const { return _value->is_number(); }
    bool Has(const std::string& key) const { return _value->is_object() && _value->contains(key); }
    size_t Size() const { return _value->is_array() || _value->is_object() ? _value->size() : 0; }

    RecipeNode operator[](const std::string& key) const;
    std::optional<RecipeNode> Find(const std::string& key) const;
    RecipeNode At(size_t index) const;

    double Number() const;
    float Float() const { return static_cast<float>(Number()); }
    int Int() const;
    std::string String() const;
    bool Bool() const;
    engine::Vec2 Vec() const;
    engine::Color ToColor() const;

    double Number(const std::string& key, double fallback) const;
    float Float(const std::string& key, float fallback) const { return static_cast<float>(Number(key, fallback)); }
    int Int(const std::string& key, int fallback) const;
    std::string String(const std::string& key, const std::string& fallback) const;
    bool Bool(const std::string& key, bool fallback) const;
    engine::Vec2 Vec(const std::string& key, engine::Vec2 fallback) const;

    [[noreturn]] void Fail(const std::string& message) const;

    // "#rgb", "#rrggbb", "#rrggbbaa", a few names, or [r, g, b(, a)] in 0..1; "...@0.5" scales alpha.
    static std::optional<engine::Color> ParseColor(const std::string& text);

private:
    const Json* _value;
    std::string _file;
    std::string _path;
    const Variables* _variables;
};

} // namespace art
