#include "slots/sim/SimulationReport.h"

#include <iomanip>
#include <sstream>
#include <string_view>

namespace {

std::string Fixed(double value, int digits)
{
    std::ostringstream out;
    out << std::fixed << std::setprecision(digits) << value;
    return out.str();
}

// "1 in 8103" for a share of spins; "never" for none.
std::string OneIn(uint64_t count, uint64_t spins)
{
    if (count == 0)
        return "never";
    return "1 in " + Fixed(static_cast<double>(spins) / static_cast<double>(count), 1);
}

} // namespace

void PrintSimulationText(std::ostream& out, MachineDefinition const& machine, SimulationResult const& r)
{
    double const rtp = r.Rtp() * 100;
    double const half = r.RtpHalfWidth95() * 100;
    auto const row = [&out](std::string_view label) -> std::ostream& { return out << std::left << std::setw(18) << label; };
    row("machine") << machine.name << "\n";
    row("spins") << r.spins << " (seed " << r.seed << ", " << r.threads << (r.threads == 1 ? " thread" : " threads") << ")\n";
    row("bet per spin") << Fixed(r.betPerSpin, 0) << " over " << machine.lines.size() << " lines\n";
    row("total bet") << Fixed(r.totalBet, 0) << "\n";
    row("total win") << Fixed(r.totalWin, 0) << "\n";
    row("return") << Fixed(rtp, 3) << " % (95 % CI " << Fixed(rtp - half, 3) << " .. " << Fixed(rtp + half, 3) << " %)\n";
    row("hit frequency") << Fixed(r.HitFrequency() * 100, 3) << " % (" << OneIn(r.hits, r.spins) << ")\n";
    row("volatility") << Fixed(r.Volatility(), 3) << " (standard deviation of win per unit bet)\n";
    row("big wins") << r.bigWins << " (" << OneIn(r.bigWins, r.spins) << "; win >= " << r.bigWinMultiplier << " x bet)\n";
    row("huge wins") << r.hugeWins << " (" << OneIn(r.hugeWins, r.spins) << "; win >= " << r.hugeWinMultiplier << " x bet)\n";
    row("mega wins") << r.megaWins << " (" << OneIn(r.megaWins, r.spins) << "; win >= " << r.megaWinMultiplier << " x bet)\n";
    row("largest win") << Fixed(r.maxRatio, 2) << " x bet\n";
    row("five in a row") << r.fiveInRows << " (" << OneIn(r.fiveInRows, r.spins) << ")\n";
    row("scatter triggers") << r.scatterTriggers << " (" << OneIn(r.scatterTriggers, r.spins) << ")\n";
    row("bonus triggers") << r.bonusTriggers << " (" << OneIn(r.bonusTriggers, r.spins) << ")\n";
}

nlohmann::json SimulationResultJson(MachineDefinition const& machine, SimulationResult const& r)
{
    return {
        { "machine", machine.name },
        { "spins", r.spins },
        { "seed", r.seed },
        { "threads", r.threads },
        { "lines", machine.lines.size() },
        { "betPerSpin", r.betPerSpin },
        { "totalBet", r.totalBet },
        { "totalWin", r.totalWin },
        { "rtp", r.Rtp() },
        { "rtpCi95", { r.Rtp() - r.RtpHalfWidth95(), r.Rtp() + r.RtpHalfWidth95() } },
        { "hitFrequency", r.HitFrequency() },
        { "volatility", r.Volatility() },
        { "bigWinMultiplier", r.bigWinMultiplier },
        { "bigWins", r.bigWins },
        { "hugeWins", r.hugeWins },
        { "megaWins", r.megaWins },
        { "largestWinPerBet", r.maxRatio },
        { "fiveInRows", r.fiveInRows },
        { "scatterTriggers", r.scatterTriggers },
        { "bonusTriggers", r.bonusTriggers },
    };
}
