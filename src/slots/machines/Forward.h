#pragma once

struct MachineTheme;
struct MachineDefinition;
