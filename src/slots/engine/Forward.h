#pragma once

#include <cstdint>

enum class CSSymbolType;

struct CSCell;
struct CS2DBoolArray;
struct CSSymbolPercent;
struct CSRule;
struct CSAnimationData;
struct CSSymbolData;
struct CSLine;
class CSReelRandom;
class IPaylineRun;
class PaylineAdditionalOptions;
struct SymbolGrid;
struct RunStep;
struct LineRun;
struct SpinOutcome;
class SpinEvaluator;
