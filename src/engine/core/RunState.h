#pragma once

#include "engine/core/ObjectRegistry.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace engine {

// What one run of the game keeps beside its screen objects: the object registry, the
// services' slots, the probes, the channels, the clock and the caches. Every World owns one,
// so a new world starts clean and the worlds of other threads share nothing; code reaches the
// running world's state through Current(). A slot is made on first use and the slots go,
// last made first, when the state goes.
//
//     struct LastAnswer { std::string directory; };
//     auto& last = engine::RunState::Current().Get<LastAnswer>();
//
// The slot's type is its key: give every slot a type of its own.
class RunState {
public:
    RunState();
    ~RunState();
    RunState(const RunState&) = delete;
    RunState& operator=(const RunState&) = delete;

    // The state of the world that runs on this thread; the thread's own state where no world
    // does (tools, content loaders and tests that run without one).
    static RunState& Current();

    // Makes a state the current one of this thread (nullptr: the thread's own); returns the
    // one it replaces. Worlds call it as their frames start and end.
    static RunState* MakeCurrent(RunState* state);

    template<typename T>
    T& Get()
    {
        size_t const key = Key<T>();
        if (key < _slots.size() && _slots[key])
            return static_cast<Holder<T>&>(*_slots[key]).value;
        return static_cast<Holder<T>&>(Make(key, std::make_unique<Holder<T>>())).value;
    }

    ObjectRegistry& Objects() { return _objects; }

private:
    struct Slot {
        virtual ~Slot() = default;
    };
    template<typename T>
    struct Holder final : Slot {
        T value {};
    };

    template<typename T>
    static size_t Key()
    {
        static size_t const key = NextKey();
        return key;
    }
    static size_t NextKey();
    Slot& Make(size_t key, std::unique_ptr<Slot> slot);

    // Declared first, so that it goes last: slots may hold handles and subscriptions.
    ObjectRegistry _objects;
    std::vector<std::unique_ptr<Slot>> _slots; // by key
    std::vector<size_t> _made;                 // keys in the order their slots were made
};

} // namespace engine
