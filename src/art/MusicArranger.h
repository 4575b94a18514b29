#pragma once

#include "art/RecipeNode.h"
#include "art/SoundRecipes.h"

#include <functional>
#include <string>
#include <vector>

namespace art {

// Turns a music recipe into notes: a key and scale, a chord progression (roman numerals, one
// chord per bar unless "I:2" or "I V" say otherwise) and parts that play it — pad chords, bass
// and arpeggio patterns, a seeded melody that repeats its phrases in a form such as "ABAC",
// and drum patterns. The result loops: its length is a whole number of bars.
class MusicArranger {
public:
    using InstrumentFor = std::function<Instrument(const RecipeNode& part)>;

    static void Arrange(const RecipeNode& music, const InstrumentFor& instrumentFor, SoundRecipe& out);

    struct Chord {
        int root = 0;               // semitones above the key
        std::vector<int> intervals; // semitones above the root
        int start = 0;              // step
        int length = 0;             // steps
    };
    // "bVII7", "ii", "V7sus4" ... in a key's scale; `scale` gives the semitones of its degrees.
    static bool ParseChord(const std::string& symbol, const std::vector<int>& scale, Chord& out);
    static std::vector<int> Scale(const std::string& name);
};

} // namespace art
