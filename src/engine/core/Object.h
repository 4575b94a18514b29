#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace engine {

struct ObjectRegistry;

// Slot index plus generation; 0/0 is "none". A freed slot bumps its generation, so an id
// kept past its object's death resolves to nothing instead of to whatever reuses the slot.
struct ObjectId {
    uint32_t index = 0;
    uint32_t generation = 0;

    constexpr bool IsNone() const { return generation == 0; }
    constexpr bool operator==(const ObjectId&) const = default;
};

// Base of everything a Handle can name (game objects and components). Registers itself in
// the registry of the run that is current when it is made (its world's), for its whole life;
// handles resolve in the current run's registry. Not copyable: identity is the point.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectId Id() const { return _id; }

    static Object* Resolve(ObjectId id);
    // Live objects in the current run's registry; leaks show up here in tests.
    static size_t LiveCount();

private:
    ObjectRegistry* _registry;
    ObjectId _id;
};

// A reference that knows when its target is gone. Resolve at use; never keep the result.
template<typename T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) { }
    Handle(const T* target)
        : _id(target ? static_cast<const Object*>(target)->Id() : ObjectId {})
    {
    }
    Handle(const T& target)
        : Handle(&target)
    {
    }

    template<typename U>
    requires std::is_convertible_v<U*, T*> Handle(const Handle<U>& other)
        : Handle(other.Get())
    {
    }

    T* Get() const
    {
        Object* object = Object::Resolve(_id);
        return object ? static_cast<T*>(object) : nullptr;
    }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool IsAlive() const { return Get() != nullptr; }
    ObjectId Id() const { return _id; }
    void Reset() { _id = {}; }

    bool operator==(const Handle& other) const { return _id == other._id; }

private:
    ObjectId _id;
};

template<typename T>
Handle<T> MakeHandle(T* target)
{
    return Handle<T>(target);
}

} // namespace engine
