#pragma once

#include "art/RecipeNode.h"
#include "art/Synth.h"
#include "engine/core/Result.h"

#include <map>
#include <string>
#include <vector>

namespace art {

// One clip to synthesise: every note already placed in time.
struct SoundRecipe {
    std::string name; // "reel_stop", "music/egypt"
    std::string file; // recipe file, for messages
    bool music = false;
    int sampleRate = 44100;
    float peak = 0.8f;
    float loudness = 0; // dB RMS to aim for when below 0
    bool loop = false;
    double length = 0; // loop period or fixed length in seconds; 0 = as long as it sounds
    struct Voice {
        Instrument instrument;
        Note note;
        uint32_t seed = 0;
    };
    std::vector<Voice> voices;
    struct Send {
        float echoDelay = 0, echoFeedback = 0, echoMix = 0;
        float reverbRoom = 0, reverbDamp = 0.5f, reverbMix = 0;
    } send;
    uint64_t hash = 0;
};

// Loads data/sounds/*.json: shared "instruments", one-shot and looping "sounds", and "music"
// loops arranged from a key, a chord progression and per-part patterns.
class SoundRecipes {
public:
    static engine::Result<SoundRecipes> Load(const std::string& soundDir);
    // Several files given as (name, text), read together so instruments are shared.
    static engine::Result<SoundRecipes> FromTexts(const std::vector<std::pair<std::string, std::string>>& files);

    const std::vector<SoundRecipe>& Sounds() const { return _sounds; }

    // The finished mono samples in -1..1.
    static std::vector<float> Render(const SoundRecipe& recipe);

    static Instrument ReadInstrument(const RecipeNode& node);

private:
    Json MergedInstrument(const RecipeNode& node, int depth) const;
    void ReadEffect(const std::string& name, const RecipeNode& node);
    void ReadMusic(const std::string& name, const RecipeNode& node);
    static void ReadSends(const RecipeNode& node, SoundRecipe& recipe);
    static void Seal(SoundRecipe& recipe, const Json& source);

    Json _instruments = Json::object();
    std::map<std::string, std::string> _instrumentFiles;
    std::vector<SoundRecipe> _sounds;

    friend class MusicArranger;
};

} // namespace art
