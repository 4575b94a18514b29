#pragma once

#include "slots/machines/MachineDefinition.h"
#include "sim/SimulationResult.h"

#include <iosfwd>
#include <nlohmann/json.hpp>
#include <string>

// How both simulator paths print their figures: a text table, or the same as JSON.
void PrintSimulationText(std::ostream& out, MachineDefinition const& machine, SimulationResult const& result);
nlohmann::json SimulationResultJson(MachineDefinition const& machine, SimulationResult const& result);
