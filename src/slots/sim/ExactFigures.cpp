#include "slots/sim/ExactFigures.h"

#include "slots/engine/PaylineRun.h"

#include <cmath>

namespace {

using ReelProbabilities = std::array<std::array<double, kSymbolTypeCount>, kReelCount>;

// The state of one line's run after some reels.
struct RunState {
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

class Calculator {
public:
    Calculator(const MachineDefinition& machine, ReelProbabilities const& reels)
        : _reels(reels), _evaluator(machine.MakeEvaluator()) { }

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
            RunStep const step = NextRunStep(state.type, static_cast<CSSymbolType>(t), state.length == 0);
            if (step.accepted)
                out[static_cast<size_t>(count++)] = { { step.runType, state.length + 1, true }, q };
            else
                ended += q;
        }
        if (ended > 0)
            out[static_cast<size_t>(count++)] = { { state.type, state.length, false }, ended };
        return count;
    }

    // Calls emit(final state, probability) for every way a line's run can end.
    template<typename Emit>
    void Walk(RunState const& state, int column, double probability, Emit const& emit) const
    {
        if (!state.alive || column == kReelCount) {
            emit(state, probability);
            return;
        }
        std::array<Branch, kSymbolTypeCount + 1> branches;
        int const count = Branches(state, column, branches);
        for (int i = 0; i < count; ++i)
            Walk(branches[static_cast<size_t>(i)].state, column + 1, probability * branches[static_cast<size_t>(i)].probability, emit);
    }

    // E[pay of the line's final run | its state before `column`].
    double ExpectedPay(RunState const& state, int column) const
    {
        double sum = 0;
        Walk(state, column, 1.0, [&](RunState const& end, double p) { sum += p * Pay(end); });
        return sum;
    }

    // E[pay(a) x pay(b)] for two lines; they share the cell of a reel where their rows agree.
    double PairMoment(CSLine const& a, CSLine const& b) const { return Pair(a, b, {}, {}, 0, 1.0); }

private:
    double Pair(CSLine const& a, CSLine const& b, RunState sa, RunState sb, int column, double probability) const
    {
        if (column == kReelCount || (!sa.alive && !sb.alive))
            return probability * Pay(sa) * Pay(sb);
        if (!sa.alive)
            return probability * Pay(sa) * ExpectedPay(sb, column);
        if (!sb.alive)
            return probability * Pay(sb) * ExpectedPay(sa, column);

        double sum = 0;
        if (a[column].row == b[column].row) {
            // One draw feeds both runs.
            auto const& probabilities = _reels[static_cast<size_t>(column)];
            for (int t = 0; t < kSymbolTypeCount; ++t) {
                double const q = probabilities[static_cast<size_t>(t)];
                if (q <= 0)
                    continue;
                auto const symbol = static_cast<CSSymbolType>(t);
                sum += Pair(a, b, Feed(sa, symbol), Feed(sb, symbol), column + 1, probability * q);
            }
            return sum;
        }
        std::array<Branch, kSymbolTypeCount + 1> ba;
        std::array<Branch, kSymbolTypeCount + 1> bb;
        int const na = Branches(sa, column, ba);
        int const nb = Branches(sb, column, bb);
        for (int i = 0; i < na; ++i)
            for (int j = 0; j < nb; ++j)
                sum += Pair(a, b, ba[static_cast<size_t>(i)].state, bb[static_cast<size_t>(j)].state, column + 1,
                    probability * ba[static_cast<size_t>(i)].probability * bb[static_cast<size_t>(j)].probability);
        return sum;
    }

    static RunState Feed(RunState const& state, CSSymbolType symbol)
    {
        RunStep const step = NextRunStep(state.type, symbol, state.length == 0);
        if (!step.accepted)
            return { state.type, state.length, false };
        return { step.runType, state.length + 1, true };
    }

    ReelProbabilities const& _reels;
    SpinEvaluator _evaluator;
};

ReelProbabilities ReelDistributions(const MachineDefinition& machine)
{
    ReelProbabilities reels {};
    for (int column = 0; column < kReelCount; ++column) {
        CSReelRandom const random = machine.ReelRandom(column);
        auto& probabilities = reels[static_cast<size_t>(column)];
        if (random.TotalChance() <= 0)
            continue;
        // The walk passes over SymbolNone entries, so their share goes to the next entry.
        double pending = 0;
        for (auto const& entry : random.Symbols()) {
            pending += entry.percent;
            if (entry.type == CSSymbolType::SymbolNone)
                continue;
            probabilities[static_cast<size_t>(ToIndex(entry.type))] += pending / random.TotalChance();
            pending = 0;
        }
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
                    next[std::min<size_t>(s + 1, 3)][b] += p * scatter;
                    next[s][std::min<size_t>(b + 1, 3)] += p * bonus;
                    next[s][b] += p * (1 - scatter - bonus);
                }
            states = next;
        }
    }
    for (size_t s = 0; s < 4; ++s)
        figures.bonusTriggerProbability += states[s][3];
    for (size_t b = 0; b < 3; ++b)
        figures.scatterTriggerProbability += states[3][b];
}

} // namespace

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
    Calculator const calculator(machine, figures.reelProbabilities);

    // Every line reads one cell of each reel, so one line's run distribution is every line's.
    std::array<std::array<double, kReelCount + 1>, kSymbolTypeCount> runProbability {};
    calculator.Walk({}, 0, 1.0, [&](RunState const& end, double p) {
        runProbability[static_cast<size_t>(ToIndex(end.type))][static_cast<size_t>(end.length)] += p;
    });
    double linePay = 0;
    double linePaySquared = 0;
    for (int t = 0; t < kSymbolTypeCount; ++t)
        for (int length = 0; length <= kReelCount; ++length) {
            double const p = runProbability[static_cast<size_t>(t)][static_cast<size_t>(length)];
            auto const factor = static_cast<float>(calculator.Pay({ static_cast<CSSymbolType>(t), length, false }));
            if (factor <= 0 || p <= 0)
                continue;
            figures.runs.push_back({ static_cast<CSSymbolType>(t), length, p, factor });
            linePay += p * factor;
            linePaySquared += p * factor * factor;
            figures.lineHitProbability += p;
        }

    auto const lines = static_cast<double>(machine.lines.size());
    if (machine.lines.empty())
        return figures;
    // Win per unit bet = (sum of line factors) x line bet / total bet = sum / lines.
    figures.rtp = linePay;
    double secondMoment = lines * linePaySquared;
    for (size_t i = 0; i < machine.lines.size(); ++i)
        for (size_t j = i + 1; j < machine.lines.size(); ++j)
            secondMoment += 2 * calculator.PairMoment(machine.lines[i], machine.lines[j]);
    double const mean = lines * linePay;
    double const variance = secondMoment - mean * mean;
    figures.volatility = variance > 0 ? std::sqrt(variance) / lines : 0.0;
    return figures;
}
