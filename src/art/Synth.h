#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace art {

// The sound of one instrument or effect voice: oscillator, envelopes, filter and modulation.
// Notes played with it add into a mono buffer.
struct Instrument {
    enum class Wave { Sine, Square, Saw, Triangle, Noise, Pluck, Fm, Partials };
    struct Partial {
        float ratio = 1;
        float gain = 1;
        float decay = 0; // seconds to fall to 1/e; 0 holds
    };
    enum class FilterType { None, Lowpass, Highpass, Bandpass };

    Wave wave = Wave::Sine;
    float duty = 0.5f; // square pulse width
    int unison = 1;
    float detune = 0; // cents between the outermost unison voices
    // Amplitude envelope in seconds (sustain is a level).
    float attack = 0.005f;
    float decay = 0.1f;
    float sustain = 0.8f;
    float release = 0.1f;
    // Pitch glide: frequency times `sweepRatio` after `sweepTime` seconds.
    float sweepRatio = 1;
    float sweepTime = 0;
    bool sweepExponential = true;
    float vibratoRate = 0;
    float vibratoDepth = 0; // cents
    float vibratoDelay = 0;
    float tremoloRate = 0;
    float tremoloDepth = 0;
    float fmRatio = 1;
    float fmIndex = 0;
    float fmIndexEnd = -1; // index glides to this over the note when >= 0
    float fmDecay = 0;     // index falls to 1/e over this many seconds when > 0
    float pluckBrightness = 0.5f;
    std::vector<Partial> partials;
    FilterType filter = FilterType::None;
    float cutoff = 20000;
    float cutoffEnd = -1; // cutoff glides to this over `filterTime` (or the note) when >= 0
    float filterTime = 0;
    float resonance = 0.707f;
    float noiseMix = 0; // white noise blended into any wave
    float drive = 0;    // soft saturation
    float gain = 1;
};

struct Note {
    double start = 0;  // seconds
    double length = 0; // held time before the release
    float frequency = 440;
    float velocity = 1;
};

// Sample-level building blocks for the sound recipes.
class Synth {
public:
    static void Play(const Instrument& instrument, const Note& note, int sampleRate, std::vector<float>& out, uint32_t seed);
    // Feedback delay mixed into the signal; grows the buffer for the tail.
    static void Echo(std::vector<float>& buffer, int sampleRate, float delay, float feedback, float mix, bool grow);
    // A small Schroeder/Freeverb style room.
    static void Reverb(std::vector<float>& buffer, int sampleRate, float room, float damp, float mix, bool grow);
    // Folds everything past `frames` back onto the start, so the clip loops without a seam.
    static void WrapLoop(std::vector<float>& buffer, size_t frames);
    // Scales to the given peak (or to `loudness` dB RMS when below 0, never past the peak) and
    // gives non-looping clips a click-free end.
    static void Finish(std::vector<float>& buffer, int sampleRate, float peak, bool loop, float loudness = 0);
    static float NoteFrequency(int midi);
    // "A4", "C#5", "Bb3" to a MIDI number; -1 when it is not a note name.
    static int ParseNote(const std::string& name);
};

} // namespace art
