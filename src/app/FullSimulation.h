#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// `simulate --full`: the real slot controller on a headless world in measurement mode, each
// thread a game of its own, with a stand-in player that keeps auto spin on and collects every
// window. Prints the same figures as the math path, plus what the balance really received.
namespace app {

int RunFullSimulation(std::vector<std::string> const& args, std::ostream& out, std::ostream& err);

struct FullSimulationFigures;

} // namespace app
