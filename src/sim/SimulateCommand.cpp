/*
 * Turns the words of a simulate command line into printed figures of one slot machine. Parse fills
 * a SimulateOptions or returns the first complaint, then RunSimulateCommand settles the data
 * directory, checks that the machine's file exists and loads machine and palette. From there
 * control takes one of two paths: with --exact the figures are computed and printed by PrintExact,
 * otherwise SimulateMath plays the spins and the report functions of SimulationReport.h print
 * them. Errors, progress and timing stay on err, so that out carries the figures alone and can be
 * piped as JSON.
 */
#include "sim/SimulateCommand.h"

#include "engine/ui/TextPresets.h"
#include "slots/machines/MachineLoader.h"
#include "sim/ExactFigures.h"
#include "sim/MathSimulator.h"
#include "sim/SimulationReport.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <optional>
#include <sstream>

#ifndef SLOTS_SOURCE_DATA_DIR
// Without a definition from the build, the fallback is relative and therefore depends on the
// directory the program is started in.
#    define SLOTS_SOURCE_DATA_DIR "data"
#endif

namespace {

// Zero bet, zero level and an empty dataDir mean "not given". Parse refuses 0 for --bet and
// --level, so a typed value can't be mistaken for an absent one.
struct SimulateOptions {
    std::string machine;
    uint64_t spins = 1'000'000;
    uint64_t seed = 1;
    int threads = 1;
    double bet = 0;
    int level = 0;
    std::filesystem::path dataDir;
    bool json = false;
    bool exact = false;
};

// The usage text and the file's other limits are written by hand: a new bound here has to be
// copied to the "1..256" in SimulateUsageText.
constexpr int kMaxThreads = 256;

std::filesystem::path DefaultDataDirectory()
{
    // A variable that is set but empty counts as unset. The null test must stay in front of *env.
    if (char const* env = std::getenv("SLOTS_DATA_DIR"); env && *env)
        return env;
    return SLOTS_SOURCE_DATA_DIR;
}

// Accepts text only when the number fills all of it: no spaces, no leading plus, and no minus for
// an unsigned T. A value too large for T comes back as an error from from_chars rather than
// wrapped.
template<typename T>
std::optional<T> ParseWhole(std::string const& text)
{
    T value {};
    auto const [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // "12x" parses as 12 with end left on the x, so the second test is what refuses it; "1e6"
    // fails the same way at the e.
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Unlike ParseWhole this takes fractions and exponents: "2.5" and "1e3" are both good bets.
std::optional<double> ParsePositive(std::string const& text)
{
    char* end = nullptr;
    double const value = std::strtod(text.c_str(), &end);
    // Written as !(value > 0) because a NaN fails every comparison and would slip through value <=
    // 0. The upper bound also turns away infinity, which strtod reads from "inf".
    if (text.empty() || end != text.c_str() + text.size() || !(value > 0) || value > 1e15)
        return std::nullopt;
    return value;
}

// Fills options or returns the message for a bad command line.
std::optional<std::string> Parse(std::vector<std::string> const& args, SimulateOptions& options)
{
    for (size_t i = 0; i < args.size(); ++i) {
        std::string const& arg = args[i];
        // Advances the loop's own i, so the word taken as a value isn't read again as an option.
        // Whatever follows is taken, even another option: "--machine --json" asks for a machine
        // called "--json".
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= args.size())
                return std::nullopt;
            return args[++i];
        };
        if (arg == "--json") {
            options.json = true;
        } else if (arg == "--exact") {
            options.exact = true;
        } else if (arg == "--machine" || arg == "--spins" || arg == "--seed" || arg == "--threads" || arg == "--bet" || arg == "--level" ||
            arg == "--data") {
            // Fetched once for all options with a value; calling value() again in a branch below
            // would swallow the next option. When an option is repeated, the last one wins.
            auto const text = value();
            if (!text)
                return "option " + arg + " needs a value";
            if (arg == "--machine") {
                options.machine = *text;
            } else if (arg == "--data") {
                options.dataDir = *text;
            } else if (arg == "--spins") {
                auto const spins = ParseWhole<uint64_t>(*text);
                if (!spins || *spins == 0)
                    return "--spins needs a positive whole number, not '" + *text + "'";
                options.spins = *spins;
            } else if (arg == "--seed") {
                // Zero is a valid seed, so only the parse itself is tested here, unlike --spins.
                auto const seed = ParseWhole<uint64_t>(*text);
                if (!seed)
                    return "--seed needs a whole number, not '" + *text + "'";
                options.seed = *seed;
            } else if (arg == "--threads") {
                auto const threads = ParseWhole<int>(*text);
                if (!threads || *threads < 1 || *threads > kMaxThreads)
                    return "--threads needs a whole number in 1.." + std::to_string(kMaxThreads) + ", not '" + *text + "'";
                options.threads = *threads;
            } else if (arg == "--level") {
                auto const level = ParseWhole<int>(*text);
                if (!level || *level < 1 || *level > 1000)
                    return "--level needs a whole number in 1..1000, not '" + *text + "'";
                options.level = *level;
            } else {
                // Only --bet gets here, because the outer condition lists the names. A new option
                // added to that list needs its own branch above, or its text would be parsed as a
                // bet.
                auto const bet = ParsePositive(*text);
                if (!bet)
                    return "--bet needs a positive number, not '" + *text + "'";
                options.bet = *bet;
            }
        } else {
            return "unknown option '" + arg + "'";
        }
    }
    // Tested after the loop since options come in any order. An empty name given with --machine
    // ends here too.
    if (options.machine.empty())
        return "--machine NAME is required";
    return std::nullopt;
}

// Formats in a stream of its own, so the fixed notation and precision don't stick to the stream
// the caller prints to.
std::string Fixed(double value, int digits)
{
    std::ostringstream out;
    out << std::fixed << std::setprecision(digits) << value;
    return out.str();
}

// "1 in 146.0" for a probability; "never" for none.
std::string OneIn(double probability) { return probability > 0 ? "1 in " + Fixed(1.0 / probability, 1) : "never"; }

// Readers must look at "exact" first: when it is false, it is the only key. The returns are
// fractions here, not percentages.
nlohmann::json FeatureJson(FeatureFigures const& f, double baseRtp)
{
    if (!f.exact)
        return { { "exact", false } };
    return {
        { "exact", true },
        { "rtp", f.Rtp(baseRtp) },
        { "freeGamesRtp", f.freeGamesRtp },
        { "bonusCoinsRtp", f.bonusCoinsRtp },
        { "bonusFreeGamesRtp", f.bonusFreeGamesRtp },
        { "measurementCredit", f.measurementCredit },
        { "retrigger", f.retrigger },
        { "lineRtp", f.lineRtp },
        { "scatterFreeSpins", f.scatterFreeSpins },
        { "bonusFreeSpins", f.bonusFreeSpins },
        { "bonusValue", f.bonusValue },
    };
}

// Prints the feature part of the exact text report. baseRtp is the line return that f.Rtp combines
// with the features' own figures; fractions are multiplied by 100 on the way out, so 0.0525 shows
// as 5.2500 %.
void PrintFeatures(std::ostream& out, FeatureFigures const& f, double baseRtp, int level, double bet)
{
    // Returns the stream so the value can be chained after the label. setw holds for the label
    // alone, while left stays in force.
    auto const row = [&out](std::string_view label) -> std::ostream& { return out << std::left << std::setw(18) << label; };
    out << "\nwith free games and the bonus game (bet " << Fixed(bet, 0) << ", player level " << level << ")\n";
    // Nothing below may be printed in this case, as the figures don't describe a machine whose
    // wins cascade.
    if (!f.exact) {
        out << "the machine's wins cascade: simulate it for the whole return\n";
        return;
    }
    row("return") << Fixed(f.Rtp(baseRtp) * 100, 4) << " %\n";
    row("  base game") << Fixed(baseRtp * 100, 4) << " %\n";
    row("  free games") << Fixed(f.freeGamesRtp * 100, 4) << " % (" << Fixed(f.scatterFreeSpins, 3) << " spins on average)\n";
    row("  bonus") << Fixed((f.bonusCoinsRtp + f.bonusFreeGamesRtp) * 100, 4) << " % (coins " << Fixed(f.bonusCoinsRtp * 100, 4)
                   << " %, free games " << Fixed(f.bonusFreeGamesRtp * 100, 4) << " %, " << Fixed(f.bonusFreeSpins, 3)
                   << " spins on average, " << Fixed(f.bonusValue, 3) << " x bet per game)\n";
    row("measurement") << Fixed(f.measurementCredit * 100, 4) << " % (12 x bet per bonus line in measurement mode; not in the return)\n";
    // Index 0 holds the figure for plain free spins, index 1 the one with expanding wilds.
    row("free spins") << "retrigger " << Fixed(f.retrigger[0] * 100, 4) << " % (" << Fixed(f.retrigger[1] * 100, 4)
                      << " % with expanding wilds), line return " << Fixed(f.lineRtp[0] * 100, 4) << " % (" << Fixed(f.lineRtp[1] * 100, 4)
                      << " %)\n";
    // Remainders up to 1e-12 count as nothing. The value is printed as it is, not as a percentage.
    if (f.truncated > 1e-12)
        row("left out") << f.truncated << " (mill games of more than 80 turns)\n";
}

// Prints either one JSON object or the text tables, never both. The features are passed in
// ready-made, and must come from the same figures, level and bet as the other arguments for the
// report to agree with itself.
void PrintExact(std::ostream& out, MachineDefinition const& machine, ExactFigures const& figures, FeatureFigures const& features, int level,
    double bet, bool json)
{
    if (json) {
        nlohmann::json runs = nlohmann::json::array();
        // Each run becomes an object because every inner pair starts with a string; nlohmann::json
        // would make an array of the list otherwise.
        for (auto const& run : figures.runs)
            runs.push_back({ { "type", SymbolTypeName(run.type) }, { "length", run.length }, { "probability", run.probability },
                { "factor", run.factor } });
        out << nlohmann::json {
            { "machine", machine.name },
            { "lines", machine.lines.size() },
            { "rtp", figures.rtp },
            { "volatility", figures.volatility },
            { "lineHitProbability", figures.lineHitProbability },
            { "scatterTriggerProbability", figures.scatterTriggerProbability },
            { "bonusTriggerProbability", figures.bonusTriggerProbability },
            { "runs", runs },
            { "level", level },
            { "bet", bet },
            { "features", FeatureJson(features, figures.rtp) },
        }.dump(2) << "\n";
        return;
    }
    auto const row = [&out](std::string_view label) -> std::ostream& { return out << std::left << std::setw(18) << label; };
    row("machine") << machine.name << " (exact)\n";
    row("return") << Fixed(figures.rtp * 100, 4) << " %\n";
    row("volatility") << Fixed(figures.volatility, 4) << " (standard deviation of win per unit bet)\n";
    row("line pays") << Fixed(figures.lineHitProbability * 100, 4) << " % of the time on any one line\n";
    row("scatter triggers") << Fixed(figures.scatterTriggerProbability * 100, 4) << " % (" << OneIn(figures.scatterTriggerProbability)
                            << ")\n";
    row("bonus triggers") << Fixed(figures.bonusTriggerProbability * 100, 4) << " % (" << OneIn(figures.bonusTriggerProbability) << ")\n";
    // The header's widths, 16 for the type and 8 per reel, are repeated in the rows below and have
    // to change together.
    out << "\nreel probabilities (%)\n" << std::left << std::setw(16) << "type";
    for (int reel = 0; reel < kReelCount; ++reel)
        out << std::right << std::setw(8) << ("reel " + std::to_string(reel));
    out << "\n";
    // Starts at 1, so the type with value 0 gets no row, here or in the return by type.
    for (int t = 1; t < kSymbolTypeCount; ++t) {
        // A type that can't land on any reel would be a row of zeros and is skipped.
        bool used = false;
        for (auto const& reel : figures.reelProbabilities)
            used = used || reel[static_cast<size_t>(t)] > 0;
        if (!used)
            continue;
        out << std::left << std::setw(16) << SymbolTypeName(static_cast<CSSymbolType>(t));
        for (auto const& reel : figures.reelProbabilities)
            out << std::right << std::setw(8) << Fixed(reel[static_cast<size_t>(t)] * 100, 2);
        out << "\n";
    }
    out << "\nreturn by run (one line)\n"
        << std::left << std::setw(16) << "type" << std::right << std::setw(7) << "length" << std::setw(10) << "factor" << std::setw(14)
        << "probability" << std::setw(12) << "return %"
        << "\n";
    // A run returns its probability times its factor: 0.001 at factor 50 gives 5 %. Scientific and
    // fixed stay set on a stream, so each row ends with defaultfloat to keep the next row's factor
    // in plain form.
    for (auto const& run : figures.runs)
        out << std::left << std::setw(16) << SymbolTypeName(run.type) << std::right << std::setw(7) << run.length << std::setw(10)
            << run.factor << std::setw(14) << std::scientific << std::setprecision(4) << run.probability << std::fixed << std::setw(12)
            << std::setprecision(4) << run.probability * run.factor * 100 << std::defaultfloat << "\n";
    out << "\nreturn by type\n";
    for (int t = 1; t < kSymbolTypeCount; ++t) {
        double const rtp = figures.RtpOf(static_cast<CSSymbolType>(t));
        if (rtp > 0)
            out << std::left << std::setw(16) << SymbolTypeName(static_cast<CSSymbolType>(t)) << std::right << std::setw(10)
                << Fixed(rtp * 100, 4) << " %\n";
    }
    PrintFeatures(out, features, figures.rtp, level, bet);
}

// Lists the names --machine accepts, for the error message. A directory that is absent or
// unreadable gives "none" instead of an exception, since the error_code overloads are used.
std::string KnownMachines(std::filesystem::path const& dir)
{
    std::error_code ec;
    std::vector<std::string> names;
    for (auto it = std::filesystem::directory_iterator(dir, ec); !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
        if (it->path().extension() == ".json")
            names.push_back(it->path().stem().string());
    // Directory iteration has no defined order; sorting keeps the message the same from system to
    // system.
    std::sort(names.begin(), names.end());
    std::string text;
    for (auto const& name : names)
        text += (text.empty() ? "" : ", ") + name;
    return text.empty() ? "none" : text;
}

} // namespace

// The defaults and ranges are typed out here and must follow SimulateOptions and the checks in
// Parse.
std::string SimulateUsageText()
{
    return "usage: simulate --machine NAME [--spins N] [--seed S] [--threads T] [--bet B] [--level L] [--data DIR] [--json] [--exact]\n"
           "       simulate --full --machine NAME [--spins N] [--seed S] [--threads T] [--level L] [--frame F] [--json]\n"
           "  --machine NAME  the machine's scene name (data/machines/NAME.json)\n"
           "  --spins N       spins to play (default 1000000)\n"
           "  --seed S        seed (default 1); thread t plays from a seed derived from S and t\n"
           "  --threads T     threads sharing the spins, 1..256 (default 1); figures depend on S and T only\n"
           "  --bet B         total bet per spin (default: the machine's minimum bet)\n"
           "  --level L       the player's level, which pick-game coins grow with (default: the machine's opening level)\n"
           "  --data DIR      content directory holding machines/ (default: $SLOTS_DATA_DIR or the source tree's data)\n"
           "  --json          print the figures as one JSON object\n"
           "  --exact         print the exact figures computed from the reel probabilities instead of simulating\n"
           "  --full          play through the game's real controller on a headless screen instead (measurement mode)\n"
           "  --frame F       with --full: virtual seconds per frame, 0.01..5 (default 0.2)\n";
}

int RunSimulateCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    SimulateOptions options;
    // Looked for before parsing, so help is given even when other options are wrong or --machine
    // is absent.
    if (std::find(args.begin(), args.end(), "--help") != args.end()) {
        out << SimulateUsageText();
        return 0;
    }
    if (auto const problem = Parse(args, options)) {
        err << "simulate: " << *problem << "\n" << SimulateUsageText();
        return 2;
    }
    // --data goes before SLOTS_DATA_DIR, which goes before the directory built in.
    std::filesystem::path const dataDir = options.dataDir.empty() ? DefaultDataDirectory() : options.dataDir;
    std::filesystem::path const machinesDir = dataDir / "machines";
    std::filesystem::path const file = machinesDir / (options.machine + ".json");
    std::error_code ec;
    // Refusing a slash keeps the name to files directly in machines/. With ec, a failing file
    // query reads as false and ends in the same message.
    if (options.machine.find('/') != std::string::npos || !std::filesystem::is_regular_file(file, ec)) {
        err << "simulate: unknown machine '" << options.machine << "' (machines in " << machinesDir.string() << ": "
            << KnownMachines(machinesDir) << ")\n";
        return 2;
    }
    auto machine = LoadMachine(file);
    if (machine.IsError()) {
        err << "simulate: " << machine.GetError().message << "\n";
        return 1;
    }
    // The bonus tables name label looks of the palette.
    if (auto palette = engine::TextPresets::LoadFile(dataDir / "text-presets.json"); palette.IsError()) {
        err << "simulate: " << palette.GetError().message << "\n";
        return 1;
    }

    if (options.exact) {
        // Resolved once, so that the features, the figures and the printed level all use the same
        // value.
        int const level = SimulationLevel(*machine, options.level);
        auto features = MachineFeatures::For(*machine, level);
        if (features.IsError()) {
            err << "simulate: " << features.GetError().message << "\n";
            return 1;
        }
        // The default bet is filled in here because this path never goes through SimulateMath.
        double const bet = options.bet > 0 ? options.bet : static_cast<double>(machine->minBet);
        ExactFigures const exact = ComputeExactFigures(*machine);
        PrintExact(out, *machine, exact, ComputeFeatureFigures(*machine, *features, exact, bet), level, bet, options.json);
        return 0;
    }

    // Bet and level go in as parsed, with 0 still meaning "not given".
    MathSimulationOptions simulation;
    simulation.spins = options.spins;
    simulation.seed = options.seed;
    simulation.threads = options.threads;
    simulation.totalBet = options.bet;
    simulation.level = options.level;
    bool showedProgress = false;
    // The carriage return redraws one line in place, and the flush is needed because no newline
    // follows. 250000 of 1000000 spins shows as 25.0 %. The captured locals outlive the call to
    // SimulateMath below.
    simulation.progress = [&](uint64_t done, uint64_t total) {
        err << "\rsimulating " << options.machine << ": " << done << " / " << total << " spins ("
            << Fixed(100.0 * static_cast<double>(done) / static_cast<double>(total), 1) << " %)" << std::flush;
        showedProgress = true;
    };
    // Started after loading, so the speed covers the simulation only; a steady clock isn't moved
    // by changes of the system time.
    auto const start = std::chrono::steady_clock::now();
    auto simulated = SimulateMath(*machine, simulation);
    if (simulated.IsError()) {
        err << "simulate: " << simulated.GetError().message << "\n";
        return 1;
    }
    SimulationResult const result = std::move(simulated).Value();
    double const seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Ends the progress line, or the summary would be written onto it.
    if (showedProgress)
        err << "\n";
    // 5000000 spins in 2.5 s print as 2.00 M spins/s.
    err << "simulated " << result.spins << " spins in " << Fixed(seconds, 2) << " s ("
        << Fixed(static_cast<double>(result.spins) / seconds / 1e6, 2) << " M spins/s on " << result.threads
        << (result.threads == 1 ? " thread" : " threads") << ")\n";

    if (options.json)
        out << SimulationResultJson(*machine, result).dump(2) << "\n";
    else
        PrintSimulationText(out, *machine, result);
    return 0;
}

int RunSimulateCommand(const std::vector<std::string>& args) { return RunSimulateCommand(args, std::cout, std::cerr); }
