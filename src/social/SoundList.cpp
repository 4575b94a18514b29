#include "social/SoundList.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <set>
#include <sstream>

using engine::Error;
using engine::Result;
using json = nlohmann::json;

Result<std::vector<Sound>> ParseSoundList(std::string const& text, std::string const& fileName)
{
    auto fail = [&](std::string const& field, std::string const& message) { return Error::Make(fileName + ": " + field + ": " + message); };
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded())
        return Error::Make(fileName + ": not valid JSON");
    if (!doc.is_object() || !doc.contains("clips"))
        return fail("clips", "expected an object with a \"clips\" list");
    auto const& clips = doc["clips"];
    if (!clips.is_array())
        return fail("clips", "expected a list");

    std::vector<Sound> sounds;
    std::set<std::string> seen;
    for (size_t i = 0; i < clips.size(); ++i) {
        auto const& entry = clips[i];
        std::string const at = "clips[" + std::to_string(i) + "]";
        if (!entry.is_object())
            return fail(at, "expected an object");
        for (auto it = entry.begin(); it != entry.end(); ++it)
            if (it.key() != "clip" && it.key() != "loop" && it.key() != "volume")
                return fail(at + "." + it.key(), "unknown field (clip, loop, volume)");
        Sound sound;
        if (!entry.contains("clip") || !entry["clip"].is_string() || entry["clip"].get<std::string>().empty())
            return fail(at + ".clip", "expected the clip's name");
        sound.clip = entry["clip"].get<std::string>();
        if (!seen.insert(sound.clip).second)
            return fail(at + ".clip", "\"" + sound.clip + "\" is already on the list");
        if (entry.contains("loop")) {
            if (!entry["loop"].is_boolean())
                return fail(at + ".loop", "expected true or false");
            sound.loop = entry["loop"].get<bool>();
        }
        if (entry.contains("volume")) {
            if (!entry["volume"].is_number())
                return fail(at + ".volume", "expected a number");
            double const volume = entry["volume"].get<double>();
            if (!(volume >= 0 && volume <= 1))
                return fail(at + ".volume", "expected a volume between 0 and 1");
            sound.volume = static_cast<float>(volume);
        }
        sounds.push_back(std::move(sound));
    }
    return sounds;
}

Result<std::vector<Sound>> LoadSoundList(std::filesystem::path const& file)
{
    std::ifstream in(file);
    if (!in)
        return Error::Make(file.string() + ": cannot open");
    std::stringstream text;
    text << in.rdbuf();
    return ParseSoundList(text.str(), file.string());
}
