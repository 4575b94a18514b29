/*
 * Checks sound making step by step: the WAV writer and reader, note and chord parsing, one
 * synthesized tone, whole recipes rendered in memory, and the messages for bad recipes. Recipes
 * are given as JSON text, so no data folder is needed, and only the WAV test writes files.
 * Rendered sound is measured by its peak, energy, zero crossings and steps instead of being
 * compared with stored audio. A change of timbre therefore passes as long as level, length and
 * loop seam hold.
 */
#include "art/MusicArranger.h"
#include "art/SoundRecipes.h"
#include "art/Synth.h"
#include "art/Wav.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

namespace art {
namespace {

namespace fs = std::filesystem;

// Only makes up a path and creates nothing; the caller writes the file and removes it. The random
// prefix keeps test runs going at the same time off each other's files.
fs::path TempFile(const std::string& name)
{
    std::random_device rd;
    return fs::temp_directory_path() / (std::to_string(rd()) + "-" + name);
}

// Returns a value, so it cannot use ASSERT, which needs a void function. A parse error is recorded
// as a failure and an empty set comes back, so callers must check the count before indexing.
SoundRecipes Parse(const std::string& text)
{
    auto recipes = SoundRecipes::FromTexts({ { "data/sounds/test.json", text } });
    EXPECT_TRUE(recipes.IsOk()) << (recipes.IsError() ? recipes.GetError().message : "");
    return recipes.IsOk() ? *recipes : SoundRecipes {};
}

TEST(Wav, HeaderAndLength)
{
    fs::path const file = TempFile("tone.wav");
    // Seven samples more than a second, so a length rounded to whole seconds would show.
    std::vector<float> samples(22050 + 7);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = (i % 100 < 50) ? 2.0f : -0.5f; // out of range on purpose
    ASSERT_TRUE(Wav::Write(samples, 22050, 1, file.string()).IsOk());

    // The raw bytes are read back without the Wav class, so a mistake shared by its writer and
    // reader cannot hide.
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    // A 44-byte header and two bytes per sample: 44 + 22057 * 2 = 44158.
    ASSERT_EQ(bytes.size(), 44 + samples.size() * 2);
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(bytes.substr(36, 4), "data");
    // Copied with memcpy because the offset may not be aligned for a uint32_t. The bytes are taken
    // in the machine's own order, which matches WAV on little-endian machines.
    auto u32 = [&](size_t at) {
        uint32_t v = 0;
        std::memcpy(&v, bytes.data() + at, 4);
        return v;
    };
    // The RIFF size leaves out its own tag and size field, 8 bytes: 44158 - 8 = 44150.
    EXPECT_EQ(u32(4), bytes.size() - 8);
    EXPECT_EQ(u32(24), 22050u);     // sample rate
    EXPECT_EQ(u32(28), 22050u * 2); // byte rate, mono 16-bit
    EXPECT_EQ(u32(40), samples.size() * 2);

    auto info = Wav::ReadInfo(file.string());
    ASSERT_TRUE(info.IsOk());
    EXPECT_EQ(info->channels, 1);
    EXPECT_EQ(info->bitsPerSample, 16);
    EXPECT_EQ(info->frames, samples.size());
    EXPECT_NEAR(info->Seconds(), (22050.0 + 7) / 22050.0, 1e-9);
    auto pcm = Wav::ReadSamples(file.string());
    ASSERT_TRUE(pcm.IsOk());
    EXPECT_EQ((*pcm)[0], 32767); // clipped, not wrapped
    // Sample 60 is in the second half of the 100-sample cycle, where the input is -0.5, half of
    // the 32768 full scale.
    EXPECT_EQ((*pcm)[60], -16384);
    fs::remove(file);

    fs::path const junk = TempFile("junk.wav");
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // ReadInfo opens the file.
    std::ofstream(junk) << "not a wave file at all";
    EXPECT_TRUE(Wav::ReadInfo(junk.string()).IsError());
    fs::remove(junk);
}

TEST(Synth, NotesChordsAndScales)
{
    struct NoteCase {
        const char* name;
        int midi;
    };
    // Middle C is C4 = 60, so C#5 is 60 + 12 + 1 = 73 and Bb3 is 60 - 2 = 58. The last three cases
    // must give -1: a letter that is no note, a missing octave and an octave out of range.
    for (auto const& c : { NoteCase { "A4", 69 }, NoteCase { "C4", 60 }, NoteCase { "C#5", 73 }, NoteCase { "Bb3", 58 },
             NoteCase { "E2", 40 }, NoteCase { "H2", -1 }, NoteCase { "C", -1 }, NoteCase { "C44", -1 } })
        EXPECT_EQ(Synth::ParseNote(c.name), c.midi) << c.name;
    EXPECT_NEAR(Synth::NoteFrequency(69), 440.0f, 1e-3f);
    // Twelve semitones below A4 is one octave, which halves the frequency.
    EXPECT_NEAR(Synth::NoteFrequency(57), 220.0f, 1e-3f);

    // The root is counted in semitones above the key note, the intervals in semitones above the
    // root.
    struct ChordCase {
        const char* symbol;
        const char* scale;
        int root;
        std::vector<int> intervals;
    };
    // The numeral picks the scale step and its case picks the third: "vi" in major sits on 9 with
    // a minor third (3), "VI" in minor on 8 with a major third (4). A leading "b" lowers the step
    // by one, so "bVII" is 11 - 1 = 10. "II" in phrygian_dominant is only 1 above the key.
    for (auto const& c : { ChordCase { "I", "major", 0, { 0, 4, 7 } }, ChordCase { "vi", "major", 9, { 0, 3, 7 } },
             ChordCase { "V7", "major", 7, { 0, 4, 7, 10 } }, ChordCase { "ii7", "major", 2, { 0, 3, 7, 10 } },
             ChordCase { "IVmaj7", "major", 5, { 0, 4, 7, 11 } }, ChordCase { "bVII", "major", 10, { 0, 4, 7 } },
             ChordCase { "VI", "minor", 8, { 0, 4, 7 } }, ChordCase { "viidim", "major", 11, { 0, 3, 6 } },
             ChordCase { "Vsus4", "major", 7, { 0, 5, 7 } }, ChordCase { "II", "phrygian_dominant", 1, { 0, 4, 7 } } }) {
        // A fresh chord for each case, so nothing left from the last one can make a wrong parse
        // pass.
        MusicArranger::Chord chord;
        ASSERT_TRUE(MusicArranger::ParseChord(c.symbol, MusicArranger::Scale(c.scale), chord)) << c.symbol;
        EXPECT_EQ(chord.root, c.root) << c.symbol;
        EXPECT_EQ(chord.intervals, c.intervals) << c.symbol;
    }
    MusicArranger::Chord chord;
    EXPECT_FALSE(MusicArranger::ParseChord("X7", MusicArranger::Scale("major"), chord));
    // A readable chord followed by leftover characters must be refused as a whole, not cut short
    // to "V7".
    EXPECT_FALSE(MusicArranger::ParseChord("V7zz", MusicArranger::Scale("major"), chord));
}

TEST(Synth, ToneHasItsPitchAndEnvelope)
{
    // No decay and full sustain keep the level flat while the note is held. The wave is left at
    // the default of Instrument.
    Instrument sine;
    sine.attack = 0.01f;
    sine.decay = 0;
    sine.sustain = 1;
    sine.release = 0.05f;
    std::vector<float> out;
    // The note starts at 0.1 s, is held for 0.5 s at 440 Hz and then releases for 0.05 s.
    Synth::Play(sine, Note { 0.1, 0.5, 440, 1 }, 44100, out, 1);
    // Silent before the start, a 440 Hz tone while held, and nothing after the release.
    for (size_t i = 0; i < 4410; ++i)
        ASSERT_EQ(out[i], 0.0f);
    // A sine rises through zero once per cycle, so counting those crossings counts cycles. The
    // tolerance of 2 covers cycles cut off at the ends of the window.
    int crossings = 0;
    // The window opens 2205 samples (0.05 s) into the note, well past the 0.01 s attack, and is
    // half a second long. It reaches into the release, which lowers the level but leaves the
    // crossings where they are.
    for (size_t i = 4410 + 2205; i < 4410 + 2205 + 22050; ++i)
        crossings += (out[i - 1] < 0.0f && out[i] >= 0.0f) ? 1 : 0;
    EXPECT_NEAR(crossings, 220, 2); // half a second of 440 Hz
    EXPECT_NEAR(out.size(), static_cast<size_t>((0.1 + 0.5 + 0.05) * 44100), 2);
    EXPECT_LT(std::fabs(out.back()), 1e-3f);
}

TEST(Sounds, OneShotsEndAndLoopsAreSeamless)
{
    // One recipe of each kind. In "whirr" the ten ticks, 0.05 s apart, fill the 0.5 s loop
    // exactly, while the saw lasts 0.6 s plus its release and so runs past the loop's end. The
    // pad's long release and the reverb do the same to the music, so the seam check has something
    // to catch.
    auto recipes = Parse(R"({
        "instruments": {"tick": {"wave": "noise", "env": [0.001, 0.02, 0, 0.01], "filter": {"type": "bandpass", "cutoff": 3000}}},
        "sounds": {
            "ding": {"peak": 0.5, "voices": [{"wave": "partials", "partials": [[1, 1, 0.3], [2.7, 0.4, 0.1]], "note": "E6", "length": 0.2,
                      "env": [0.002, 0.1, 0.5, 0.3]}], "echo": {"delay": 0.1, "feedback": 0.3, "mix": 0.3}},
            "whirr": {"loop": true, "length": 0.5, "voices": [{"instrument": "tick", "freq": 1000, "length": 0.01,
                      "repeat": {"count": 10, "every": 0.05}}, {"wave": "saw", "freq": 110, "length": 0.6, "env": [0, 0, 1, 0.2], "gain": 0.3}]}
        },
        "music": {
            "music/test": {"rate": 22050, "bpm": 120, "bars": 2, "key": "D", "scale": "minor", "progression": ["i", "VI"],
                "reverb": {"room": 0.6, "mix": 0.3},
                "parts": [
                    {"role": "pad", "wave": "triangle", "env": [0.2, 0.5, 0.7, 1.5], "octave": 4},
                    {"role": "bass", "wave": "sine", "pattern": "1...5...1...5-..", "octave": 2},
                    {"role": "melody", "wave": "sine", "rhythm": "x.x.x...x.x.x...", "seed": 3},
                    {"role": "drums", "kit": {"kick": {"wave": "sine", "sweep": {"ratio": 0.3, "time": 0.1}, "note": "C3",
                        "env": [0.001, 0.15, 0, 0.05], "pattern": "x...x...x...x..."}}}
                ]}
        }})");
    // Must be an ASSERT: Parse may have returned an empty set, and the third entry is indexed
    // below.
    ASSERT_EQ(recipes.Sounds().size(), 3u);
    for (auto const& recipe : recipes.Sounds()) {
        std::vector<float> const samples = SoundRecipes::Render(recipe);
        float peak = 0;
        // The largest jump between neighbouring samples is the yardstick for the loop seam further
        // down.
        float largestStep = 0;
        double energy = 0;
        for (size_t i = 0; i < samples.size(); ++i) {
            peak = std::max(peak, std::fabs(samples[i]));
            energy += static_cast<double>(samples[i]) * samples[i];
            if (i > 0)
                largestStep = std::max(largestStep, std::fabs(samples[i] - samples[i - 1]));
        }
        // A negative loudness is a target in dB for the average level. Otherwise the peak alone
        // sets the level and must be hit exactly.
        if (recipe.loudness < 0) {
            // Levelled by loudness, unless the peak ceiling came first.
            double const rmsDb = 10.0 * std::log10(energy / static_cast<double>(samples.size()));
            // The level is the mean square in dB: an RMS of 0.063 gives 10 * log10(0.00397), about
            // -24 dB. A clip with sharp peaks may stay quieter than its target, but then its peak
            // must sit at the ceiling.
            EXPECT_LE(peak, recipe.peak + 1e-3f) << recipe.name;
            EXPECT_TRUE(std::fabs(rmsDb - recipe.loudness) < 0.1 || std::fabs(peak - recipe.peak) < 1e-3f)
                << recipe.name << ": " << rmsDb << " dB, peak " << peak;
        } else {
            EXPECT_NEAR(peak, recipe.peak, 1e-3f) << recipe.name;
        }
        if (recipe.loop) {
            // Exactly one period long, and the jump from the last sample back to the first is
            // no bigger than any step inside the clip.
            EXPECT_EQ(samples.size(), static_cast<size_t>(std::llround(recipe.length * recipe.sampleRate))) << recipe.name;
            EXPECT_LE(std::fabs(samples.front() - samples.back()), largestStep + 1e-6f) << recipe.name;
        } else {
            // A one-shot that stopped at an audible level would click at its end.
            EXPECT_LT(std::fabs(samples.back()), 0.01f) << recipe.name;
            EXPECT_GT(samples.size(), static_cast<size_t>(0.3 * recipe.sampleRate)) << recipe.name; // the echo rings on
        }
    }
    // The music comes after the two plain sounds, which makes it the third entry.
    auto const& music = recipes.Sounds()[2];
    EXPECT_TRUE(music.music);
    EXPECT_EQ(music.loudness, -24.0f);    // music defaults to a quiet level
    EXPECT_NEAR(music.length, 4.0, 1e-9); // 2 bars of 4 beats at 120 bpm
}

TEST(Sounds, BadRecipesNameTheFileAndField)
{
    struct Case {
        const char* text;
        const char* field;
    };
    // Each message must give the path to the field as well as the cause. Indexes count from zero,
    // so the unreadable "Q", second in its progression, is reported as progression[1].
    for (auto const& c : {
             Case { R"({"sounds": {"a": {"voices": [{"wave": "wobble", "freq": 100}]}}})", "sounds.a.voices[0].wave: unknown wave" },
             Case { R"({"sounds": {"a": {"loop": true, "voices": [{"freq": 100}]}}})", "sounds.a: a looping sound needs its \"length\"" },
             Case { R"({"sounds": {"a": {"voices": [{"instrument": "harp", "freq": 100}]}}})",
                 "sounds.a.voices[0].instrument: unknown instrument" },
             Case { R"({"music": {"m": {"bpm": 100, "bars": 1, "progression": ["I", "Q"], "parts": []}}})",
                 "music.m.progression[1]: cannot read the chord" },
             Case { R"({"music": {"m": {"bpm": 100, "bars": 1, "progression": ["I"], "parts": [{"role": "bass", "pattern": "x..x..x"}]}}})",
                 "music.m.parts[0].pattern: the pattern has 7 steps" },
         }) {
        auto recipes = SoundRecipes::FromTexts({ { "data/sounds/bad.json", c.text } });
        ASSERT_TRUE(recipes.IsError()) << c.text;
        // rfind with position 0 can only match at the very start, so this tests that the message
        // begins with the file name.
        EXPECT_EQ(recipes.GetError().message.rfind("data/sounds/bad.json: ", 0), 0u) << recipes.GetError().message;
        EXPECT_NE(recipes.GetError().message.find(c.field), std::string::npos) << recipes.GetError().message;
    }
}

} // namespace
} // namespace art
