#include "engine/core/RunState.h"

#include <atomic>

namespace engine {

namespace {

// The state a world made current on this thread (nullptr: none is). A pointer per thread
// because every simulation thread runs a world of its own at the same time.
thread_local RunState* t_current = nullptr;

// The state of a thread while no world runs on it: tools, loaders and tests without a world
// still log, probe and read the clock. Per thread for the same reason as t_current.
RunState& ThreadState()
{
    thread_local RunState state;
    return state;
}

} // namespace

RunState::RunState() = default;

RunState::~RunState()
{
    // One at a time from the back: a slot going may still reach another (and even make one).
    while (!_made.empty()) {
        size_t const key = _made.back();
        _made.pop_back();
        auto slot = std::move(_slots[key]);
        slot.reset();
    }
    if (t_current == this)
        t_current = nullptr;
}

RunState& RunState::Current() { return t_current ? *t_current : ThreadState(); }

RunState* RunState::MakeCurrent(RunState* state)
{
    RunState* const previous = t_current;
    t_current = state;
    return previous;
}

size_t RunState::NextKey()
{
    static std::atomic<size_t> next { 0 };
    return next.fetch_add(1, std::memory_order_relaxed);
}

RunState::Slot& RunState::Make(size_t key, std::unique_ptr<Slot> slot)
{
    if (key >= _slots.size())
        _slots.resize(key + 1);
    _slots[key] = std::move(slot);
    _made.push_back(key);
    return *_slots[key];
}

} // namespace engine
