#include "engine/render/SpriteLibrary.h"

#include "engine/core/Log.h"

#include <fstream>
#include <nlohmann/json.hpp>

namespace engine {

Result<void> SpriteLibrary::LoadManifest(std::filesystem::path const& dir)
{
    auto const path = dir / "manifest.json";
    std::ifstream in(path);
    if (!in)
        return Error::Make("cannot open " + path.string());
    nlohmann::json json;
    try {
        in >> json;
    } catch (const std::exception& e) {
        return Error::Make(path.string() + ": " + e.what());
    }
    _dir = dir;
    try {
        // Locals, not temporaries: items() must not outlive what it walks.
        auto const sprites = json.value("sprites", nlohmann::json::object());
        auto const sounds = json.value("sounds", nlohmann::json::object());
        auto const fonts = json.value("fonts", nlohmann::json::object());
        for (auto const& [name, entry] : sprites.items()) {
            Sprite sprite;
            sprite.name = name;
            sprite.file = (dir / entry.at("file").get<std::string>()).string();
            sprite.size = { entry.at("width").get<float>(), entry.at("height").get<float>() };
            if (entry.contains("border"))
                for (int i = 0; i < 4; ++i)
                    sprite.border[i] = entry["border"].at(static_cast<size_t>(i)).get<float>();
            Add(std::move(sprite));
        }
        for (auto const& [name, entry] : sounds.items())
            _sounds[name] = { (dir / entry.at("file").get<std::string>()).string(), entry.value("seconds", 0.0f),
                entry.value("music", false) };
        for (auto const& [name, entry] : fonts.items())
            _fonts[name] = entry.at("file").get<std::string>();
    } catch (const std::exception& e) {
        return Error::Make(path.string() + ": " + e.what());
    }
    return Ok();
}

void SpriteLibrary::Adopt(SpriteLibrary const& other)
{
    _dir = other._dir;
    _sprites = other._sprites;
    _sounds = other._sounds;
    _fonts = other._fonts;
}

void SpriteLibrary::Add(Sprite sprite)
{
    std::string name = sprite.name;
    _sprites[name] = std::make_shared<const Sprite>(std::move(sprite));
}

bool SpriteLibrary::Has(std::string_view name) const { return _sprites.find(name) != _sprites.end(); }

SpritePtr SpriteLibrary::Get(std::string_view name) const
{
    if (name.empty())
        return nullptr;
    if (auto it = _sprites.find(name); it != _sprites.end())
        return it->second;
    if (auto it = _missing.find(name); it != _missing.end())
        return it->second;
    LOG_WARNING("Sprite '", name, "' is not in the asset manifest", _dir.empty() ? "" : " of ", _dir.string(), "; drawing a placeholder");
    auto placeholder = std::make_shared<Sprite>();
    placeholder->name = std::string(name);
    placeholder->size = { 64, 64 };
    placeholder->missing = true;
    _missing[std::string(name)] = placeholder;
    return placeholder;
}

std::vector<SpritePtr> SpriteLibrary::Frames(std::string_view prefix) const
{
    std::vector<SpritePtr> frames;
    for (int i = 0;; ++i) {
        auto it = _sprites.find(std::string(prefix) + "_" + std::to_string(i));
        if (it == _sprites.end())
            break;
        frames.push_back(it->second);
    }
    return frames;
}

SpriteLibrary::SoundInfo const* SpriteLibrary::Sound(std::string_view name) const
{
    auto it = _sounds.find(name);
    return it == _sounds.end() ? nullptr : &it->second;
}

std::string SpriteLibrary::FontFile(std::string_view name) const
{
    auto it = _fonts.find(name);
    return it == _fonts.end() ? std::string {} : it->second;
}

} // namespace engine
