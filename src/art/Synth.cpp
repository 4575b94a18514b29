#include "art/Synth.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

namespace art {

namespace {

constexpr double kTau = 6.283185307179586;

struct Rng {
    uint32_t state;
    float Next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state) / 2147483648.0f - 1.0f;
    }
};

// PolyBLEP correction for a unit step at phase 0 (phase in 0..1, dt = frequency / rate).
double Blep(double t, double dt)
{
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// RBJ cookbook biquad, transposed direct form II.
struct Biquad {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double z1 = 0, z2 = 0;

    void Set(Instrument::FilterType type, double cutoff, double q, double rate)
    {
        cutoff = std::clamp(cutoff, 10.0, rate * 0.45);
        double const w = kTau * cutoff / rate;
        double const cs = std::cos(w);
        double const alpha = std::sin(w) / (2.0 * std::max(q, 0.05));
        double const a0 = 1.0 + alpha;
        switch (type) {
        case Instrument::FilterType::Lowpass:
            b0 = (1.0 - cs) / 2.0 / a0;
            b1 = (1.0 - cs) / a0;
            b2 = b0;
            break;
        case Instrument::FilterType::Highpass:
            b0 = (1.0 + cs) / 2.0 / a0;
            b1 = -(1.0 + cs) / a0;
            b2 = b0;
            break;
        case Instrument::FilterType::Bandpass:
            b0 = alpha / a0;
            b1 = 0;
            b2 = -alpha / a0;
            break;
        case Instrument::FilterType::None:
            b0 = 1;
            b1 = b2 = 0;
            break;
        }
        a1 = -2.0 * cs / a0;
        a2 = (1.0 - alpha) / a0;
    }

    double Run(double x)
    {
        double const y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

double Envelope(const Instrument& ins, double t, double held)
{
    auto level = [&](double time) {
        if (time < ins.attack)
            return ins.attack > 0 ? time / ins.attack : 1.0;
        double const d = time - ins.attack;
        if (ins.decay <= 0)
            return static_cast<double>(ins.sustain);
        // Exponential-looking fall to the sustain level.
        return ins.sustain + (1.0 - ins.sustain) * std::exp(-4.0 * d / ins.decay);
    };
    if (t < held)
        return level(t);
    double const r = t - held;
    if (ins.release <= 0 || r >= ins.release)
        return 0.0;
    double const x = 1.0 - r / ins.release;
    return level(held) * x * x;
}

} // namespace

float Synth::NoteFrequency(int midi) { return static_cast<float>(440.0 * std::pow(2.0, (midi - 69) / 12.0)); }

int Synth::ParseNote(const std::string& name)
{
    if (name.size() < 2)
        return -1;
    static constexpr std::array<int, 7> kSteps = { 9, 11, 0, 2, 4, 5, 7 }; // A B C D E F G
    char const letter = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    if (letter < 'A' || letter > 'G')
        return -1;
    int semitone = kSteps[static_cast<size_t>(letter - 'A')];
    size_t pos = 1;
    while (pos < name.size() && (name[pos] == '#' || name[pos] == 'b')) {
        semitone += name[pos] == '#' ? 1 : -1;
        ++pos;
    }
    if (pos >= name.size())
        return -1;
    bool negative = false;
    if (name[pos] == '-') {
        negative = true;
        ++pos;
    }
    if (pos >= name.size() || !std::isdigit(static_cast<unsigned char>(name[pos])) || pos + 1 != name.size())
        return -1;
    int const octave = (name[pos] - '0') * (negative ? -1 : 1);
    return (octave + 1) * 12 + semitone;
}

void Synth::Play(const Instrument& ins, const Note& note, int sampleRate, std::vector<float>& out, uint32_t seed)
{
    double const rate = sampleRate;
    double const held = std::max(0.0, note.length);
    double const total = held + std::max(0.0f, ins.release);
    auto const first = static_cast<size_t>(std::max(0.0, note.start) * rate);
    auto const count = static_cast<size_t>(total * rate) + 1;
    if (out.size() < first + count)
        out.resize(first + count, 0.0f);

    Rng rng { seed * 2654435761u + 12345u };
    int const voices = std::max(1, ins.unison);
    std::vector<double> phase(static_cast<size_t>(voices));
    std::vector<double> detune(static_cast<size_t>(voices), 1.0);
    for (int v = 0; v < voices; ++v) {
        phase[static_cast<size_t>(v)] = (voices > 1 || ins.wave == Instrument::Wave::Partials) ? (rng.Next() + 1.0) * 0.5 : 0.0;
        if (voices > 1) {
            double const cents = ins.detune * (static_cast<double>(v) / (voices - 1) - 0.5);
            detune[static_cast<size_t>(v)] = std::pow(2.0, cents / 1200.0);
        }
    }
    double modPhase = 0;
    std::vector<double> partialPhase(ins.partials.size(), 0.0);

    // Karplus-Strong string: a noise burst circulating through a damped delay line.
    std::vector<float> string;
    size_t stringPos = 0;
    if (ins.wave == Instrument::Wave::Pluck) {
        size_t const len = std::max<size_t>(2, static_cast<size_t>(rate / std::max(20.0f, note.frequency)));
        string.resize(len);
        for (auto& s : string)
            s = rng.Next();
        // Soften the burst for a rounder attack when the string is dull.
        for (int pass = 0; pass < static_cast<int>((1.0f - ins.pluckBrightness) * 4.0f); ++pass) {
            for (size_t i = 1; i < len; ++i)
                string[i] = 0.5f * (string[i] + string[i - 1]);
        }
    }

    Biquad filter;
    bool const filtered = ins.filter != Instrument::FilterType::None;
    double const filterSpan = ins.filterTime > 0 ? ins.filterTime : std::max(total, 1e-3);
    double const sweepSpan = ins.sweepTime > 0 ? ins.sweepTime : std::max(held, 1e-3);

    for (size_t n = 0; n < count; ++n) {
        double const t = static_cast<double>(n) / rate;
        double const env = Envelope(ins, t, held);
        if (env <= 0.0 && t > held)
            break;
        double freq = note.frequency;
        if (ins.sweepRatio != 1.0f) {
            double const x = std::min(1.0, t / sweepSpan);
            freq *= ins.sweepExponential ? std::pow(static_cast<double>(ins.sweepRatio), x) : 1.0 + (ins.sweepRatio - 1.0) * x;
        }
        if (ins.vibratoDepth > 0 && t > ins.vibratoDelay) {
            double const fade = std::min(1.0, (t - ins.vibratoDelay) / 0.3);
            freq *= std::pow(2.0, ins.vibratoDepth * fade * std::sin(kTau * ins.vibratoRate * t) / 1200.0);
        }
        double const dt = freq / rate;
        double sample = 0.0;
        switch (ins.wave) {
        case Instrument::Wave::Sine:
        case Instrument::Wave::Square:
        case Instrument::Wave::Saw:
        case Instrument::Wave::Triangle:
            for (int v = 0; v < voices; ++v) {
                double& p = phase[static_cast<size_t>(v)];
                double const vdt = dt * detune[static_cast<size_t>(v)];
                double s = 0;
                if (ins.wave == Instrument::Wave::Sine) {
                    s = std::sin(kTau * p);
                } else if (ins.wave == Instrument::Wave::Saw) {
                    s = 2.0 * p - 1.0 - Blep(p, vdt);
                } else if (ins.wave == Instrument::Wave::Square) {
                    double const duty = std::clamp(static_cast<double>(ins.duty), 0.05, 0.95);
                    s = (p < duty ? 1.0 : -1.0) + Blep(p, vdt) - Blep(std::fmod(p + 1.0 - duty, 1.0), vdt);
                } else {
                    s = 4.0 * std::fabs(p - 0.5) - 1.0;
                }
                sample += s;
                p += vdt;
                p -= std::floor(p);
            }
            sample /= std::sqrt(static_cast<double>(voices));
            break;
        case Instrument::Wave::Noise: sample = rng.Next(); break;
        case Instrument::Wave::Pluck: {
            size_t const next = (stringPos + 1) % string.size();
            float const out0 = string[stringPos];
            // Averaging loses highs each trip; the factor sets how long the string rings.
            float const blend = 0.5f + 0.49f * ins.pluckBrightness;
            string[stringPos] = 0.996f * (blend * out0 + (1.0f - blend) * string[next]);
            stringPos = next;
            sample = out0;
            break;
        }
        case Instrument::Wave::Fm: {
            double index = ins.fmIndex;
            if (ins.fmIndexEnd >= 0)
                index += (ins.fmIndexEnd - ins.fmIndex) * std::min(1.0, t / std::max(total, 1e-3));
            if (ins.fmDecay > 0)
                index *= std::exp(-t / ins.fmDecay);
            double& p = phase[0];
            sample = std::sin(kTau * p + index * std::sin(kTau * modPhase));
            p += dt;
            p -= std::floor(p);
            modPhase += dt * ins.fmRatio;
            modPhase -= std::floor(modPhase);
            break;
        }
        case Instrument::Wave::Partials:
            for (size_t k = 0; k < ins.partials.size(); ++k) {
                auto const& part = ins.partials[k];
                // A partial above the Nyquist limit would fold back as a harsh alias.
                if (dt * part.ratio >= 0.5)
                    continue;
                double const amp = part.decay > 0 ? std::exp(-t / part.decay) : 1.0;
                sample += part.gain * amp * std::sin(kTau * partialPhase[k]);
                partialPhase[k] += dt * part.ratio;
                partialPhase[k] -= std::floor(partialPhase[k]);
            }
            break;
        }
        if (ins.noiseMix > 0)
            sample = sample * (1.0 - ins.noiseMix) + rng.Next() * ins.noiseMix;
        if (filtered) {
            if (n % 16 == 0) {
                double cutoff = ins.cutoff;
                if (ins.cutoffEnd >= 0)
                    cutoff = ins.cutoff *
                        std::pow(static_cast<double>(ins.cutoffEnd) / std::max(ins.cutoff, 1.0f), std::min(1.0, t / filterSpan));
                filter.Set(ins.filter, cutoff, ins.resonance, rate);
            }
            sample = filter.Run(sample);
        }
        if (ins.drive > 0)
            sample = std::tanh(sample * (1.0 + ins.drive)) / std::tanh(1.0 + ins.drive);
        if (ins.tremoloDepth > 0)
            sample *= 1.0 - ins.tremoloDepth * 0.5 * (1.0 + std::sin(kTau * ins.tremoloRate * t));
        out[first + n] += static_cast<float>(sample * env * ins.gain * note.velocity);
    }
}

void Synth::Echo(std::vector<float>& buffer, int sampleRate, float delay, float feedback, float mix, bool grow)
{
    auto const d = static_cast<size_t>(std::max(0.001f, delay) * static_cast<float>(sampleRate));
    feedback = std::clamp(feedback, 0.0f, 0.95f);
    if (grow) {
        // Room for the repeats until they fall below -60 dB.
        double const repeats = feedback > 0 ? std::ceil(std::log(0.001) / std::log(static_cast<double>(feedback))) : 1.0;
        buffer.resize(buffer.size() + d * static_cast<size_t>(std::min(repeats, 40.0)), 0.0f);
    }
    std::vector<float> wet(buffer.size(), 0.0f);
    for (size_t i = d; i < buffer.size(); ++i)
        wet[i] = buffer[i - d] + feedback * wet[i - d];
    for (size_t i = 0; i < buffer.size(); ++i)
        buffer[i] += wet[i] * mix;
}

void Synth::Reverb(std::vector<float>& buffer, int sampleRate, float room, float damp, float mix, bool grow)
{
    double const scale = sampleRate / 44100.0;
    static constexpr std::array<int, 8> kCombs = { 1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617 };
    static constexpr std::array<int, 4> kAllpasses = { 556, 441, 341, 225 };
    float const feedback = std::clamp(0.7f + room * 0.28f, 0.0f, 0.98f);
    if (grow)
        buffer.resize(buffer.size() + static_cast<size_t>(sampleRate * (1.0 + room * 3.0)), 0.0f);
    std::vector<float> wet(buffer.size(), 0.0f);
    for (int len : kCombs) {
        auto const size = static_cast<size_t>(len * scale);
        std::vector<float> line(size, 0.0f);
        float store = 0;
        size_t pos = 0;
        for (size_t i = 0; i < buffer.size(); ++i) {
            float const out = line[pos];
            store = out * (1.0f - damp) + store * damp;
            line[pos] = buffer[i] * 0.015f + store * feedback;
            pos = (pos + 1) % size;
            wet[i] += out;
        }
    }
    for (int len : kAllpasses) {
        auto const size = static_cast<size_t>(len * scale);
        std::vector<float> line(size, 0.0f);
        size_t pos = 0;
        for (float& w : wet) {
            float const delayed = line[pos];
            float const out = -w + delayed;
            line[pos] = w + delayed * 0.5f;
            pos = (pos + 1) % size;
            w = out;
        }
    }
    for (size_t i = 0; i < buffer.size(); ++i)
        buffer[i] = buffer[i] * (1.0f - mix * 0.5f) + wet[i] * mix;
}

void Synth::WrapLoop(std::vector<float>& buffer, size_t frames)
{
    if (frames == 0)
        return;
    if (buffer.size() < frames) {
        buffer.resize(frames, 0.0f);
        return;
    }
    for (size_t i = frames; i < buffer.size(); ++i)
        buffer[i % frames] += buffer[i];
    buffer.resize(frames);
}

void Synth::Finish(std::vector<float>& buffer, int sampleRate, float peak, bool loop, float loudness)
{
    // A loop may carry a DC offset from its wrapped tails; take out the mean (a high-pass would
    // smear the seam). One-shots start and end at rest already.
    double mean = 0;
    if (loop && !buffer.empty()) {
        for (float s : buffer)
            mean += s;
        mean /= static_cast<double>(buffer.size());
    }
    float top = 0;
    for (float& s : buffer) {
        s -= static_cast<float>(mean);
        top = std::max(top, std::fabs(s));
    }
    if (top > 0) {
        // Loudness (RMS in dBFS) evens out clips heard one after another, within the peak ceiling.
        float gain = peak / top;
        if (loudness < 0.0f) {
            double sum = 0;
            for (float s : buffer)
                sum += static_cast<double>(s) * s;
            double const rms = std::sqrt(sum / static_cast<double>(buffer.size()));
            if (rms > 0)
                gain = std::min(gain, static_cast<float>(std::pow(10.0, loudness / 20.0) / rms));
        }
        for (float& s : buffer)
            s *= gain;
    }
    if (!loop) {
        auto const fade = std::min(buffer.size(), static_cast<size_t>(sampleRate / 200));
        for (size_t i = 0; i < fade; ++i)
            buffer[buffer.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
        // Trim silence at the end so the clip is as long as it sounds.
        size_t end = buffer.size();
        while (end > 1 && std::fabs(buffer[end - 1]) < 1e-4f)
            --end;
        buffer.resize(end);
    }
}

} // namespace art
