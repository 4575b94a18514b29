#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class Object;

// The live objects of one run by slot, for handles to resolve. A registry's first generation
// is drawn from one counter for the whole program, so that an id kept past the run that made
// it does not name an object of the next run that happens to reuse its slot.
struct ObjectRegistry {
    struct Slot {
        Object* object = nullptr;
        uint32_t generation = 0;
    };

    ObjectRegistry();

    std::vector<Slot> slots { Slot {} }; // slot 0 is never used
    std::vector<uint32_t> freeList;
    size_t live = 0;
    uint32_t firstGeneration = 1;
};

} // namespace engine
