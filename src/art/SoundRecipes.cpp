#include "art/SoundRecipes.h"

#include "art/MusicArranger.h"
#include "art/SpriteRecipes.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace art {

namespace {

Instrument::Wave ReadWave(const RecipeNode& node)
{
    std::string const w = node.String();
    if (w == "sine")
        return Instrument::Wave::Sine;
    if (w == "square")
        return Instrument::Wave::Square;
    if (w == "saw")
        return Instrument::Wave::Saw;
    if (w == "triangle")
        return Instrument::Wave::Triangle;
    if (w == "noise")
        return Instrument::Wave::Noise;
    if (w == "pluck")
        return Instrument::Wave::Pluck;
    if (w == "fm")
        return Instrument::Wave::Fm;
    if (w == "partials")
        return Instrument::Wave::Partials;
    node.Fail("unknown wave \"" + w + "\" (sine, square, saw, triangle, noise, pluck, fm, partials)");
}

float Frequency(const RecipeNode& node)
{
    if (node.IsString()) {
        int const midi = Synth::ParseNote(node.String());
        if (midi >= 0)
            return Synth::NoteFrequency(midi);
    }
    float const hz = node.Float();
    if (hz <= 0 || hz > 20000)
        node.Fail("expected a frequency in Hz (0..20000) or a note name such as \"A4\"");
    return hz;
}

const Variables kNoVariables;

} // namespace

Instrument SoundRecipes::ReadInstrument(const RecipeNode& node)
{
    Instrument ins;
    if (auto w = node.Find("wave"))
        ins.wave = ReadWave(*w);
    ins.duty = node.Float("duty", ins.duty);
    ins.unison = std::clamp(node.Int("unison", 1), 1, 8);
    ins.detune = node.Float("detune", 0);
    if (auto env = node.Find("env")) {
        if (env->IsArray()) {
            if (env->Size() != 4)
                env->Fail("expected [attack, decay, sustain, release]");
            ins.attack = env->At(0).Float();
            ins.decay = env->At(1).Float();
            ins.sustain = env->At(2).Float();
            ins.release = env->At(3).Float();
        } else {
            ins.attack = env->Float("a", ins.attack);
            ins.decay = env->Float("d", ins.decay);
            ins.sustain = env->Float("s", ins.sustain);
            ins.release = env->Float("r", ins.release);
        }
        if (ins.attack < 0 || ins.decay < 0 || ins.release < 0 || ins.sustain < 0 || ins.sustain > 1)
            env->Fail("times must not be negative and the sustain level lies in 0..1");
    }
    if (auto sweep = node.Find("sweep")) {
        ins.sweepRatio = sweep->Float("ratio", 1);
        ins.sweepTime = sweep->Float("time", 0);
        ins.sweepExponential = sweep->String("curve", "exp") != "linear";
        if (ins.sweepRatio <= 0)
            sweep->Fail("the ratio must be positive");
    }
    if (auto vib = node.Find("vibrato")) {
        ins.vibratoRate = vib->Float("rate", 5);
        ins.vibratoDepth = vib->Float("depth", 10);
        ins.vibratoDelay = vib->Float("delay", 0);
    }
    if (auto trem = node.Find("tremolo")) {
        ins.tremoloRate = trem->Float("rate", 5);
        ins.tremoloDepth = std::clamp(trem->Float("depth", 0.3f), 0.0f, 1.0f);
    }
    if (auto fm = node.Find("fm")) {
        ins.fmRatio = fm->Float("ratio", 1);
        ins.fmIndex = fm->Float("index", 1);
        ins.fmIndexEnd = fm->Float("index_end", -1);
        ins.fmDecay = fm->Float("decay", 0);
    }
    if (auto partials = node.Find("partials")) {
        if (!partials->IsArray() || partials->Size() == 0)
            partials->Fail("expected a list of [ratio, gain, decay]");
        for (size_t i = 0; i < partials->Size(); ++i) {
            auto p = partials->At(i);
            if (!p.IsArray() || p.Size() < 2)
                p.Fail("expected [ratio, gain] or [ratio, gain, decay seconds]");
            ins.partials.push_back({ p.At(0).Float(), p.At(1).Float(), p.Size() > 2 ? p.At(2).Float() : 0.0f });
        }
    }
    if (ins.wave == Instrument::Wave::Partials && ins.partials.empty())
        node.Fail("the wave \"partials\" needs a \"partials\" list");
    ins.pluckBrightness = std::clamp(node.Float("brightness", 0.5f), 0.0f, 1.0f);
    if (auto filter = node.Find("filter")) {
        std::string const type = filter->String("type", "lowpass");
        if (type == "lowpass")
            ins.filter = Instrument::FilterType::Lowpass;
        else if (type == "highpass")
            ins.filter = Instrument::FilterType::Highpass;
        else if (type == "bandpass")
            ins.filter = Instrument::FilterType::Bandpass;
        else
            (*filter)["type"].Fail("expected lowpass, highpass or bandpass");
        ins.cutoff = (*filter)["cutoff"].Float();
        ins.cutoffEnd = filter->Float("to", -1);
        ins.filterTime = filter->Float("time", 0);
        ins.resonance = filter->Float("q", 0.707f);
        if (ins.cutoff <= 0)
            (*filter)["cutoff"].Fail("the cutoff must be positive");
    }
    ins.noiseMix = std::clamp(node.Float("noise", 0), 0.0f, 1.0f);
    ins.drive = std::max(0.0f, node.Float("drive", 0));
    ins.gain = node.Float("gain", 1);
    return ins;
}

Json SoundRecipes::MergedInstrument(const RecipeNode& node, int depth) const
{
    if (depth > 8)
        node.Fail("instruments extend each other in a loop");
    Json merged = Json::object();
    if (auto name = node.Find("instrument")) {
        std::string const id = name->String();
        auto it = _instruments.find(id);
        if (it == _instruments.end())
            name->Fail("unknown instrument \"" + id + "\"");
        RecipeNode const base(*it, _instrumentFiles.at(id), "instruments." + id, node.Vars());
        merged = MergedInstrument(base, depth + 1);
    }
    for (auto it = node.Raw().begin(); it != node.Raw().end(); ++it) {
        if (it.key() != "instrument")
            merged[it.key()] = it.value();
    }
    return merged;
}

engine::Result<SoundRecipes> SoundRecipes::Load(const std::string& soundDir)
{
    std::vector<std::filesystem::path> paths;
    std::error_code ec;
    for (auto const& entry : std::filesystem::directory_iterator(soundDir, ec)) {
        if (entry.is_regular_file() && entry.path().extension() == ".json")
            paths.push_back(entry.path());
    }
    if (ec)
        return engine::Error::Make("cannot list the sound recipes in " + soundDir + ": " + ec.message());
    std::sort(paths.begin(), paths.end());
    std::vector<std::pair<std::string, std::string>> files;
    for (auto const& p : paths) {
        std::ifstream in(p);
        std::stringstream text;
        text << in.rdbuf();
        files.emplace_back(p.string(), text.str());
    }
    return FromTexts(files);
}

engine::Result<SoundRecipes> SoundRecipes::FromTexts(const std::vector<std::pair<std::string, std::string>>& files)
{
    SoundRecipes recipes;
    try {
        std::vector<std::pair<std::string, Json>> docs;
        for (auto const& [file, text] : files) {
            Json doc;
            try {
                doc = Json::parse(text);
            } catch (const Json::parse_error& e) {
                throw RecipeError(file, "", std::string("not valid JSON: ") + e.what());
            }
            if (!doc.is_object())
                throw RecipeError(file, "", "expected a JSON object at the top");
            if (doc.contains("instruments")) {
                if (!doc["instruments"].is_object())
                    throw RecipeError(file, "instruments", "expected an object of named instruments");
                for (auto it = doc["instruments"].begin(); it != doc["instruments"].end(); ++it) {
                    if (recipes._instruments.contains(it.key()))
                        throw RecipeError(
                            file, "instruments." + it.key(), "the instrument is already defined in " + recipes._instrumentFiles[it.key()]);
                    recipes._instruments[it.key()] = it.value();
                    recipes._instrumentFiles[it.key()] = file;
                }
            }
            docs.emplace_back(file, std::move(doc));
        }
        for (auto const& [file, doc] : docs) {
            for (auto const* section : { "sounds", "music" }) {
                if (!doc.contains(section))
                    continue;
                RecipeNode const root(doc, file, "", &kNoVariables);
                auto list = root[section];
                if (!list.IsObject())
                    list.Fail("expected an object of named sounds");
                for (auto it = doc[section].begin(); it != doc[section].end(); ++it) {
                    for (auto const& existing : recipes._sounds) {
                        if (existing.name == it.key())
                            list[it.key()].Fail("the sound \"" + it.key() + "\" is already defined in " + existing.file);
                    }
                    if (std::string(section) == "sounds")
                        recipes.ReadEffect(it.key(), list[it.key()]);
                    else
                        recipes.ReadMusic(it.key(), list[it.key()]);
                }
            }
        }
    } catch (const RecipeError& e) {
        return engine::Error::Make(e.what());
    }
    return recipes;
}

void SoundRecipes::ReadSends(const RecipeNode& node, SoundRecipe& recipe)
{
    if (auto echo = node.Find("echo")) {
        recipe.send.echoDelay = (*echo)["delay"].Float();
        recipe.send.echoFeedback = echo->Float("feedback", 0.3f);
        recipe.send.echoMix = echo->Float("mix", 0.3f);
        if (recipe.send.echoDelay <= 0 || recipe.send.echoDelay > 2)
            (*echo)["delay"].Fail("expected a delay between 0 and 2 seconds");
    }
    if (auto reverb = node.Find("reverb")) {
        recipe.send.reverbRoom = std::clamp(reverb->Float("room", 0.5f), 0.0f, 1.0f);
        recipe.send.reverbDamp = std::clamp(reverb->Float("damp", 0.5f), 0.0f, 1.0f);
        recipe.send.reverbMix = std::clamp(reverb->Float("mix", 0.25f), 0.0f, 1.0f);
    }
}

void SoundRecipes::Seal(SoundRecipe& recipe, const Json& source)
{
    recipe.hash = SpriteRecipes::Hash(recipe.name + "|" + std::to_string(recipe.sampleRate) + "|" + source.dump());
}

void SoundRecipes::ReadEffect(const std::string& name, const RecipeNode& node)
{
    SoundRecipe recipe;
    recipe.name = name;
    recipe.file = node.File();
    recipe.music = false;
    recipe.sampleRate = node.Int("rate", 44100);
    if (recipe.sampleRate < 8000 || recipe.sampleRate > 96000)
        node["rate"].Fail("expected a sample rate between 8000 and 96000");
    recipe.peak = std::clamp(node.Float("peak", 0.8f), 0.01f, 1.0f);
    recipe.loop = node.Bool("loop", false);
    recipe.length = node.Number("length", 0);
    if (recipe.loop && recipe.length <= 0)
        node.Fail("a looping sound needs its \"length\" (the loop period in seconds)");
    ReadSends(node, recipe);
    auto voices = node["voices"];
    if (!voices.IsArray() || voices.Size() == 0)
        voices.Fail("expected a list of voices");
    Json resolved = Json::array();
    uint32_t seed = static_cast<uint32_t>(SpriteRecipes::Hash(name));
    for (size_t v = 0; v < voices.Size(); ++v) {
        RecipeNode const raw = voices.At(v);
        Json const merged = MergedInstrument(raw, 0);
        resolved.push_back(merged);
        RecipeNode const voice(merged, raw.File(), raw.Path(), raw.Vars());
        Instrument base = ReadInstrument(voice);
        std::vector<float> pitches;
        if (auto notes = voice.Find("notes")) {
            if (!notes->IsArray() || notes->Size() == 0)
                notes->Fail("expected a list of notes or frequencies");
            for (size_t i = 0; i < notes->Size(); ++i)
                pitches.push_back(Frequency(notes->At(i)));
        } else if (voice.Has("note")) {
            pitches.push_back(Frequency(voice["note"]));
        } else if (voice.Has("freq") || base.wave != Instrument::Wave::Noise) {
            pitches.push_back(Frequency(voice["freq"]));
        } else {
            pitches.push_back(440.0f); // noise has no pitch; any frequency does
        }
        double const step = voice.Number("step", 0);
        double const start = voice.Number("start", 0);
        double const length = voice.Number("length", 0.1);
        float const velocity = voice.Float("velocity", 1);
        if (start < 0 || length < 0)
            voice.Fail("start and length cannot be negative");
        auto repeat = voice.Find("repeat");
        int const count = repeat ? repeat->Int("count", 1) : 1;
        if (count < 1 || count > 512)
            voice.Fail("repeat.count must be between 1 and 512");
        double const every = repeat ? repeat->Number("every", 0.1) : 0.0;
        double const jitter = repeat ? repeat->Number("jitter", 0) : 0.0;
        float const pitchStep = repeat ? repeat->Float("pitch_step", 0) : 0.0f;
        float const pitchJitter = repeat ? repeat->Float("pitch_jitter", 0) : 0.0f;
        float const gainStep = repeat ? repeat->Float("gain_step", 1) : 1.0f;
        double t0 = start;
        for (int r = 0; r < count; ++r) {
            for (size_t k = 0; k < pitches.size(); ++k) {
                SoundRecipe::Voice out;
                out.instrument = base;
                seed = seed * 1664525u + 1013904223u;
                out.seed = seed;
                float const rnd = static_cast<float>(seed >> 8) / 16777216.0f * 2.0f - 1.0f;
                float semis = pitchStep * static_cast<float>(r) + pitchJitter * rnd;
                out.note.frequency = pitches[k] * std::pow(2.0f, semis / 12.0f);
                out.note.start = t0 + step * static_cast<double>(k);
                out.note.length = length;
                out.note.velocity = velocity * std::pow(gainStep, static_cast<float>(r));
                if (auto to = voice.Find("to")) {
                    // An absolute sweep target, the same for every copy.
                    out.instrument.sweepRatio = Frequency(*to) / pitches[k];
                    if (out.instrument.sweepTime <= 0)
                        out.instrument.sweepTime = static_cast<float>(length + base.release);
                }
                recipe.voices.push_back(out);
            }
            seed = seed * 1664525u + 1013904223u;
            double const rnd = static_cast<double>(seed >> 8) / 16777216.0;
            t0 += every + jitter * (rnd * 2.0 - 1.0);
            t0 = std::max(t0, 0.0);
        }
    }
    Json source = node.Raw();
    source["voices"] = resolved;
    Seal(recipe, source);
    _sounds.push_back(std::move(recipe));
}

void SoundRecipes::ReadMusic(const std::string& name, const RecipeNode& node)
{
    SoundRecipe recipe;
    recipe.name = name;
    recipe.file = node.File();
    recipe.music = true;
    recipe.loop = true;
    recipe.sampleRate = node.Int("rate", 22050);
    if (recipe.sampleRate < 8000 || recipe.sampleRate > 96000)
        node["rate"].Fail("expected a sample rate between 8000 and 96000");
    // Quiet by default: music sits under the effects with room to spare.
    recipe.peak = std::clamp(node.Float("peak", 0.6f), 0.01f, 1.0f);
    recipe.loudness = std::clamp(node.Float("loudness", -24.0f), -60.0f, -1.0f);
    ReadSends(node, recipe);
    Json used = Json::array();
    MusicArranger::Arrange(
        node,
        [&](const RecipeNode& part) {
            Json const merged = MergedInstrument(part, 0);
            used.push_back(merged);
            return ReadInstrument(RecipeNode(merged, part.File(), part.Path(), part.Vars()));
        },
        recipe);
    Json source = node.Raw();
    source["__instruments"] = used;
    Seal(recipe, source);
    _sounds.push_back(std::move(recipe));
}

std::vector<float> SoundRecipes::Render(const SoundRecipe& recipe)
{
    std::vector<float> buffer;
    for (auto const& v : recipe.voices)
        Synth::Play(v.instrument, v.note, recipe.sampleRate, buffer, v.seed);
    auto const frames = static_cast<size_t>(std::llround(recipe.length * recipe.sampleRate));
    if (recipe.loop)
        Synth::WrapLoop(buffer, frames);
    if (recipe.send.echoMix > 0) {
        Synth::Echo(buffer, recipe.sampleRate, recipe.send.echoDelay, recipe.send.echoFeedback, recipe.send.echoMix, true);
        if (recipe.loop)
            Synth::WrapLoop(buffer, frames);
    }
    if (recipe.send.reverbMix > 0) {
        Synth::Reverb(buffer, recipe.sampleRate, recipe.send.reverbRoom, recipe.send.reverbDamp, recipe.send.reverbMix, true);
        if (recipe.loop)
            Synth::WrapLoop(buffer, frames);
    }
    if (!recipe.loop && frames > 0)
        buffer.resize(frames, 0.0f);
    if (buffer.empty())
        buffer.resize(1, 0.0f);
    Synth::Finish(buffer, recipe.sampleRate, recipe.peak, recipe.loop, recipe.loudness);
    return buffer;
}

} // namespace art
