#include "engine/core/Object.h"

#include <vector>

namespace engine {

namespace {

struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
};

// One registry per thread: objects never cross threads, and every simulation thread runs a
// world of its own.
struct Registry {
    std::vector<Slot> slots { Slot {} }; // slot 0 is never used
    std::vector<uint32_t> freeList;
    size_t live = 0;
};

Registry& ThreadRegistry()
{
    thread_local Registry registry;
    return registry;
}

} // namespace

Object::Object()
{
    auto& registry = ThreadRegistry();
    uint32_t index;
    if (!registry.freeList.empty()) {
        index = registry.freeList.back();
        registry.freeList.pop_back();
    } else {
        index = static_cast<uint32_t>(registry.slots.size());
        registry.slots.push_back({});
    }
    registry.slots[index].object = this;
    _id = { index, registry.slots[index].generation };
    ++registry.live;
}

Object::~Object()
{
    auto& registry = ThreadRegistry();
    auto& slot = registry.slots[_id.index];
    slot.object = nullptr;
    if (++slot.generation == 0)
        slot.generation = 1;
    registry.freeList.push_back(_id.index);
    --registry.live;
}

Object* Object::Resolve(ObjectId id)
{
    if (id.IsNone())
        return nullptr;
    auto& registry = ThreadRegistry();
    if (id.index >= registry.slots.size())
        return nullptr;
    auto const& slot = registry.slots[id.index];
    return slot.generation == id.generation ? slot.object : nullptr;
}

size_t Object::LiveCount() { return ThreadRegistry().live; }

} // namespace engine
