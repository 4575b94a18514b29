/*
 * Prints a finished SimulationResult in two forms, without changing it. The text table is for
 * people: fractions become rounded percentages, rare events become "1 in N", and rows that don't
 * apply to the machine or run are left out. The JSON object is for programs: it keeps fractions
 * and raw counts and has the same keys for every machine. Both take their figures from the same
 * fields and methods of the result, so a new figure normally needs a line in each.
 */
#include "sim/SimulationReport.h"

#include <algorithm>
#include <iomanip>
#include <sstream>
#include <string_view>

namespace {

// Uses a separate stream so that the caller's stream keeps its own notation and precision.
std::string Fixed(double value, int digits)
{
    std::ostringstream out;
    out << std::fixed << std::setprecision(digits) << value;
    return out.str();
}

// "1 in 8103" for a share of spins; "never" for none.
std::string OneIn(uint64_t count, uint64_t spins)
{
    // Also what keeps the division below from dividing by zero.
    if (count == 0)
        return "never";
    // Both counts are converted first, as integer division would drop the decimal: 1000 spins with
    // 16 hits give "1 in 62.5".
    return "1 in " + Fixed(static_cast<double>(spins) / static_cast<double>(count), 1);
}

} // namespace

// More evaluations than paid spins is taken as the sign that wins cascaded, and decides whether
// the wording and rows about chains appear.
void PrintSimulationText(std::ostream& out, MachineDefinition const& machine, SimulationResult const& r)
{
    // In percentage points, to match the return it is set around: a return of 0.95 with a half
    // width of 0.002 prints 94.800 .. 95.200.
    double const half = r.RtpHalfWidth95() * 100;
    // Pads labels to 20 columns; a longer label would not be cut but would push its value out of
    // line.
    auto const row = [&out](std::string_view label) -> std::ostream& { return out << std::left << std::setw(20) << label; };
    // Takes an amount won, not a fraction: r.Part turns it into a share before it is scaled to
    // percent.
    auto const percent = [&r](double win) { return Fixed(r.Part(win) * 100, 3) + " %"; };
    row("machine") << machine.name << " (" << machine.controller << ")\n";
    row("spins") << r.spins << " paid (seed " << r.seed << ", " << r.threads << (r.threads == 1 ? " thread" : " threads") << ")\n";
    row("bet per spin") << Fixed(r.betPerSpin, 0) << " over " << machine.lines.size() << " lines, player level " << r.level << "\n";
    row("total bet") << Fixed(r.totalBet, 0) << "\n";
    row("total win") << Fixed(r.totalWin, 0) << "\n";
    row("return") << Fixed(r.Rtp() * 100, 3) << " % (95 % CI " << Fixed(r.Rtp() * 100 - half, 3) << " .. " << Fixed(r.Rtp() * 100 + half, 3)
                  << " %)\n";
    row("  base game") << percent(r.baseWin) << " (line wins" << (r.evaluations > r.spins ? " with their cascades" : "") << ")\n";
    row("  free games") << percent(r.scatterFreeWin) << " (won with scatters)\n";
    // The total is the sum of the two amounts in brackets, each rounded separately, so the printed
    // parts may differ from it in the last digit.
    row("  bonus") << percent(r.bonusCoins + r.bonusFreeWin) << " (coins " << percent(r.bonusCoins) << ", free games "
                   << percent(r.bonusFreeWin) << ")\n";
    // Kept apart from the bonus row, so adding up the rows above gives the return without it.
    if (r.measurementCredit > 0)
        row("measurement credit") << percent(r.measurementCredit) << " (12 x bet per bonus line in measurement mode; not in the return)\n";
    row("hit frequency") << Fixed(r.HitFrequency() * 100, 3) << " % (" << OneIn(r.hits, r.spins) << ", base-game line wins)\n";
    row("volatility") << Fixed(r.Volatility(), 3) << " (standard deviation of a paid spin's whole return per unit bet; base game "
                      << Fixed(r.BaseVolatility(), 3) << ")\n";
    row("big wins") << r.bigWins << " (" << OneIn(r.bigWins, r.spins) << "; base-game win >= " << r.bigWinMultiplier << " x bet)\n";
    row("huge wins") << r.hugeWins << " (" << OneIn(r.hugeWins, r.spins) << "; win >= " << r.hugeWinMultiplier << " x bet)\n";
    row("mega wins") << r.megaWins << " (" << OneIn(r.megaWins, r.spins) << "; win >= " << r.megaWinMultiplier << " x bet)\n";
    if (r.evaluations > r.spins)
        row("big-win windows") << r.bigWinWindows << " (" << OneIn(r.bigWinWindows, r.spins)
                               << "; the first evaluation of a chain >= " << r.bigWinMultiplier << " x bet)\n";
    // A multiple of the bet, so it isn't scaled by 100 like the shares.
    row("largest win") << Fixed(r.maxRatio, 2) << " x bet (a paid spin with all it set off)\n";
    row("five in a row") << r.fiveInRows << " (" << OneIn(r.fiveInRows, r.spins) << ")\n";
    // 1250000 evaluations over 1000000 paid spins print as 1.2500.
    if (r.evaluations > r.spins)
        row("evaluations") << Fixed(static_cast<double>(r.evaluations) / static_cast<double>(r.spins), 4) << " per paid spin\n";
    row("scatter triggers") << r.scatterTriggers << " (" << OneIn(r.scatterTriggers, r.spins) << ")\n";
    row("bonus triggers") << r.bonusTriggers << " (" << OneIn(r.bonusTriggers, r.spins) << ")\n";
    row("free games") << r.scatterFreeGames << " from scatters (" << OneIn(r.scatterFreeGames, r.spins) << ", "
                      << Fixed(r.AverageScatterFreeSpins(), 2) << " spins on average), " << r.bonusFreeGames << " from bonus games ("
                      << Fixed(r.AverageBonusFreeSpins(), 2) << " spins on average), " << r.retriggers << " spins added by scatters\n";
    // The test guards the divisions by bonusGames, and max keeps the bet divisor at 1 or more.
    // With 60000 coins from 20 games at a bet of 100, the first figure is 60000 / 20 / 100 =
    // 30.00.
    if (r.bonusGames > 0)
        row("bonus games") << r.bonusGames << " ("
                           << Fixed(r.bonusCoins / static_cast<double>(r.bonusGames) / std::max(r.betPerSpin, 1.0), 2)
                           << " x bet in coins and "
                           << Fixed((r.bonusCoins + r.bonusFreeWin) / static_cast<double>(r.bonusGames) / std::max(r.betPerSpin, 1.0), 2)
                           << " x bet in all per game)\n";
}

// Values are unrounded, and conditions of the text table don't apply: a count that is zero is
// still written.
nlohmann::json SimulationResultJson(MachineDefinition const& machine, SimulationResult const& r)
{
    // A list of pairs that start with a string becomes an object, while rtpCi95, a list of two
    // numbers, becomes an array of lower and upper bound. nlohmann::json sorts keys by name, so
    // the order here doesn't show in the output.
    return {
        { "machine", machine.name },
        { "controller", machine.controller },
        { "spins", r.spins },
        { "seed", r.seed },
        { "threads", r.threads },
        { "level", r.level },
        { "lines", machine.lines.size() },
        { "betPerSpin", r.betPerSpin },
        { "totalBet", r.totalBet },
        { "totalWin", r.totalWin },
        { "rtp", r.Rtp() },
        { "rtpCi95", { r.Rtp() - r.RtpHalfWidth95(), r.Rtp() + r.RtpHalfWidth95() } },
        { "baseRtp", r.BaseRtp() },
        { "freeGamesRtp", r.ScatterFreeRtp() },
        { "bonusRtp", r.BonusRtp() },
        { "bonusCoinsRtp", r.Part(r.bonusCoins) },
        { "bonusFreeGamesRtp", r.Part(r.bonusFreeWin) },
        { "measurementCredit", r.Part(r.measurementCredit) },
        { "hitFrequency", r.HitFrequency() },
        { "volatility", r.Volatility() },
        { "baseVolatility", r.BaseVolatility() },
        { "bigWinMultiplier", r.bigWinMultiplier },
        { "bigWins", r.bigWins },
        { "hugeWins", r.hugeWins },
        { "megaWins", r.megaWins },
        { "bigWinWindows", r.bigWinWindows },
        { "largestWinPerBet", r.maxRatio },
        { "fiveInRows", r.fiveInRows },
        { "evaluations", r.evaluations },
        { "scatterTriggers", r.scatterTriggers },
        { "bonusTriggers", r.bonusTriggers },
        { "scatterFreeGames", r.scatterFreeGames },
        { "scatterFreeSpins", r.scatterFreeSpins },
        { "bonusGames", r.bonusGames },
        { "bonusFreeGames", r.bonusFreeGames },
        { "bonusFreeSpins", r.bonusFreeSpins },
        { "retriggers", r.retriggers },
    };
}
