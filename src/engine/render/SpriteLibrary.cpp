#include "engine/render/SpriteLibrary.h"

#include "engine/core/JsonReader.h"
#include "engine/core/Log.h"

#include <map>
#include <vector>

namespace engine {

Result<void> SpriteLibrary::LoadManifest(std::filesystem::path const& dir)
{
    JsonDocument const document = TRY(JsonDocument::Load(dir / "manifest.json"));
    JsonNode const root = document.Root();
    TRY_VOID(root.ExpectObject());
    // Read whole before anything is kept: a damaged manifest leaves the library as it was.
    std::vector<Sprite> sprites;
    std::map<std::string, SoundInfo, std::less<>> sounds;
    std::map<std::string, std::string, std::less<>> fonts;
    auto const section = [&root](std::string_view key) -> Result<std::vector<std::pair<std::string, JsonNode>>> {
        if (auto const value = root.Find(key))
            return value->AsMembers();
        return std::vector<std::pair<std::string, JsonNode>> {};
    };
    auto const size = NumberRange::Between(0, 1'000'000);
    for (auto const& [name, entry] : TRY(section("sprites"))) {
        Sprite sprite;
        sprite.name = name;
        sprite.file = (dir / TRY(entry.String("file"))).string();
        sprite.size = { TRY(entry.Float("width", size)), TRY(entry.Float("height", size)) };
        if (entry.Has("border")) {
            auto const border = TRY(entry.Array("border", 4, 4));
            for (size_t i = 0; i < 4; ++i)
                sprite.border[i] = TRY(border[i].AsFloat(size));
        }
        sprites.push_back(std::move(sprite));
    }
    for (auto const& [name, entry] : TRY(section("sounds")))
        sounds[name] = { (dir / TRY(entry.String("file"))).string(), TRY(entry.Float("seconds", NumberRange::AtLeast(0), 0.0f)),
            TRY(entry.Bool("music", false)) };
    for (auto const& [name, entry] : TRY(section("fonts")))
        fonts[name] = TRY(entry.String("file"));

    _dir = dir;
    for (auto& sprite : sprites)
        Add(std::move(sprite));
    for (auto& [name, sound] : sounds)
        _sounds[name] = std::move(sound);
    for (auto& [name, file] : fonts)
        _fonts[name] = std::move(file);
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
