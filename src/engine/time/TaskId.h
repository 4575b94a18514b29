#pragma once

#include <cstdint>

namespace engine {

// Names a delayed call, routine or tween: slot index plus generation, 0 = none. Cancelling
// with a stale or zero id does nothing.
struct TaskId {
    uint32_t index = 0;
    uint32_t generation = 0;

    constexpr bool IsNone() const { return generation == 0; }
    constexpr explicit operator bool() const { return generation != 0; }
    constexpr bool operator==(const TaskId&) const = default;
};

} // namespace engine
