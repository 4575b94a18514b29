#include "art/Manifest.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <sstream>

namespace art {

using Json = nlohmann::json;

std::string Manifest::ToJson() const
{
    Json doc;
    doc["sprites"] = Json::object();
    for (auto const& [name, s] : sprites)
        doc["sprites"][name] = { { "file", s.file }, { "width", s.width }, { "height", s.height },
            { "border", { s.border[0], s.border[1], s.border[2], s.border[3] } } };
    doc["sounds"] = Json::object();
    for (auto const& [name, s] : sounds)
        doc["sounds"][name] = { { "file", s.file }, { "seconds", std::round(s.seconds * 1000.0) / 1000.0 }, { "music", s.music } };
    doc["fonts"] = Json::object();
    for (auto const& [name, file] : fonts)
        doc["fonts"][name] = { { "file", file } };
    return doc.dump(1, '\t') + "\n";
}

engine::Result<Manifest> Manifest::Parse(const std::string& text, const std::string& file)
{
    Json doc = Json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object())
        return engine::Error::Make(file + ": not a JSON object");
    Manifest m;
    auto section = [&](const char* key) -> const Json* {
        auto it = doc.find(key);
        return it != doc.end() && it->is_object() ? &*it : nullptr;
    };
    auto const* sprites = section("sprites");
    auto const* sounds = section("sounds");
    auto const* fonts = section("fonts");
    if (sprites == nullptr || sounds == nullptr || fonts == nullptr)
        return engine::Error::Make(file + ": needs the objects \"sprites\", \"sounds\" and \"fonts\"");
    for (auto it = sprites->begin(); it != sprites->end(); ++it) {
        auto const& v = it.value();
        std::string const field = file + ": sprites." + it.key();
        if (!v.is_object() || !v.contains("file") || !v["file"].is_string() || !v.contains("width") || !v["width"].is_number_integer() ||
            !v.contains("height") || !v["height"].is_number_integer())
            return engine::Error::Make(field + ": needs \"file\", \"width\" and \"height\"");
        Sprite s { v["file"].get<std::string>(), v["width"].get<int>(), v["height"].get<int>(), {} };
        if (v.contains("border")) {
            auto const& b = v["border"];
            if (!b.is_array() || b.size() != 4)
                return engine::Error::Make(field + ".border: expected [left, bottom, right, top]");
            for (size_t i = 0; i < 4; ++i) {
                if (!b[i].is_number_integer())
                    return engine::Error::Make(field + ".border: expected whole numbers");
                s.border[i] = b[i].get<int>();
            }
        }
        m.sprites[it.key()] = s;
    }
    for (auto it = sounds->begin(); it != sounds->end(); ++it) {
        auto const& v = it.value();
        if (!v.is_object() || !v.contains("file") || !v["file"].is_string() || !v.contains("seconds") || !v["seconds"].is_number())
            return engine::Error::Make(file + ": sounds." + it.key() + ": needs \"file\" and \"seconds\"");
        m.sounds[it.key()] = { v["file"].get<std::string>(), v["seconds"].get<double>(), v.value("music", false) };
    }
    for (auto it = fonts->begin(); it != fonts->end(); ++it) {
        auto const& v = it.value();
        if (!v.is_object() || !v.contains("file") || !v["file"].is_string())
            return engine::Error::Make(file + ": fonts." + it.key() + ": needs \"file\"");
        m.fonts[it.key()] = v["file"].get<std::string>();
    }
    return m;
}

engine::Result<Manifest> Manifest::Load(const std::string& path)
{
    std::ifstream in(path);
    if (!in)
        return engine::Error::Make("cannot read " + path);
    std::stringstream text;
    text << in.rdbuf();
    return Parse(text.str(), path);
}

engine::Result<void> Manifest::Save(const std::string& path) const
{
    std::string const tmp = path + ".tmp";
    {
        std::ofstream out(tmp, std::ios::trunc);
        if (!out)
            return engine::Error::Make("cannot write " + tmp);
        out << ToJson();
        if (!out)
            return engine::Error::Make("cannot write " + tmp);
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0)
        return engine::Error::Make("cannot replace " + path);
    return engine::Ok();
}

} // namespace art
