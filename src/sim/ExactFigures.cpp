/*
 * Computes a machine's return, hit probability, volatility and feature odds by summing over
 * probabilities instead of playing random spins. Reel weights first become symbol probabilities
 * for a cell, and the cells are treated as independent draws. A line's run is then followed reel
 * by reel to find how it can end, while pairs of lines are carried together because they may share
 * cells. ComputeExactFigures yields the base figures; ComputeFeatureFigures needs them as input,
 * so it comes second, and adds the free spins and the bonus.
 */
#include "sim/ExactFigures.h"

#include "slots/engine/PaylineRun.h"
#include "sim/MachineFeatures.h"

#include <algorithm>
#include <cmath>

namespace {

using ReelProbabilities = std::array<std::array<double, kSymbolTypeCount>, kReelCount>;

// The state of one line's run after some reels.
struct RunState {
    // SymbolNone with length 0 is the state before the first reel. Once alive is false, type and
    // length stay as they are and decide the pay.
    CSSymbolType type = CSSymbolType::SymbolNone;
    int length = 0;
    bool alive = true;
};

// One way the next cell can go for a run: the state after it and its probability. Symbols that
// end the run are pooled, since the run no longer looks at anything.
struct Branch {
    RunState state;
    double probability;
};

// Follows line runs through the reels by probability. It keeps a reference to the reel table, so
// the table must outlive it. The two mass buffers are scratch space for PairMoment and must be all
// zero between its calls, which is why each pass clears what it reads.
class Calculator {
public:
    Calculator(const MachineDefinition& machine, ReelProbabilities const& reels)
        : _reels(reels)
        , _evaluator(machine.MakeEvaluator())
        , _mass(kStates * kStates)
        , _next(kStates * kStates)
    {
    }

    double Pay(RunState const& state) const { return _evaluator.PayFactor(state.type, state.length); }

    // The outcomes of feeding reel `column`'s draw to a live run.
    int Branches(RunState const& state, int column, std::array<Branch, kSymbolTypeCount + 1>& out) const
    {
        int count = 0;
        double ended = 0;
        auto const& probabilities = _reels[static_cast<size_t>(column)];
        for (int t = 0; t < kSymbolTypeCount; ++t) {
            double const q = probabilities[static_cast<size_t>(t)];
            if (q <= 0)
                continue;
            // The last argument marks the first cell of the run. The run's type is taken from the
            // step, since accepting a symbol may change it.
            RunStep const step = NextRunStep(state.type, static_cast<CSSymbolType>(t), state.length == 0);
            if (step.accepted)
                out[static_cast<size_t>(count++)] = { { step.runType, state.length + 1, true }, q };
            else
                ended += q;
        }
        // The refused symbol is not counted: the run keeps the type and length it had before it.
        // This pooled branch is the extra slot in the array size.
        if (ended > 0)
            out[static_cast<size_t>(count++)] = { { state.type, state.length, false }, ended };
        return count;
    }

    // Calls emit(final state, probability) for every way a line's run can end.
    template<typename Emit>
    void Walk(RunState const& state, int column, double probability, Emit const& emit) const
    {
        // The same final state can be emitted more than once, by different routes, so the callers
        // add up the probabilities they receive.
        if (!state.alive || column == kReelCount) {
            emit(state, probability);
            return;
        }
        std::array<Branch, kSymbolTypeCount + 1> branches;
        int const count = Branches(state, column, branches);
        for (int i = 0; i < count; ++i)
            Walk(branches[static_cast<size_t>(i)].state, column + 1, probability * branches[static_cast<size_t>(i)].probability, emit);
    }

    // E[pay(a) x pay(b)] for two lines: the pair's run states carried reel by reel, with equal
    // states merged. Where the lines cross a reel on the same row one draw feeds both.
    double PairMoment(CSLine const& a, CSLine const& b)
    {
        // Both runs start empty with a joint probability of 1. The list of live states spares the
        // loops a scan of the whole kStates x kStates table.
        std::vector<size_t> live { Pack(Code({}), Code({})) };
        std::vector<size_t> nextLive;
        _mass[live[0]] = 1;
        std::array<Branch, kSymbolTypeCount + 1> ba;
        std::array<Branch, kSymbolTypeCount + 1> bb;
        for (int column = 0; column < kReelCount; ++column) {
            bool const shared = a[column].row == b[column].row;
            auto const& probabilities = _reels[static_cast<size_t>(column)];
            for (size_t const joint : live) {
                double const p = _mass[joint];
                // Cleared as it is read, so this buffer is all zero when the swap turns it into
                // _next; Add relies on that.
                _mass[joint] = 0;
                RunState const sa = Decode(joint / kStates);
                RunState const sb = Decode(joint % kStates);
                // One symbol must feed both runs here. If it has probability q, both lines see it
                // with q, while separate branches would give q x q. When one run has already
                // ended, the cell matters to the other alone and the general path below is right.
                if (shared && sa.alive && sb.alive) {
                    for (int t = 0; t < kSymbolTypeCount; ++t)
                        if (double const q = probabilities[static_cast<size_t>(t)]; q > 0)
                            Add(Pack(Code(Feed(sa, static_cast<CSSymbolType>(t))), Code(Feed(sb, static_cast<CSSymbolType>(t)))), p * q,
                                nextLive);
                    continue;
                }
                // An ended run passes through unchanged with probability 1: the comma expression
                // fills slot 0 and yields a count of 1.
                int const na = sa.alive ? Branches(sa, column, ba) : (ba[0] = { sa, 1.0 }, 1);
                int const nb = sb.alive ? Branches(sb, column, bb) : (bb[0] = { sb, 1.0 }, 1);
                for (int i = 0; i < na; ++i)
                    for (int j = 0; j < nb; ++j)
                        Add(Pack(Code(ba[static_cast<size_t>(i)].state), Code(bb[static_cast<size_t>(j)].state)),
                            p * ba[static_cast<size_t>(i)].probability * bb[static_cast<size_t>(j)].probability, nextLive);
            }
            live.swap(nextLive);
            nextLive.clear();
            std::swap(_mass, _next);
        }
        double sum = 0;
        for (size_t const joint : live) {
            // Both runs are finished, so the joint probability weighs the product of the two pays.
            // The entry is then cleared to leave the buffer zero for the next pair.
            sum += _mass[joint] * Pay(Decode(joint / kStates)) * Pay(Decode(joint % kStates));
            _mass[joint] = 0;
        }
        return sum;
    }

private:
    // A run state as a small number: type, length and whether it still takes symbols.
    static constexpr size_t kStates = kSymbolTypeCount * (kReelCount + 1) * 2;
    static size_t Code(RunState const& state)
    {
        // A mixed-radix number that Decode takes apart in reverse. With five reels, type 4, length
        // 3 and alive give (4 x 6 + 3) x 2 + 1 = 55; back again, 55 / 2 = 27, 27 / 6 = 4, 27 % 6 =
        // 3, and the odd code means alive.
        return (static_cast<size_t>(ToIndex(state.type)) * (kReelCount + 1) + static_cast<size_t>(state.length)) * 2 +
            (state.alive ? 1 : 0);
    }
    static RunState Decode(size_t code)
    {
        return { static_cast<CSSymbolType>(code / 2 / (kReelCount + 1)), static_cast<int>(code / 2 % (kReelCount + 1)), code % 2 == 1 };
    }
    static size_t Pack(size_t a, size_t b) { return a * kStates + b; }

    void Add(size_t joint, double p, std::vector<size_t>& nextLive)
    {
        // Zero mass means the state is not listed yet. The masses added are positive, so a state
        // enters the list once however many routes lead to it.
        if (_next[joint] == 0)
            nextLive.push_back(joint);
        _next[joint] += p;
    }

    // The step of Branches for one known symbol. Both must treat a refused symbol alike, or shared
    // and separate cells would lead to different states.
    static RunState Feed(RunState const& state, CSSymbolType symbol)
    {
        RunStep const step = NextRunStep(state.type, symbol, state.length == 0);
        if (!step.accepted)
            return { state.type, state.length, false };
        return { step.runType, state.length + 1, true };
    }

    ReelProbabilities const& _reels;
    SpinEvaluator _evaluator;
    std::vector<double> _mass; // by joint state, for the reel being read
    std::vector<double> _next;
};

ReelProbabilities ReelDistributions(const MachineDefinition& machine)
{
    ReelProbabilities reels {};
    for (int column = 0; column < kReelCount; ++column) {
        CSReelRandom const random = machine.ReelRandom(column);
        auto& probabilities = reels[static_cast<size_t>(column)];
        // A reel without weight keeps its row of zeros, which also avoids dividing by zero below.
        if (random.TotalChance() <= 0)
            continue;
        // The walk passes over SymbolNone entries, so their share goes to the next entry.
        double pending = 0;
        for (auto const& entry : random.Symbols()) {
            pending += entry.percent;
            if (entry.type == CSSymbolType::SymbolNone)
                continue;
            // With a total of 100 and the entries None 10, Wild 20, Symbol_3 70, Wild gets 30 /
            // 100 = 0.3 and Symbol_3 gets 0.7. The sum is accumulated because a type may be listed
            // more than once.
            probabilities[static_cast<size_t>(ToIndex(entry.type))] += pending / random.TotalChance();
            pending = 0;
        }
        // Weight of SymbolNone entries at the end of the list has no later entry to go to, so it
        // stays with SymbolNone.
        probabilities[static_cast<size_t>(ToIndex(CSSymbolType::SymbolNone))] += pending / random.TotalChance();
    }
    return reels;
}

// P(bonus line) and P(scatter line) over the 15 independent visible cells.
void SpecialTriggers(ReelProbabilities const& reels, ExactFigures& figures)
{
    // counts capped at 3: [scatters][bonus]
    std::array<std::array<double, 4>, 4> states {};
    states[0][0] = 1;
    for (int column = 0; column < kReelCount; ++column) {
        double const scatter = reels[static_cast<size_t>(column)][static_cast<size_t>(ToIndex(CSSymbolType::SymbolScatter))];
        double const bonus = reels[static_cast<size_t>(column)][static_cast<size_t>(ToIndex(CSSymbolType::Symbol_Bonus))];
        for (int row = 0; row < kVisibleRows; ++row) {
            std::array<std::array<double, 4>, 4> next {};
            for (size_t s = 0; s < 4; ++s)
                for (size_t b = 0; b < 4; ++b) {
                    double const p = states[s][b];
                    // A count of 3 stays at 3, since all that matters here is whether three were
                    // reached.
                    next[std::min<size_t>(s + 1, 3)][b] += p * scatter;
                    next[s][std::min<size_t>(b + 1, 3)] += p * bonus;
                    next[s][b] += p * (1 - scatter - bonus);
                }
            states = next;
        }
    }
    // The bonus takes precedence: a grid with three of both counts as a bonus trigger, which is
    // why the scatter sum below stops at two bonus symbols.
    for (size_t s = 0; s < 4; ++s)
        figures.bonusTriggerProbability += states[s][3];
    for (size_t b = 0; b < 3; ++b)
        figures.scatterTriggerProbability += states[3][b];
}

// P(s scatters and b bonus symbols) over the 15 independent visible cells, uncapped.
using SpecialCountTable = std::array<std::array<double, kVisibleCells + 1>, kVisibleCells + 1>;
// Uses the same cell-by-cell recurrence as SpecialTriggers, but keeps the full counts because the
// feature awards depend on how many symbols landed.
SpecialCountTable SpecialCounts(ReelProbabilities const& reels)
{
    SpecialCountTable states {};
    states[0][0] = 1;
    for (int column = 0; column < kReelCount; ++column) {
        double const scatter = reels[static_cast<size_t>(column)][static_cast<size_t>(ToIndex(CSSymbolType::SymbolScatter))];
        double const bonus = reels[static_cast<size_t>(column)][static_cast<size_t>(ToIndex(CSSymbolType::Symbol_Bonus))];
        for (int row = 0; row < kVisibleRows; ++row) {
            SpecialCountTable next {};
            // Before the last cell at most kVisibleCells - 1 specials can have landed, so these
            // bounds lose no probability and keep s + 1 and b + 1 inside the table.
            for (size_t s = 0; s < kVisibleCells; ++s)
                for (size_t b = 0; s + b < kVisibleCells; ++b) {
                    double const p = states[s][b];
                    if (p == 0)
                        continue;
                    next[s + 1][b] += p * scatter;
                    next[s][b + 1] += p * bonus;
                    next[s][b] += p * (1 - scatter - bonus);
                }
            states = next;
        }
    }
    return states;
}

// The cells of a line under expanding wilds: a reel showing a wild anywhere is wild in every
// row, otherwise each row is a draw that is not a wild.
ReelProbabilities Expanded(ReelProbabilities reels)
{
    for (auto& reel : reels) {
        double const wild = reel[static_cast<size_t>(ToIndex(CSSymbolType::SymbolWild))];
        // The chance that the reel's two other rows show no wild, which a symbol needs to remain
        // visible on the line. With wild at 0.1 this is 0.81, so a symbol at 0.2 drops to 0.162.
        double const none = (1 - wild) * (1 - wild);
        for (size_t t = 0; t < reel.size(); ++t)
            reel[t] *= none;
        // Overwrites the wild entry that the loop has just scaled. In the same example it becomes
        // 1 - 0.729 = 0.271, and with the other symbols' 0.9 x 0.81 = 0.729 the reel still sums to
        // 1.
        reel[static_cast<size_t>(ToIndex(CSSymbolType::SymbolWild))] = 1 - (1 - wild) * (1 - wild) * (1 - wild);
    }
    return reels;
}

// P(3 or more scatters on the grid), with or without expanding wilds (an expanded reel shows no
// scatter).
double RetriggerProbability(ReelProbabilities const& reels, bool expanding)
{
    std::array<double, kVisibleCells + 1> counts {};
    counts[0] = 1;
    for (auto const& reel : reels) {
        double const wild = expanding ? reel[static_cast<size_t>(ToIndex(CSSymbolType::SymbolWild))] : 0.0;
        double const scatter = reel[static_cast<size_t>(ToIndex(CSSymbolType::SymbolScatter))];
        double const other = 1 - wild - scatter;
        // j scatters on this reel's three rows and, when expanding, no wild among them.
        std::array<double, 4> reelCounts { other * other * other, 3 * scatter * other * other, 3 * scatter * scatter * other,
            scatter * scatter * scatter };
        // A reel with a wild counts as zero scatters, so its whole probability goes there and the
        // four entries sum to 1. With wild and scatter both at 0.1 they are 0.512 + 0.271 = 0.783,
        // 0.192, 0.024 and 0.001. Without expansion this adds 0.
        reelCounts[0] += 1 - (1 - wild) * (1 - wild) * (1 - wild);
        std::array<double, kVisibleCells + 1> next {};
        for (size_t s = 0; s < counts.size(); ++s)
            for (size_t j = 0; j < 4 && s + j < next.size(); ++j)
                next[s + j] += counts[s] * reelCounts[j];
        counts = next;
    }
    double q = 0;
    for (size_t s = kMinSpecialSymbols; s < counts.size(); ++s)
        q += counts[s];
    return q;
}

// The expected pay factor of one line. Lines share the same distribution, so this is also the
// return of a whole spin per unit of total bet, for whichever reel table is passed in.
double LineReturn(const MachineDefinition& machine, ReelProbabilities const& reels)
{
    Calculator calculator(machine, reels);
    double pay = 0;
    calculator.Walk({}, 0, 1.0, [&](RunState const& end, double p) { pay += p * calculator.Pay(end); });
    return pay;
}

} // namespace

FeatureFigures ComputeFeatureFigures(
    const MachineDefinition& machine, const MachineFeatures& features, const ExactFigures& base, double totalBet)
{
    FeatureFigures figures;
    // A machine with a reel mechanic gets the default figures back, and exact is set only past
    // this point.
    if (features.mechanic != ReelMechanic::None)
        return figures;
    figures.exact = true;
    SpecialCountTable const counts = SpecialCounts(base.reelProbabilities);
    for (size_t s = 0; s <= kVisibleCells; ++s)
        for (size_t b = 0; s + b <= kVisibleCells; ++b) {
            // Bonus is tested first, as in SpecialTriggers: 3 bonus symbols with 4 scatters go to
            // bonusLine[3] and add nothing to scatterLine.
            if (b >= kMinSpecialSymbols)
                figures.bonusLine[b] += counts[s][b];
            else if (s >= kMinSpecialSymbols)
                figures.scatterLine[s] += counts[s][b];
        }
    // In this pair and the next, index 0 is the plain game and index 1 the one with expanding
    // wilds; the lambdas and the loop over e below use the same indices.
    figures.retrigger = { RetriggerProbability(base.reelProbabilities, false), RetriggerProbability(base.reelProbabilities, true) };
    figures.lineRtp = { base.rtp, LineReturn(machine, Expanded(base.reelProbabilities)) };
    // Each spin adds retriggerSpins with probability q: F spins last F / (1 - r q) on average.
    auto const length = [&](size_t expanding, double spins) {
        // Valid while retriggerSpins x q stays below 1. With 10 retrigger spins and q = 0.02, an
        // award of 10 spins lasts 10 / 0.8 = 12.5 on average.
        return spins / (1 - features.retriggerSpins * figures.retrigger[expanding]);
    };
    // The length is proportional to the award, so spins already multiplied by their win factor can
    // go through it and come out as weighted spins.
    auto const freeGameReturn = [&](size_t expanding, double spinsTimesFactor) {
        return length(expanding, spinsTimesFactor) * figures.lineRtp[expanding];
    };

    double scatterLines = 0;
    double bonusLines = 0;
    for (size_t k = kMinSpecialSymbols; k <= kVisibleCells; ++k) {
        double const p = figures.scatterLine[k];
        double const spins = static_cast<double>(features.freeSpinsPerScatter) * static_cast<double>(k);
        scatterLines += p;
        // Weighted by the trigger probability for now and turned into an average per trigger after
        // the loop. The Rtp sums are left undivided and stay per base spin.
        figures.scatterFreeSpins += p * length(0, spins);
        figures.freeGamesRtp += p * freeGameReturn(0, spins * FreeGameFactor(features.scatterMultiplier));

        double const q = figures.bonusLine[k];
        // Skips counts that cannot occur before the bonus expectation is worked out. The scatter
        // share of this k has already been added.
        if (q <= 0)
            continue;
        bonusLines += q;
        figures.measurementCredit += q * features.measurementCredit;
        // The measurement credit above is counted even for a machine without a bonus; the
        // remaining figures need one.
        if (!features.bonus)
            continue;
        BonusExpectation const bonus = features.ExpectBonus(static_cast<int>(k));
        // Coins are divided by the total bet to match the other returns, so totalBet must not be
        // zero.
        figures.bonusCoinsRtp += q * bonus.coins / totalBet;
        for (size_t e = 0; e < 2; ++e) {
            figures.bonusFreeGamesRtp += q * freeGameReturn(e, bonus.spinsTimesMultiplier[e]);
            figures.bonusFreeSpins += q * length(e, bonus.spins[e]);
        }
        figures.truncated = std::max(figures.truncated, bonus.truncated);
    }
    // Dividing by the total trigger probability gives the mean for a spin that did trigger. A
    // feature that cannot trigger reports 0.
    figures.scatterFreeSpins = scatterLines > 0 ? figures.scatterFreeSpins / scatterLines : 0;
    figures.bonusFreeSpins = bonusLines > 0 ? figures.bonusFreeSpins / bonusLines : 0;
    figures.bonusValue = bonusLines > 0 ? (figures.bonusCoinsRtp + figures.bonusFreeGamesRtp) / bonusLines : 0;
    return figures;
}

// The list holds paying runs alone, so a type that does not pay returns 0. For a machine with
// lines, the sums over all types add up to rtp.
double ExactFigures::RtpOf(CSSymbolType type) const
{
    double sum = 0;
    for (auto const& run : runs)
        if (run.type == type)
            sum += run.probability * run.factor;
    return sum;
}

ExactFigures ComputeExactFigures(const MachineDefinition& machine)
{
    ExactFigures figures;
    figures.reelProbabilities = ReelDistributions(machine);
    SpecialTriggers(figures.reelProbabilities, figures);
    Calculator calculator(machine, figures.reelProbabilities);

    // Every line reads one cell of each reel, so one line's run distribution is every line's.
    std::array<std::array<double, kReelCount + 1>, kSymbolTypeCount> runProbability {};
    // Collects the different routes to the same final type and length into one probability.
    calculator.Walk({}, 0, 1.0, [&](RunState const& end, double p) {
        runProbability[static_cast<size_t>(ToIndex(end.type))][static_cast<size_t>(end.length)] += p;
    });
    double linePay = 0;
    double linePaySquared = 0;
    for (int t = 0; t < kSymbolTypeCount; ++t)
        for (int length = 0; length <= kReelCount; ++length) {
            double const p = runProbability[static_cast<size_t>(t)][static_cast<size_t>(length)];
            // The pay depends on type and length alone, so the alive flag passed here has no
            // effect.
            auto const factor = static_cast<float>(calculator.Pay({ static_cast<CSSymbolType>(t), length, false }));
            if (factor <= 0 || p <= 0)
                continue;
            figures.runs.push_back({ static_cast<CSSymbolType>(t), length, p, factor });
            linePay += p * factor;
            linePaySquared += p * factor * factor;
            figures.lineHitProbability += p;
        }

    auto const lines = static_cast<double>(machine.lines.size());
    // Without lines the divisions below have no meaning. The runs and the hit probability of a
    // single line are already filled in; rtp and volatility keep their defaults.
    if (machine.lines.empty())
        return figures;
    // Win per unit bet = (sum of line factors) x line bet / total bet = sum / lines.
    figures.rtp = linePay;
    // The mean square of a sum is the sum of the squares plus twice each pair's product. Two
    // independent lines that pay 10 with probability 0.1 give 2 x 10 + 2 x 1 = 22; less the
    // squared mean of 4, the variance is 18 and the volatility sqrt(18) / 2, about 2.12.
    double secondMoment = lines * linePaySquared;
    for (size_t i = 0; i < machine.lines.size(); ++i)
        for (size_t j = i + 1; j < machine.lines.size(); ++j)
            secondMoment += 2 * calculator.PairMoment(machine.lines[i], machine.lines[j]);
    double const mean = lines * linePay;
    double const variance = secondMoment - mean * mean;
    // Rounding can push a variance of zero slightly below it, so the sign is checked before the
    // root. Dividing by the number of lines converts line bets to total bets.
    figures.volatility = variance > 0 ? std::sqrt(variance) / lines : 0.0;
    return figures;
}
