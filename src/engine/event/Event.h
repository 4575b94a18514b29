#pragma once

#include "engine/core/Log.h"
#include "engine/core/Object.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

namespace detail {
struct EventStateBase {
    virtual ~EventStateBase() = default;
    virtual void Remove(uint64_t id) = 0;
};
} // namespace detail

// Removes its listener when it goes out of scope. Keep it as a member of the listening
// component so that destroying the component unsubscribes.
class Subscription {
public:
    Subscription() = default;
    Subscription(std::weak_ptr<detail::EventStateBase> state, uint64_t id)
        : _state(std::move(state))
        , _id(id)
    {
    }
    Subscription(Subscription&& other) noexcept
        : _state(std::move(other._state))
        , _id(other._id)
    {
        other._id = 0;
    }
    Subscription& operator=(Subscription&& other) noexcept
    {
        if (this != &other) {
            Reset();
            _state = std::move(other._state);
            _id = other._id;
            other._id = 0;
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Reset(); }

    void Reset()
    {
        if (_id != 0)
            if (auto state = _state.lock())
                state->Remove(_id);
        _state.reset();
        _id = 0;
    }
    bool IsActive() const { return _id != 0 && !_state.expired(); }

private:
    std::weak_ptr<detail::EventStateBase> _state;
    uint64_t _id = 0;
};

// A multicast event. Listeners run in the order added. A listener may unsubscribe itself or
// others during dispatch (their slot is marked dead and compacted after the outermost
// dispatch); listeners added during dispatch first run on the next one; a listener bound to
// an object that has died is skipped.
template<typename... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;

    Event()
        : _state(std::make_shared<State>())
    {
    }
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    [[nodiscard]] Subscription Subscribe(Listener listener, const Object* owner = nullptr)
    {
        uint64_t const id = _state->nextId++;
        _state->slots.push_back({ id, std::move(listener), owner ? owner->Id() : ObjectId {}, owner != nullptr, true });
        return Subscription(_state, id);
    }

    // For listeners that live as long as the event's owner; no token to keep.
    void SubscribeForever(Listener listener, const Object* owner = nullptr) { Keep(std::move(listener), owner); }

    void Invoke(Args... args)
    {
        auto state = _state; // a listener may destroy the event's owner
        ++state->depth;
        size_t const count = state->slots.size();
        for (size_t i = 0; i < count; ++i) {
            auto& slot = state->slots[i];
            if (!slot.alive)
                continue;
            if (slot.hasOwner && Object::Resolve(slot.owner) == nullptr) {
                slot.alive = false;
                state->dirty = true;
                continue;
            }
            Listener listener = slot.fn; // the slot vector may grow during the call
            try {
                listener(args...);
            } catch (const std::exception& e) {
                LOG_ERROR("event listener threw: ", e.what());
            } catch (...) {
                LOG_ERROR("event listener threw an unknown exception");
            }
        }
        if (--state->depth == 0 && state->dirty)
            state->Compact();
    }

    size_t ListenerCount() const
    {
        size_t n = 0;
        for (auto const& slot : _state->slots)
            n += slot.alive ? 1 : 0;
        return n;
    }

    void Clear()
    {
        for (auto& slot : _state->slots)
            slot.alive = false;
        _state->dirty = true;
        if (_state->depth == 0)
            _state->Compact();
    }

private:
    struct Slot {
        uint64_t id;
        Listener fn;
        ObjectId owner;
        bool hasOwner;
        bool alive;
    };

    struct State final : detail::EventStateBase {
        std::vector<Slot> slots;
        uint64_t nextId = 1;
        int depth = 0;
        bool dirty = false;

        void Remove(uint64_t id) override
        {
            for (auto& slot : slots)
                if (slot.id == id && slot.alive) {
                    slot.alive = false;
                    dirty = true;
                }
            if (depth == 0)
                Compact();
        }
        void Compact()
        {
            std::erase_if(slots, [](const Slot& s) { return !s.alive; });
            dirty = false;
        }
    };

    void Keep(Listener listener, const Object* owner)
    {
        uint64_t const id = _state->nextId++;
        _state->slots.push_back({ id, std::move(listener), owner ? owner->Id() : ObjectId {}, owner != nullptr, true });
    }

    std::shared_ptr<State> _state;
};

} // namespace engine
