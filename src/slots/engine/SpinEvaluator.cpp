#include "slots/engine/SpinEvaluator.h"

#include "engine/core/Log.h"

#if defined(__x86_64__) || defined(__i386__)
#    include <immintrin.h>
#    define SLOTS_VECTOR_LINES 1
#endif

namespace {

bool VectorLinesSupported()
{
#if SLOTS_VECTOR_LINES
    static bool const supported = __builtin_cpu_supports("ssse3") && __builtin_cpu_supports("popcnt");
    return supported;
#else
    return false;
#endif
}

} // namespace

SpinEvaluator::SpinEvaluator(std::span<const CSSymbolData> symbols, std::span<const CSLine> lines)
{
    std::array<bool, kSymbolTypeCount> seen {};
    for (auto const& symbol : symbols) {
        int const type = ToIndex(symbol.type);
        // SymbolNone runs never pay, whatever data says; the first entry of a type wins.
        if (!IsValidSymbolType(type) || symbol.type == CSSymbolType::SymbolNone || seen[static_cast<size_t>(type)])
            continue;
        seen[static_cast<size_t>(type)] = true;
        for (int length = 0; length <= kMaxLineLength; ++length)
            _pay[static_cast<size_t>(type)][static_cast<size_t>(length)] = symbol.rule.Win(length);
    }
    for (size_t length = 0; length <= kMaxLineLength; ++length)
        for (size_t type = 0; type < kSymbolTypeCount; ++type)
            _paysAt[length][type] = _pay[type][length] > 0 ? 0xFF : 0;

    _lines.reserve(lines.size());
    bool allFull = true;
    for (auto const& line : lines) {
        CompiledLine compiled;
        for (CSCell const cell : line) {
            if (compiled.length == kMaxLineLength || !SymbolGrid::Contains(cell)) {
                LOG_ERROR("payline ", line.number, ": cell ", cell.ToString(), " cannot be evaluated; the line ends before it");
                break;
            }
            compiled.cells[static_cast<size_t>(compiled.length++)] = static_cast<uint8_t>(SymbolGrid::IndexOf(cell.column, cell.row));
        }
        allFull = allFull && compiled.length == kMaxLineLength;
        _lines.push_back(compiled);
    }

    _vector = allFull && VectorLinesSupported();
    if (!_vector)
        return;
    _blocks.resize((_lines.size() + 15) / 16);
    for (auto& block : _blocks)
        for (auto& position : block.cells)
            position.fill(kVisibleCells); // the empty byte after the grid
    for (size_t l = 0; l < _lines.size(); ++l)
        for (size_t p = 0; p < kMaxLineLength; ++p)
            _blocks[l / 16].cells[p][l % 16] = _lines[l].cells[p];
}

LineRun SpinEvaluator::ShortLineRun(const SymbolGrid& grid, const CompiledLine& line)
{
    std::array<CSSymbolType, kMaxLineLength> symbols {};
    for (int i = 0; i < line.length; ++i)
        symbols[static_cast<size_t>(i)] = grid.cells[line.cells[static_cast<size_t>(i)]];
    return FormRun(std::span<const CSSymbolType>(symbols.data(), static_cast<size_t>(line.length)));
}

SpinOutcome SpinEvaluator::EvaluatePortable(const SymbolGrid& grid, bool freeGame, double lineBet) const
{
    SpinOutcome outcome;
    // Paying factors are gathered without branches, then summed in line order: the win is the
    // same sum of factor x line bet that the game forms over its paying lines.
    std::array<float, kLineChunk> paid;
    for (size_t start = 0; start < _lines.size(); start += kLineChunk) {
        size_t const end = std::min(start + kLineChunk, _lines.size());
        int count = 0;
        bool fiveInRow = false;
        for (size_t l = start; l < end; ++l) {
            LineRun const run = RunOnLine(grid, static_cast<int>(l));
            float const factor = _pay[static_cast<size_t>(ToIndex(run.type))][static_cast<size_t>(run.length)];
            bool const pays = factor > 0;
            paid[static_cast<size_t>(count)] = factor;
            count += pays ? 1 : 0;
            CSSymbolType const first = grid.cells[_lines[l].cells[0]];
            fiveInRow |= pays & (run.length >= 5) & (first != CSSymbolType::SymbolWild) & (first != CSSymbolType::SymbolScatter) &
                (first != CSSymbolType::Symbol_Bonus);
        }
        for (int i = 0; i < count; ++i) {
            outcome.win += static_cast<double>(paid[static_cast<size_t>(i)]) * lineBet;
            outcome.lineFactorSum += paid[static_cast<size_t>(i)];
        }
        outcome.winningLines += count;
        outcome.fiveInRow = outcome.fiveInRow || fiveInRow;
    }
    int scatters = 0;
    int bonuses = 0;
    for (CSSymbolType const symbol : grid.cells) {
        scatters += symbol == CSSymbolType::SymbolScatter ? 1 : 0;
        bonuses += symbol == CSSymbolType::Symbol_Bonus ? 1 : 0;
    }
    outcome.scatterCount = scatters;
    outcome.bonusCount = bonuses;
    outcome.special = DecideSpecialLine(scatters, bonuses, freeGame);
    return outcome;
}

SpinOutcome SpinEvaluator::Evaluate(const SymbolGrid& grid, bool freeGame, double lineBet) const
{
    return _vector ? EvaluateVector(grid, freeGame, lineBet) : EvaluatePortable(grid, freeGame, lineBet);
}

#if SLOTS_VECTOR_LINES

// Sixteen lines per register: byte lane l holds line l's symbol at the reel being read
// (pshufb gathers them from the grid), and the run is formed in all lanes at once with the
// same rule as RunOnLine: type = first non-wild, run = leading wilds or symbols of that type.
__attribute__((target("ssse3,popcnt"))) SpinOutcome SpinEvaluator::EvaluateVector(
    const SymbolGrid& grid, bool freeGame, double lineBet) const
{
    static_assert(kVisibleCells == 15, "one byte per cell and an empty sixteenth");
    static_assert(sizeof(CSSymbolType) == sizeof(int32_t));
    auto const* cells = grid.cells.data();
    __m128i const a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cells));
    __m128i const b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cells + 4));
    __m128i const c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cells + 8));
    __m128i const d = _mm_set_epi32(0, ToIndex(cells[14]), ToIndex(cells[13]), ToIndex(cells[12]));
    __m128i const bytes = _mm_packus_epi16(_mm_packs_epi32(a, b), _mm_packs_epi32(c, d));

    __m128i const wild = _mm_set1_epi8(static_cast<char>(CSSymbolType::SymbolWild));
    __m128i const scatter = _mm_set1_epi8(static_cast<char>(CSSymbolType::SymbolScatter));
    __m128i const bonus = _mm_set1_epi8(static_cast<char>(CSSymbolType::Symbol_Bonus));
    __m128i const one = _mm_set1_epi8(1);

    SpinOutcome outcome;
    alignas(16) std::array<uint8_t, 16> types;
    alignas(16) std::array<uint8_t, 16> lengths;
    for (size_t blockIndex = 0; blockIndex < _blocks.size(); ++blockIndex) {
        auto const& block = _blocks[blockIndex];
        __m128i s[kMaxLineLength];
        for (size_t p = 0; p < kMaxLineLength; ++p)
            s[p] = _mm_shuffle_epi8(bytes, _mm_loadu_si128(reinterpret_cast<const __m128i*>(block.cells[p].data())));
        __m128i type = s[0];
        for (size_t p = 1; p < kMaxLineLength; ++p) {
            __m128i const isWild = _mm_cmpeq_epi8(type, wild);
            type = _mm_or_si128(_mm_andnot_si128(isWild, type), _mm_and_si128(isWild, s[p]));
        }
        __m128i alive = _mm_set1_epi8(-1);
        __m128i length = one;
        for (size_t p = 1; p < kMaxLineLength; ++p) {
            __m128i const joins = _mm_or_si128(_mm_cmpeq_epi8(s[p], type), _mm_cmpeq_epi8(s[p], wild));
            alive = _mm_and_si128(alive, joins);
            length = _mm_sub_epi8(length, alive); // alive lanes are -1
        }
        __m128i pays = _mm_setzero_si128();
        for (size_t l = 1; l <= kMaxLineLength; ++l) {
            __m128i const atLength = _mm_cmpeq_epi8(length, _mm_set1_epi8(static_cast<char>(l)));
            __m128i const payable = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(_paysAt[l].data())), type);
            pays = _mm_or_si128(pays, _mm_and_si128(atLength, payable));
        }
        __m128i const special =
            _mm_or_si128(_mm_cmpeq_epi8(s[0], wild), _mm_or_si128(_mm_cmpeq_epi8(s[0], scatter), _mm_cmpeq_epi8(s[0], bonus)));
        __m128i const five = _mm_andnot_si128(special, _mm_and_si128(pays, _mm_cmpeq_epi8(length, _mm_set1_epi8(kMaxLineLength))));
        outcome.fiveInRow = outcome.fiveInRow || _mm_movemask_epi8(five) != 0;

        // Unused lanes read the empty cell: a SymbolNone run, which never pays.
        auto mask = static_cast<unsigned>(_mm_movemask_epi8(pays));
        if (mask == 0)
            continue;
        _mm_store_si128(reinterpret_cast<__m128i*>(types.data()), type);
        _mm_store_si128(reinterpret_cast<__m128i*>(lengths.data()), length);
        while (mask != 0) {
            auto const lane = static_cast<size_t>(__builtin_ctz(mask));
            mask &= mask - 1;
            float const factor = _pay[types[lane]][lengths[lane]];
            outcome.win += static_cast<double>(factor) * lineBet;
            outcome.lineFactorSum += factor;
            ++outcome.winningLines;
        }
    }
    outcome.scatterCount = __builtin_popcount(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, scatter))));
    outcome.bonusCount = __builtin_popcount(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, bonus))));
    outcome.special = DecideSpecialLine(outcome.scatterCount, outcome.bonusCount, freeGame);
    return outcome;
}

#else

SpinOutcome SpinEvaluator::EvaluateVector(const SymbolGrid& grid, bool freeGame, double lineBet) const
{
    return EvaluatePortable(grid, freeGame, lineBet);
}

#endif
