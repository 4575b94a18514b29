#pragma once

// Which way a move between lobby and machines goes.
enum class CSLoadingState { In = 0, Out = 1, Cross = 2 };
