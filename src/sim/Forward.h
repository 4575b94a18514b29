/*
 * Lets code refer to these simulation structs by pointer or reference without their definitions.
 */
#pragma once

struct SimulationResult;
struct MathSimulationOptions;
struct ExactFigures;
