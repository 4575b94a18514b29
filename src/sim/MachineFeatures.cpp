#include "sim/MachineFeatures.h"

#include "bonus/CSBonusRewardData.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <vector>

namespace {

constexpr int kInitialPickFreeSpins = 5;  // a pick game that gives initial free spins
constexpr int kInitialGraveFreeSpins = 5; // every graves game
constexpr int kMaxExtraMillArrows = 3;

int Capped(int bonusSymbols) { return std::min(bonusSymbols, 5); }

// A pick game's rewards as the deal lays them out: one entry per record (plain deal) or per
// object (amount-exact deal), each worth what the counters receive.
struct PickEntry {
    double coins = 0;
    double freeSpins = 0;
    int multiplier = 0;
};

struct PickTable {
    std::vector<PickEntry> entries; // the records, or one per dealt object
    std::vector<int> amounts;       // amount-exact: objects per distinct entry
    bool exact = false;             // amount-exact deal: picks without replacement
    int objects = 0;
};

PickEntry Entry(CSBonusRewardData const& data, int level)
{
    PickEntry entry;
    switch (data.type) {
    case BonusRewardType::Coins: entry.coins = CSBonusRewardData::GetReward(data._reward, level); break;
    case BonusRewardType::FreeSpins: entry.freeSpins = data._reward; break;
    case BonusRewardType::Multiplier: entry.multiplier = static_cast<int>(std::trunc(data._reward)); break;
    case BonusRewardType::Stop: break;
    }
    return entry;
}

// The deal's layout. An amount-exact deal that names fewer objects than the panel has leaves
// the rest empty; one that names more stops dealing when the objects run out, in table order.
PickTable MakePickTable(PickBonusDefinition const& pick, int level)
{
    PickTable table;
    table.objects = pick.objects;
    bool anyAmount = false;
    for (auto const& record : pick.rewards)
        anyAmount = anyAmount || (record.data && record.amount > 0);
    table.exact = pick.deal == CSSwitch::On && anyAmount;
    if (!table.exact) {
        for (auto const& record : pick.rewards)
            table.entries.push_back(record.data ? Entry(*record.data, level) : PickEntry {});
        return table;
    }
    int left = pick.objects;
    for (auto const& record : pick.rewards) {
        int const amount = std::min(std::max(record.amount, 0), left);
        if (amount == 0 || !record.data)
            continue;
        table.entries.push_back(Entry(*record.data, level));
        table.amounts.push_back(amount);
        left -= amount;
    }
    if (left > 0) {
        table.entries.push_back({});
        table.amounts.push_back(left);
    }
    return table;
}

BonusAward PickAward(double coins, double freeSpins, int multiplier)
{
    // The result window keeps its own multiplier of 2 unless the game won one of at least 1.
    return { coins, static_cast<int>(freeSpins), multiplier >= 1 ? multiplier : 2, false };
}

double Choose(int n, int k)
{
    if (k < 0 || k > n)
        return 0;
    double result = 1;
    for (int i = 1; i <= k; ++i)
        result = result * static_cast<double>(n - k + i) / static_cast<double>(i);
    return result;
}

void AddOutcome(BonusExpectation& out, double probability, BonusAward const& award)
{
    size_t const e = award.expandWild ? 1 : 0;
    out.coins += probability * award.coins;
    out.probability[e] += probability;
    out.spins[e] += probability * award.freeSpins;
    out.spinsTimesMultiplier[e] += probability * award.freeSpins * FreeGameFactor(award.multiplier);
}

// Every way of taking `picks` entries (counts[i] of entry i) with its probability: a
// multivariate hypergeometric draw for the amount-exact deal, a multinomial one for the plain.
void EnumeratePicks(PickTable const& table, int picks, bool initialSpins, BonusExpectation& out)
{
    size_t const n = table.entries.size();
    if (n == 0) {
        AddOutcome(out, 1.0, PickAward(0, initialSpins ? kInitialPickFreeSpins : 0, 0));
        return;
    }
    double const total = table.exact ? Choose(table.objects, picks) : std::pow(static_cast<double>(n), picks);
    auto visit = [&](auto&& self, size_t index, int left, double ways, PickEntry sum) -> void {
        if (index == n) {
            if (left == 0 && ways > 0)
                AddOutcome(out, ways / total, PickAward(sum.coins, sum.freeSpins, sum.multiplier));
            return;
        }
        for (int k = 0; k <= left; ++k) {
            double const w = table.exact ? Choose(table.amounts[index], k) : Choose(left, k);
            if (w == 0)
                break;
            PickEntry next = sum;
            next.coins += k * table.entries[index].coins;
            next.freeSpins += k * table.entries[index].freeSpins;
            next.multiplier += k * table.entries[index].multiplier;
            self(self, index + 1, left - k, ways * w, next);
        }
    };
    visit(visit, 0, picks, 1.0, PickEntry { 0, initialSpins ? static_cast<double>(kInitialPickFreeSpins) : 0.0, 0 });
}

// --- the graves ---

struct GraveEffect {
    double coins = 0;
    int freeSpins = 0;
    int multiplier = 0;
};

GraveEffect EffectOf(CSZLBGRewardTypes type)
{
    switch (type) {
    case CSZLBGRewardTypes::Coins_500: return { 500, 0, 0 };
    case CSZLBGRewardTypes::Coins_1000: return { 1000, 0, 0 };
    case CSZLBGRewardTypes::Coins_2000: return { 2000, 0, 0 };
    case CSZLBGRewardTypes::FreeSpins_3: return { 0, 3, 0 };
    case CSZLBGRewardTypes::FreeSpins_5: return { 0, 5, 0 };
    case CSZLBGRewardTypes::FreeSpins_8: return { 0, 8, 0 };
    case CSZLBGRewardTypes::Multiplier_1: return { 0, 0, 1 };
    case CSZLBGRewardTypes::Multiplier_2: return { 0, 0, 2 };
    }
    return {};
}

// P(one open holds each reward type): a hand uniformly, then one of its rewards uniformly.
std::array<double, kCSZLBGRewardTypeCount> GraveOdds(GravesBonusDefinition const& graves)
{
    std::array<double, kCSZLBGRewardTypeCount> odds {};
    for (auto const& hand : graves.hands)
        for (auto const type : hand.rewards)
            odds[static_cast<size_t>(type)] += 1.0 / static_cast<double>(graves.hands.size()) / static_cast<double>(hand.rewards.size());
    return odds;
}

BonusAward GravesAward(GraveEffect const& sum) { return { sum.coins, kInitialGraveFreeSpins + sum.freeSpins, sum.multiplier + 1, false }; }

// --- the mill ---

struct MillTurn {
    double coins = 0;
    int freeSpins = 0;
    int multiplier = 0;
    int extraTurns = 0;
    int extraArrows = 0;
    bool expandWild = false;
};

int MillArrowCap(MillBonusDefinition const& mill) { return std::min(kMaxExtraMillArrows, mill.arrows - 1); }

// One stop at segment idx with `extra` extra arrows shown: the segments under the arrows
// (three apart), an extra arrow won here counting in the same stop.
MillTurn TurnAt(MillBonusDefinition const& mill, int idx, int extra)
{
    MillTurn turn;
    int const segments = static_cast<int>(mill.segments.size());
    int n = std::min(1 + extra, mill.arrows);
    int arrows = extra;
    for (int i = 0; i < n; ++i) {
        auto const type = mill.segments[static_cast<size_t>((idx + 3 * i) % segments)];
        switch (type) {
        case CSLFBGRewardTypes::Coins_500: turn.coins += 500; break;
        case CSLFBGRewardTypes::Coins_1000: turn.coins += 1000; break;
        case CSLFBGRewardTypes::Coins_2000: turn.coins += 2000; break;
        case CSLFBGRewardTypes::Coins_3000: turn.coins += 3000; break;
        case CSLFBGRewardTypes::FreeSpins_2: turn.freeSpins += 2; break;
        case CSLFBGRewardTypes::FreeSpins_5: turn.freeSpins += 5; break;
        case CSLFBGRewardTypes::FreeSpins_10: turn.freeSpins += 10; break;
        case CSLFBGRewardTypes::Multiplier_1: turn.multiplier += 1; break;
        case CSLFBGRewardTypes::Multiplier_2: turn.multiplier += 2; break;
        case CSLFBGRewardTypes::MillSpins_1: turn.extraTurns += 1; break;
        case CSLFBGRewardTypes::MillArrow_1:
            n = std::min(n + 1, mill.arrows);
            arrows = std::min(arrows + 1, MillArrowCap(mill));
            break;
        case CSLFBGRewardTypes::ExpandWild: turn.expandWild = true; break;
        }
    }
    turn.extraArrows = arrows - extra;
    return turn;
}

// Moments of what the remaining turns add, by whether the free games end with expanding wilds:
// P, E[dF], E[dM], E[dF dM] and E[dCoins] on each side.
struct MillMoments {
    std::array<double, 2> p {}, f {}, m {}, fm {};
    double coins = 0;
};

// The mill's expectation by recursion over (turns played, turns left, extra arrows, wild won):
// each turn stops on one of the segments with equal chance. Extra turns can chain without end,
// so games longer than kMaxTurns turns are left out; their probability is 1 - sum of p.
class MillExpectation {
public:
    explicit MillExpectation(MillBonusDefinition const& mill)
        : _mill(mill)
    {
    }

    MillMoments From(int played, int turns, int extra, bool expand)
    {
        MillMoments out;
        if (turns <= 0) {
            out.p[expand ? 1 : 0] = 1;
            return out;
        }
        if (played >= kMaxTurns)
            return out;
        auto const key = std::make_tuple(played, turns, extra, expand);
        if (auto it = _memo.find(key); it != _memo.end())
            return it->second;
        int const segments = static_cast<int>(_mill.segments.size());
        double const share = 1.0 / segments;
        for (int idx = 0; idx < segments; ++idx) {
            MillTurn const turn = TurnAt(_mill, idx, extra);
            MillMoments const next = From(played + 1, turns - 1 + turn.extraTurns, extra + turn.extraArrows, expand || turn.expandWild);
            double const f = turn.freeSpins;
            double const m = turn.multiplier;
            for (size_t e = 0; e < 2; ++e) {
                out.p[e] += share * next.p[e];
                out.f[e] += share * (f * next.p[e] + next.f[e]);
                out.m[e] += share * (m * next.p[e] + next.m[e]);
                out.fm[e] += share * (f * m * next.p[e] + f * next.m[e] + m * next.f[e] + next.fm[e]);
            }
            out.coins += share * (turn.coins * (next.p[0] + next.p[1]) + next.coins);
        }
        _memo.emplace(key, out);
        return out;
    }

private:
    static constexpr int kMaxTurns = 80;
    MillBonusDefinition const& _mill;
    std::map<std::tuple<int, int, int, bool>, MillMoments> _memo;
};

} // namespace

std::optional<BonusGameKind> BonusGameOfController(std::string_view controller)
{
    if (controller == "EgyptTestReel" || controller == "CSPirateReels" || controller == "CSSpaceReels" || controller == "CSGreeceReels")
        return BonusGameKind::Pick;
    if (controller == "CSLFReels" || controller == "CSRomeReels")
        return BonusGameKind::Mill;
    if (controller == "CSZLReel")
        return BonusGameKind::Graves;
    if (controller == "CSCSReels")
        return BonusGameKind::SevensAward;
    return std::nullopt;
}

ReelMechanic MechanicOfController(std::string_view controller)
{
    if (controller == "CSPirateReels")
        return ReelMechanic::Shift;
    if (controller == "CSSpaceReels")
        return ReelMechanic::Avalanche;
    return ReelMechanic::None;
}

engine::Result<MachineFeatures> MachineFeatures::For(const MachineDefinition& machine, int level)
{
    MachineFeatures features;
    features.mechanic = MechanicOfController(machine.controller);
    features.level = level;
    auto const opens = BonusGameOfController(machine.controller);
    auto loaded = LoadBonusDefinition(machine);
    if (loaded.IsError())
        return loaded.GetError();
    auto bonus = std::move(loaded).Value();
    if (opens && bonus && bonus->game != *opens)
        return engine::Error::Make(machine.file.string() + ": bonus.game: the controller " + machine.controller + " opens a " +
            std::string(BonusGameKindName(*opens)) + " game, not a " + std::string(BonusGameKindName(bonus->game)) + " game");
    // A themed controller opens its own kind of game; the plain one opens whatever its
    // definition describes (the screen gives it an entry to the game's start window). Without
    // a "bonus" object there is no game to open.
    if (opens || machine.controller == "CSReels")
        features.bonus = std::move(bonus);
    return features;
}

BonusAward MachineFeatures::PlayBonus(int bonusSymbols, engine::Random& random) const
{
    if (!bonus || bonusSymbols < 3)
        return { 0, 0, 2, false };
    int const n = Capped(bonusSymbols);
    switch (bonus->game) {
    case BonusGameKind::Pick: {
        PickTable const table = MakePickTable(bonus->pick, level);
        double coins = 0;
        double freeSpins = bonus->pick.giveInitialFreeSpins ? kInitialPickFreeSpins : 0;
        int multiplier = 0;
        if (table.entries.empty())
            return PickAward(coins, freeSpins, multiplier);
        if (table.exact) {
            // The player opens n of the dealt objects: n draws without replacement.
            std::vector<int> left = table.amounts;
            int objects = table.objects;
            for (int pick = 0; pick < n && objects > 0; ++pick) {
                int r = random.Range(0, objects);
                size_t i = 0;
                while (r >= left[i])
                    r -= left[i++];
                --left[i];
                --objects;
                coins += table.entries[i].coins;
                freeSpins += table.entries[i].freeSpins;
                multiplier += table.entries[i].multiplier;
            }
        } else {
            for (int pick = 0; pick < n; ++pick) {
                auto const& entry = table.entries[static_cast<size_t>(random.Range(0, static_cast<int>(table.entries.size())))];
                coins += entry.coins;
                freeSpins += entry.freeSpins;
                multiplier += entry.multiplier;
            }
        }
        return PickAward(coins, freeSpins, multiplier);
    }
    case BonusGameKind::Mill: {
        auto const& mill = bonus->mill;
        auto const settings = BonusDefinition::MillSettingsFor(n);
        BonusAward award { 0, settings.freeSpins, 1, false };
        int turns = settings.spins;
        int extra = 0;
        int const segments = static_cast<int>(mill.segments.size());
        while (turns > 0 && segments > 0) {
            --turns;
            MillTurn const turn = TurnAt(mill, random.Range(0, segments), extra);
            award.coins += turn.coins;
            award.freeSpins += turn.freeSpins;
            award.multiplier += turn.multiplier;
            award.expandWild = award.expandWild || turn.expandWild;
            turns += turn.extraTurns;
            extra += turn.extraArrows;
        }
        return award;
    }
    case BonusGameKind::Graves: {
        auto const& graves = bonus->graves;
        GraveEffect sum;
        int const opens = BonusDefinition::GraveCountFor(bonusSymbols);
        for (int i = 0; i < opens && !graves.hands.empty(); ++i) {
            auto const& hand = graves.hands[static_cast<size_t>(random.Range(0, static_cast<int>(graves.hands.size())))];
            if (hand.rewards.empty())
                continue;
            GraveEffect const effect = EffectOf(hand.rewards[static_cast<size_t>(random.Range(0, static_cast<int>(hand.rewards.size())))]);
            sum.coins += effect.coins;
            sum.freeSpins += effect.freeSpins;
            sum.multiplier += effect.multiplier;
        }
        return GravesAward(sum);
    }
    case BonusGameKind::SevensAward: {
        auto const award = bonus->sevens.ForBonusSymbols(n);
        return { award.coins, award.freeSpins, award.multiplier, false };
    }
    }
    return {};
}

BonusExpectation MachineFeatures::ExpectBonus(int bonusSymbols) const
{
    BonusExpectation out;
    if (!bonus || bonusSymbols < 3) {
        out.probability[0] = 1;
        return out;
    }
    int const n = Capped(bonusSymbols);
    switch (bonus->game) {
    case BonusGameKind::Pick: EnumeratePicks(MakePickTable(bonus->pick, level), n, bonus->pick.giveInitialFreeSpins, out); break;
    case BonusGameKind::Mill: {
        auto const settings = BonusDefinition::MillSettingsFor(n);
        MillExpectation mill(bonus->mill);
        MillMoments const moments = mill.From(0, settings.spins, 0, false);
        double const f0 = settings.freeSpins;
        double const m0 = 1;
        out.coins = moments.coins;
        for (size_t e = 0; e < 2; ++e) {
            // Every mill game ends with a multiplier of at least 1, so the factor is the multiplier.
            out.probability[e] = moments.p[e];
            out.spins[e] = f0 * moments.p[e] + moments.f[e];
            out.spinsTimesMultiplier[e] = f0 * m0 * moments.p[e] + f0 * moments.m[e] + m0 * moments.f[e] + moments.fm[e];
        }
        out.truncated = std::max(0.0, 1.0 - moments.p[0] - moments.p[1]);
        break;
    }
    case BonusGameKind::Graves: {
        auto const odds = GraveOdds(bonus->graves);
        int const opens = BonusDefinition::GraveCountFor(bonusSymbols);
        // Every multiset of rewards over the opens, with its multinomial probability.
        std::array<int, kCSZLBGRewardTypeCount> counts {};
        auto visit = [&](auto&& self, size_t type, int left, double probability, double ways) -> void {
            if (type + 1 == kCSZLBGRewardTypeCount) {
                counts[type] = left;
                double p = probability * std::pow(odds[type], left) * ways;
                if (p <= 0)
                    return;
                GraveEffect sum;
                for (size_t t = 0; t < counts.size(); ++t) {
                    GraveEffect const effect = EffectOf(static_cast<CSZLBGRewardTypes>(t));
                    sum.coins += counts[t] * effect.coins;
                    sum.freeSpins += counts[t] * effect.freeSpins;
                    sum.multiplier += counts[t] * effect.multiplier;
                }
                AddOutcome(out, p, GravesAward(sum));
                return;
            }
            for (int k = 0; k <= left; ++k) {
                counts[type] = k;
                self(self, type + 1, left - k, probability * std::pow(odds[type], k), ways * Choose(left, k));
            }
        };
        visit(visit, 0, opens, 1.0, 1.0);
        break;
    }
    case BonusGameKind::SevensAward: {
        auto const award = bonus->sevens.ForBonusSymbols(n);
        AddOutcome(out, 1.0, { award.coins, award.freeSpins, award.multiplier, false });
        break;
    }
    }
    return out;
}
