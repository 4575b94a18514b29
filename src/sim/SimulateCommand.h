#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// `simulate --machine NAME [--spins N] [--seed S] [--threads T] [--bet B] [--data DIR]
// [--json] [--exact]`: the math path of the simulator (MathSimulator.h), or with --exact the
// exact figures (ExactFigures.h). args are what follows "simulate". Figures go to out and are
// the same for the same seed and thread count; progress and timing go to err. Returns 0, 2 for
// a bad option or an unknown machine, 1 when the machine's file is broken.
int RunSimulateCommand(const std::vector<std::string>& args);
int RunSimulateCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

std::string SimulateUsageText();
