#include "social/SoundList.h"

#include "engine/core/JsonReader.h"

#include <set>

using engine::JsonDocument;
using engine::JsonNode;
using engine::Result;

Result<std::vector<Sound>> ParseSoundList(std::string const& text, std::string const& fileName)
{
    JsonDocument const document = TRY(JsonDocument::Parse(text, fileName));
    JsonNode const root = document.Root();
    TRY_VOID(root.ExpectObject()); // beside "clips", any comment the designers keep
    std::vector<Sound> sounds;
    std::set<std::string> seen;
    for (JsonNode const& entry : TRY(root.Array("clips"))) {
        TRY_VOID(entry.ExpectObject({ "clip", "loop", "volume" }));
        Sound sound;
        sound.clip = TRY(entry.String("clip"));
        if (!seen.insert(sound.clip).second)
            return TRY(entry.Member("clip")).Fail("\"" + sound.clip + "\" is already on the list");
        sound.loop = TRY(entry.Bool("loop", sound.loop));
        sound.volume = TRY(entry.Float("volume", engine::NumberRange::Between(0, 1), sound.volume));
        sounds.push_back(std::move(sound));
    }
    return sounds;
}

Result<std::vector<Sound>> LoadSoundList(std::filesystem::path const& file)
{
    std::string const text = TRY(engine::ReadContentFile(file));
    return ParseSoundList(text, file.string());
}
