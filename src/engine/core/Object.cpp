#include "engine/core/Object.h"

#include "engine/core/ObjectRegistry.h"
#include "engine/core/RunState.h"

#include <atomic>

namespace engine {

namespace {

// Registries take turns at the start of the generations: 65 536 registries are made before
// two start alike.
std::atomic<uint32_t> g_nextFirstGeneration { 1 };

} // namespace

ObjectRegistry::ObjectRegistry()
    : firstGeneration(g_nextFirstGeneration.fetch_add(0x10000, std::memory_order_relaxed))
{
    if (firstGeneration == 0)
        firstGeneration = 1;
}

Object::Object()
    : _registry(&RunState::Current().Objects())
{
    auto& registry = *_registry;
    uint32_t index;
    if (!registry.freeList.empty()) {
        index = registry.freeList.back();
        registry.freeList.pop_back();
    } else {
        index = static_cast<uint32_t>(registry.slots.size());
        registry.slots.push_back({ nullptr, registry.firstGeneration });
    }
    registry.slots[index].object = this;
    _id = { index, registry.slots[index].generation };
    ++registry.live;
}

Object::~Object()
{
    // The registry the object joined, whichever run is current now.
    auto& registry = *_registry;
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
    auto const& registry = RunState::Current().Objects();
    if (id.index >= registry.slots.size())
        return nullptr;
    auto const& slot = registry.slots[id.index];
    return slot.generation == id.generation ? slot.object : nullptr;
}

size_t Object::LiveCount() { return RunState::Current().Objects().live; }

} // namespace engine
