#include "art/MusicArranger.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <sstream>

namespace art {

namespace {

struct Rng {
    uint64_t state;
    uint32_t Next()
    {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<uint32_t>(state >> 33);
    }
    int Range(int lo, int hi) { return lo + static_cast<int>(Next() % static_cast<uint32_t>(hi - lo + 1)); }
    double Unit() { return static_cast<double>(Next()) / 2147483648.0; }
};

int KeyRoot(const RecipeNode& node)
{
    std::string const key = node.String("key", "C");
    int const midi = Synth::ParseNote(key + "4");
    if (midi < 0)
        node["key"].Fail("expected a key such as \"C\", \"F#\" or \"Bb\"");
    return midi - 60; // semitones above C
}

std::vector<std::string> Split(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string word;
    while (in >> word)
        out.push_back(word);
    return out;
}

// Places a pitch class nearest to `centre`.
int Near(int pitchClass, int centre)
{
    int best = pitchClass;
    int bestDist = 1000;
    for (int octave = -2; octave < 12; ++octave) {
        int const candidate = pitchClass + octave * 12;
        if (std::abs(candidate - centre) < bestDist) {
            best = candidate;
            bestDist = std::abs(candidate - centre);
        }
    }
    return best;
}

struct Context {
    const RecipeNode* music;
    int keyRoot = 0; // semitones above C
    std::vector<int> scale;
    std::vector<MusicArranger::Chord> chords;
    int stepsPerBar = 16;
    int totalSteps = 0;
    double stepSeconds = 0.125;
    double swing = 0;
    double humanize = 0;
    Rng rng { 1 };

    const MusicArranger::Chord& ChordAt(int step) const
    {
        for (auto const& c : chords) {
            if (step >= c.start && step < c.start + c.length)
                return c;
        }
        return chords.back();
    }
    double Time(int step)
    {
        double t = step * stepSeconds;
        if (step % 2 == 1)
            t += swing * stepSeconds;
        if (humanize > 0 && step > 0)
            t += (rng.Unit() - 0.5) * 2.0 * humanize;
        return std::max(0.0, t);
    }
    bool Active(const RecipeNode& part, int step) const
    {
        auto bars = part.Find("bars");
        if (!bars)
            return true;
        if (!bars->IsArray() || bars->Size() != 2)
            bars->Fail("expected [first bar, bar after the last] (bars count from 0)");
        int const bar = step / stepsPerBar;
        return bar >= bars->At(0).Int() && bar < bars->At(1).Int();
    }
};

struct Hit {
    int step;
    int length; // steps
    char symbol;
};

// Hits of a pattern string laid over the whole piece: '.' rests, '-' holds the previous hit,
// anything else is a hit. A pattern longer than a bar spans several bars.
std::vector<Hit> Hits(const RecipeNode& node, const std::string& pattern, const Context& ctx)
{
    if (pattern.empty())
        node.Fail("a pattern cannot be empty");
    if (pattern.size() % static_cast<size_t>(ctx.stepsPerBar) != 0 && static_cast<size_t>(ctx.stepsPerBar) % pattern.size() != 0)
        node.Fail("the pattern has " + std::to_string(pattern.size()) + " steps; a bar has " + std::to_string(ctx.stepsPerBar));
    std::vector<Hit> hits;
    for (int step = 0; step < ctx.totalSteps; ++step) {
        char const c = pattern[static_cast<size_t>(step) % pattern.size()];
        if (c == '.')
            continue;
        if (c == '-') {
            if (!hits.empty() && hits.back().step + hits.back().length == step)
                ++hits.back().length;
            continue;
        }
        hits.push_back({ step, 1, c });
    }
    return hits;
}

std::string PatternOf(const RecipeNode& part, const std::string& key)
{
    auto node = part[key];
    if (node.IsString())
        return node.String();
    if (!node.IsArray())
        node.Fail("expected a pattern string or a list of them (one per bar)");
    std::string joined;
    for (size_t i = 0; i < node.Size(); ++i)
        joined += node.At(i).String();
    return joined;
}

float Accent(char c)
{
    if (c == 'X')
        return 1.0f;
    if (c == 'o')
        return 0.45f;
    return 0.75f;
}

void Add(SoundRecipe& out, const Instrument& ins, double start, double length, int midi, float velocity, uint32_t seed)
{
    SoundRecipe::Voice v;
    v.instrument = ins;
    v.note.start = start;
    v.note.length = length;
    v.note.frequency = Synth::NoteFrequency(midi);
    v.note.velocity = velocity;
    v.seed = seed;
    out.voices.push_back(std::move(v));
}

void ArrangePad(const RecipeNode& part, const Instrument& ins, Context& ctx, SoundRecipe& out)
{
    int const centre = (part.Int("octave", 4) + 1) * 12 + 4;
    float const gain = part.Float("gain", 0.3f);
    bool const patterned = part.Has("pattern");
    std::vector<Hit> hits;
    if (patterned) {
        hits = Hits(part["pattern"], PatternOf(part, "pattern"), ctx);
    } else {
        for (auto const& c : ctx.chords)
            hits.push_back({ c.start, c.length, 'x' });
    }
    for (auto const& hit : hits) {
        if (!ctx.Active(part, hit.step))
            continue;
        auto const& chord = ctx.ChordAt(hit.step);
        double const start = ctx.Time(hit.step);
        double const length = hit.length * ctx.stepSeconds * part.Float("legato", 1.0f);
        for (int interval : chord.intervals) {
            int const pc = (ctx.keyRoot + chord.root + interval) % 12;
            Add(out, ins, start, length, Near(pc, centre), gain * Accent(hit.symbol), ctx.rng.Next());
        }
    }
}

void ArrangeBass(const RecipeNode& part, const Instrument& ins, Context& ctx, SoundRecipe& out)
{
    int const low = (part.Int("octave", 2) + 1) * 12;
    float const gain = part.Float("gain", 0.5f);
    for (auto const& hit : Hits(part["pattern"], PatternOf(part, "pattern"), ctx)) {
        if (!ctx.Active(part, hit.step))
            continue;
        auto const& chord = ctx.ChordAt(hit.step);
        int const rootPc = (ctx.keyRoot + chord.root) % 12;
        int const root = low + ((rootPc - low % 12) + 12) % 12;
        int pitch = root;
        switch (hit.symbol) {
        case '3': pitch = root + (chord.intervals.size() > 1 ? chord.intervals[1] : 4); break;
        case '5': pitch = root + (chord.intervals.size() > 2 ? chord.intervals[2] : 7); break;
        case '7': pitch = root + (chord.intervals.size() > 3 ? chord.intervals[3] : 10); break;
        case '8': pitch = root + 12; break;
        case 'l':
            pitch = root - 5; // the fifth below
            break;
        default: break;
        }
        Add(out, ins, ctx.Time(hit.step), hit.length * ctx.stepSeconds * part.Float("legato", 0.9f), pitch, gain * Accent(hit.symbol),
            ctx.rng.Next());
    }
}

void ArrangeArp(const RecipeNode& part, const Instrument& ins, Context& ctx, SoundRecipe& out)
{
    int const base = (part.Int("octave", 4) + 1) * 12;
    int const range = std::max(1, part.Int("range", 2));
    float const gain = part.Float("gain", 0.2f);
    std::string const order = part.String("order", "up");
    if (order != "up" && order != "down" && order != "updown" && order != "random")
        part["order"].Fail("expected up, down, updown or random");
    int index = 0;
    const MusicArranger::Chord* last = nullptr;
    for (auto const& hit : Hits(part["pattern"], PatternOf(part, "pattern"), ctx)) {
        if (!ctx.Active(part, hit.step))
            continue;
        auto const& chord = ctx.ChordAt(hit.step);
        if (&chord != last) {
            index = 0;
            last = &chord;
        }
        std::vector<int> tones;
        int const rootPc = (ctx.keyRoot + chord.root) % 12;
        for (int o = 0; o < range; ++o)
            for (int interval : chord.intervals)
                tones.push_back(base + rootPc + interval + 12 * o);
        std::sort(tones.begin(), tones.end());
        int const n = static_cast<int>(tones.size());
        int pick = 0;
        if (order == "up")
            pick = index % n;
        else if (order == "down")
            pick = n - 1 - index % n;
        else if (order == "updown") {
            int const cycle = std::max(1, 2 * n - 2);
            int const k = index % cycle;
            pick = k < n ? k : cycle - k;
        } else {
            pick = static_cast<int>(ctx.rng.Next() % static_cast<uint32_t>(n));
        }
        ++index;
        Add(out, ins, ctx.Time(hit.step), hit.length * ctx.stepSeconds * part.Float("legato", 1.0f), tones[static_cast<size_t>(pick)],
            gain * Accent(hit.symbol), ctx.rng.Next());
    }
}

// A melody made of phrases: each phrase letter of the form gets one motif (rhythm plus melodic
// moves), and the motif is sung over whatever chords sit under it, so repeats stay in harmony.
void ArrangeMelody(const RecipeNode& part, const Instrument& ins, Context& ctx, SoundRecipe& out)
{
    float const gain = part.Float("gain", 0.25f);
    int const octave = part.Int("octave", 5);
    int const low = (octave + 1) * 12 - 2;
    int const high = low + part.Int("span", 15);
    if (auto explicitNotes = part.Find("notes")) {
        // "E5:4 D5:2 r:2": pitch and length in steps, looping over the piece.
        std::vector<std::pair<int, int>> seq;
        for (auto const& word : Split(explicitNotes->String())) {
            auto const colon = word.find(':');
            std::string const pitch = word.substr(0, colon);
            int const len = colon == std::string::npos ? 1 : std::atoi(word.c_str() + colon + 1);
            int const midi = pitch == "r" || pitch == "-" ? -1 : Synth::ParseNote(pitch);
            if ((midi < 0 && pitch != "r" && pitch != "-") || len <= 0)
                explicitNotes->Fail("bad note \"" + word + "\" (write pitch:steps such as E5:2, or r:2 for a rest)");
            seq.emplace_back(midi, len);
        }
        if (seq.empty())
            explicitNotes->Fail("no notes");
        int step = 0;
        for (size_t i = 0; step < ctx.totalSteps; i = (i + 1) % seq.size()) {
            auto [midi, len] = seq[i];
            if (midi >= 0 && ctx.Active(part, step))
                Add(out, ins, ctx.Time(step), len * ctx.stepSeconds * part.Float("legato", 0.95f), midi, gain, ctx.rng.Next());
            step += len;
        }
        return;
    }
    std::string const rhythm = PatternOf(part, "rhythm");
    std::string const form = part.String("form", "ABAC");
    int const phraseBars = std::max(1, part.Int("phrase", 2));
    int const phraseSteps = phraseBars * ctx.stepsPerBar;
    Rng rng { static_cast<uint64_t>(part.Int("seed", 1)) * 7919u + 17u };

    struct Move {
        int offset; // step within the phrase
        int length;
        bool strong;
        int move; // scale steps (weak) or direction (strong)
    };
    std::map<char, std::vector<Move>> motifs;
    auto motif = [&](char letter) -> const std::vector<Move>& {
        auto it = motifs.find(letter);
        if (it != motifs.end())
            return it->second;
        std::vector<Move> moves;
        std::vector<int> starts;
        for (int s = 0; s < phraseSteps; ++s) {
            char const c = rhythm[static_cast<size_t>(s + static_cast<int>(motifs.size()) * phraseSteps) % rhythm.size()];
            if (c != '.' && c != '-')
                starts.push_back(s);
        }
        for (size_t k = 0; k < starts.size(); ++k) {
            int const s = starts[k];
            int const next = k + 1 < starts.size() ? starts[k + 1] : phraseSteps;
            bool const strong = s % std::max(1, ctx.stepsPerBar / 2) == 0;
            int mv = 0;
            static constexpr int kWeights[] = { -2, -1, -1, -1, 1, 1, 1, 2, 0 };
            mv = kWeights[rng.Next() % 9];
            // End phrases by settling downwards onto a chord tone.
            bool const last = k + 1 == starts.size();
            moves.push_back({ s, last ? std::min(next - s, ctx.stepsPerBar / 2) : next - s, strong || last, last ? -1 : mv });
        }
        return motifs[letter] = moves;
    };

    int pitch = Near(ctx.keyRoot + ctx.scale[0], (low + high) / 2);
    for (int phrase = 0; phrase * phraseSteps < ctx.totalSteps; ++phrase) {
        char const letter = form[static_cast<size_t>(phrase) % form.size()];
        for (auto const& m : motif(letter)) {
            int const step = phrase * phraseSteps + m.offset;
            if (step >= ctx.totalSteps)
                break;
            auto const& chord = ctx.ChordAt(step);
            if (m.strong) {
                // Nearest chord tone in the asked direction.
                int best = pitch;
                int bestScore = 1000;
                for (int interval : chord.intervals) {
                    int const pc = (ctx.keyRoot + chord.root + interval) % 12;
                    for (int o = -1; o <= 1; ++o) {
                        int const cand = Near(pc, pitch) + o * 12;
                        if (cand < low || cand > high)
                            continue;
                        int const d = cand - pitch;
                        int score = std::abs(d);
                        if (m.move != 0 && d != 0 && (d > 0) != (m.move > 0))
                            score += 6;
                        if (score < bestScore) {
                            bestScore = score;
                            best = cand;
                        }
                    }
                }
                pitch = best;
            } else {
                // Walk the scale.
                int const n = static_cast<int>(ctx.scale.size());
                int degree = 0;
                int bestDist = 100;
                int octaveOf = 0;
                for (int o = -1; o < 11; ++o) {
                    for (int d = 0; d < n; ++d) {
                        int const cand = ctx.keyRoot + ctx.scale[static_cast<size_t>(d)] + 12 * o;
                        if (std::abs(cand - pitch) < bestDist) {
                            bestDist = std::abs(cand - pitch);
                            degree = d;
                            octaveOf = o;
                        }
                    }
                }
                int idx = degree + octaveOf * n + m.move;
                int cand = ctx.keyRoot + ctx.scale[static_cast<size_t>(((idx % n) + n) % n)] +
                    12 * static_cast<int>(std::floor(static_cast<double>(idx) / n));
                if (cand < low || cand > high) {
                    idx = degree + octaveOf * n - m.move;
                    cand = ctx.keyRoot + ctx.scale[static_cast<size_t>(((idx % n) + n) % n)] +
                        12 * static_cast<int>(std::floor(static_cast<double>(idx) / n));
                }
                pitch = std::clamp(cand, low, high);
            }
            if (ctx.Active(part, step))
                Add(out, ins, ctx.Time(step), m.length * ctx.stepSeconds * part.Float("legato", 0.9f), pitch,
                    gain * (m.strong ? 1.0f : 0.8f), ctx.rng.Next());
        }
    }
}

void ArrangeDrums(const RecipeNode& part, const MusicArranger::InstrumentFor& instrumentFor, Context& ctx, SoundRecipe& out)
{
    auto kit = part["kit"];
    if (!kit.IsObject())
        kit.Fail("expected an object of drum name to {instrument, pattern}");
    float const gain = part.Float("gain", 0.5f);
    for (auto it = kit.Raw().begin(); it != kit.Raw().end(); ++it) {
        RecipeNode const drum = kit[it.key()];
        Instrument const ins = instrumentFor(drum);
        int const midi = drum.Has("note") ? Synth::ParseNote(drum["note"].String()) : 60;
        if (midi < 0)
            drum["note"].Fail("expected a note name such as \"C4\"");
        for (auto const& hit : Hits(drum["pattern"], PatternOf(drum, "pattern"), ctx)) {
            if (!ctx.Active(drum, hit.step) || !ctx.Active(part, hit.step))
                continue;
            float const vel = gain * drum.Float("gain", 1.0f) * Accent(hit.symbol) * static_cast<float>(0.9 + 0.2 * ctx.rng.Unit());
            Add(out, ins, ctx.Time(hit.step), hit.length * ctx.stepSeconds * 0.5, midi, vel, ctx.rng.Next());
        }
    }
}

} // namespace

std::vector<int> MusicArranger::Scale(const std::string& name)
{
    static const std::map<std::string, std::vector<int>> kScales = {
        { "major", { 0, 2, 4, 5, 7, 9, 11 } },
        { "minor", { 0, 2, 3, 5, 7, 8, 10 } },
        { "harmonic_minor", { 0, 2, 3, 5, 7, 8, 11 } },
        { "dorian", { 0, 2, 3, 5, 7, 9, 10 } },
        { "mixolydian", { 0, 2, 4, 5, 7, 9, 10 } },
        { "lydian", { 0, 2, 4, 6, 7, 9, 11 } },
        { "phrygian", { 0, 1, 3, 5, 7, 8, 10 } },
        { "phrygian_dominant", { 0, 1, 4, 5, 7, 8, 10 } },
        { "pentatonic", { 0, 2, 4, 7, 9 } },
        { "minor_pentatonic", { 0, 3, 5, 7, 10 } },
    };
    auto it = kScales.find(name);
    return it == kScales.end() ? std::vector<int> {} : it->second;
}

bool MusicArranger::ParseChord(const std::string& symbol, const std::vector<int>& scale, Chord& out)
{
    size_t pos = 0;
    int accidental = 0;
    while (pos < symbol.size() && (symbol[pos] == 'b' || symbol[pos] == '#')) {
        accidental += symbol[pos] == '#' ? 1 : -1;
        ++pos;
    }
    size_t const start = pos;
    while (pos < symbol.size() && std::string("IViv").find(symbol[pos]) != std::string::npos)
        ++pos;
    std::string numeral = symbol.substr(start, pos - start);
    if (numeral.empty())
        return false;
    bool const lower = std::islower(static_cast<unsigned char>(numeral[0])) != 0;
    std::string upper = numeral;
    for (auto& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    static const std::map<std::string, int> kDegrees = { { "I", 1 }, { "II", 2 }, { "III", 3 }, { "IV", 4 }, { "V", 5 }, { "VI", 6 },
        { "VII", 7 } };
    auto degree = kDegrees.find(upper);
    if (degree == kDegrees.end())
        return false;
    static const std::vector<int> kMajor = { 0, 2, 4, 5, 7, 9, 11 };
    std::vector<int> const& degrees = scale.size() == 7 ? scale : kMajor;
    out.root = ((degrees[static_cast<size_t>(degree->second - 1)] + accidental) % 12 + 12) % 12;
    std::string const suffix = symbol.substr(pos);
    out.intervals = lower ? std::vector<int> { 0, 3, 7 } : std::vector<int> { 0, 4, 7 };
    std::string rest = suffix;
    auto take = [&](const std::string& token) {
        if (rest.rfind(token, 0) == 0) {
            rest = rest.substr(token.size());
            return true;
        }
        return false;
    };
    if (take("dim") || take("o"))
        out.intervals = { 0, 3, 6 };
    else if (take("+") || take("aug"))
        out.intervals = { 0, 4, 8 };
    if (take("maj7"))
        out.intervals.push_back(11);
    else if (take("7"))
        out.intervals.push_back(out.intervals[2] == 6 ? 9 : 10);
    else if (take("6"))
        out.intervals.push_back(9);
    if (take("sus4"))
        out.intervals[1] = 5;
    else if (take("sus2"))
        out.intervals[1] = 2;
    if (take("add9") || take("9"))
        out.intervals.push_back(14);
    return rest.empty();
}

void MusicArranger::Arrange(const RecipeNode& music, const InstrumentFor& instrumentFor, SoundRecipe& out)
{
    Context ctx;
    ctx.music = &music;
    ctx.keyRoot = KeyRoot(music);
    std::string const scaleName = music.String("scale", "major");
    ctx.scale = Scale(scaleName);
    if (ctx.scale.empty())
        music["scale"].Fail("unknown scale \"" + scaleName + "\"");
    double const bpm = music["bpm"].Number();
    if (bpm < 30 || bpm > 300)
        music["bpm"].Fail("expected a tempo between 30 and 300");
    int const beats = music.Int("beats", 4);
    int const stepsPerBeat = music.Int("steps_per_beat", 4);
    if (beats < 1 || stepsPerBeat < 1)
        music.Fail("beats and steps_per_beat must be positive");
    ctx.stepsPerBar = beats * stepsPerBeat;
    int const bars = music["bars"].Int();
    if (bars < 1)
        music["bars"].Fail("expected at least one bar");
    ctx.totalSteps = bars * ctx.stepsPerBar;
    ctx.stepSeconds = 60.0 / bpm / stepsPerBeat;
    ctx.swing = music.Float("swing", 0);
    ctx.humanize = music.Float("humanize", 0.004f);
    ctx.rng = Rng { static_cast<uint64_t>(music.Int("seed", 1)) };

    auto progression = music["progression"];
    if (!progression.IsArray() || progression.Size() == 0)
        progression.Fail("expected a list of chords such as [\"I\", \"vi\", \"IV\", \"V\"]");
    std::vector<Chord> cycle;
    int cycleSteps = 0;
    for (size_t i = 0; i < progression.Size(); ++i) {
        std::string entry = progression.At(i).String();
        int barsOfEntry = 1;
        if (auto colon = entry.find(':'); colon != std::string::npos) {
            barsOfEntry = std::atoi(entry.c_str() + colon + 1);
            entry = entry.substr(0, colon);
            if (barsOfEntry < 1)
                progression.At(i).Fail("expected a chord and a bar count such as \"I:2\"");
        }
        auto const symbols = Split(entry);
        if (symbols.empty())
            progression.At(i).Fail("empty chord");
        int const span = barsOfEntry * ctx.stepsPerBar;
        for (size_t k = 0; k < symbols.size(); ++k) {
            Chord chord;
            if (!ParseChord(symbols[k], ctx.scale, chord))
                progression.At(i).Fail("cannot read the chord \"" + symbols[k] + "\" (roman numerals such as I, vi, bVII7, V7sus4)");
            int const from = cycleSteps + span * static_cast<int>(k) / static_cast<int>(symbols.size());
            int const to = cycleSteps + span * static_cast<int>(k + 1) / static_cast<int>(symbols.size());
            chord.start = from;
            chord.length = to - from;
            cycle.push_back(chord);
        }
        cycleSteps += span;
    }
    for (int offset = 0; offset < ctx.totalSteps; offset += cycleSteps) {
        for (auto chord : cycle) {
            chord.start += offset;
            if (chord.start < ctx.totalSteps)
                ctx.chords.push_back(chord);
        }
    }

    auto parts = music["parts"];
    if (!parts.IsArray())
        parts.Fail("expected a list of parts");
    for (size_t i = 0; i < parts.Size(); ++i) {
        RecipeNode const part = parts.At(i);
        std::string const role = part["role"].String();
        if (role == "drums") {
            ArrangeDrums(part, instrumentFor, ctx, out);
            continue;
        }
        Instrument const ins = instrumentFor(part);
        if (role == "pad")
            ArrangePad(part, ins, ctx, out);
        else if (role == "bass")
            ArrangeBass(part, ins, ctx, out);
        else if (role == "arp")
            ArrangeArp(part, ins, ctx, out);
        else if (role == "melody")
            ArrangeMelody(part, ins, ctx, out);
        else
            part["role"].Fail("unknown role \"" + role + "\" (pad, bass, arp, melody, drums)");
    }
    out.length = ctx.totalSteps * ctx.stepSeconds;
}

} // namespace art
