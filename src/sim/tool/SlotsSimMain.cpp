// The simulate command on its own, for tuning machines: slots-sim --machine Egypt --spins 1000000
#include "sim/SimulateCommand.h"

#include <string>
#include <vector>

int main(int argc, char** argv)
{
    std::vector<std::string> const args(argv + 1, argv + argc);
    return RunSimulateCommand(args);
}
