#pragma once

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/event/Event.h"
#include "engine/scene/Forward.h"

#include <array>
#include <vector>

namespace engine {

enum class Key {
    Unknown,
    Escape,
    Enter,
    Space,
    Backspace,
    Tab,
    Left,
    Right,
    Up,
    Down,
    F1,
    F2,
    F3,
    F4,
    F5,
    F10,
    F11,
    F12,
    A,
    D,
    M,
    P,
    S,
    Count
};

struct PointerEventData {
    Vec2 position; // world (logical screen) units
    Vec2 pressPosition;
    Vec2 delta; // since the previous pointer event
    bool dragging = false;
};

// A component that wants presses on its object (or its descendants' graphics) implements
// this. The press goes to the nearest handler up from the topmost graphic under the pointer.
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual void OnPointerDown(PointerEventData const&) { }
    virtual void OnPointerUp(PointerEventData const&) { }
    // Down and up on the same handler without a drag in between.
    virtual void OnPointerClick(PointerEventData const&) { }
    // Handlers that return true take a press that moves beyond the drag threshold.
    virtual bool WantsDrag() const { return false; }
    virtual void OnBeginDrag(PointerEventData const&) { }
    virtual void OnDrag(PointerEventData const&) { }
    virtual void OnEndDrag(PointerEventData const&) { }
};

// Pointer and key input of one world. Backends queue raw events; the world dispatches them
// at the start of each frame, before Update, where components may also poll.
class Input {
public:
    explicit Input(World& world)
        : _world(world)
    {
    }

    enum class PointerAction { Down, Up, Move };
    void QueuePointer(PointerAction action, Vec2 position);
    void QueueKey(Key key, bool down);
    // A press and release at the centre of the object, dispatched over the next frames.
    void QueueTap(GameObject const& object);

    void DispatchQueued();

    // Polling, valid during the frame the event was dispatched in.
    bool GetKeyDown(Key key) const { return _keyDown[Index(key)]; }
    bool GetKeyUp(Key key) const { return _keyUp[Index(key)]; }
    bool GetKey(Key key) const { return _keyHeld[Index(key)]; }
    bool GetMouseButtonDown() const { return _pointerWentDown; }
    bool GetMouseButtonUp() const { return _pointerWentUp; }
    bool GetMouseButton() const { return _pointerHeld; }
    Vec2 MousePosition() const { return _pointer; }

    Event<Key> keyPressed;

    // The topmost graphic that takes presses at this point, or nullptr.
    GameObject* Raycast(Vec2 world) const;
    // The handler a press there would reach (already checked for interactability).
    PointerHandler* HandlerAt(Vec2 world, GameObject** handlerObject = nullptr) const;
    // False when a canvas group above the object is not interactable.
    static bool GroupsAllowInteraction(GameObject const& object);

    float dragThreshold = 10;

private:
    struct Queued {
        bool isKey = false;
        PointerAction action = PointerAction::Move;
        Vec2 position;
        Key key = Key::Unknown;
        bool down = false;
    };

    static size_t Index(Key key) { return static_cast<size_t>(key); }
    void DispatchPointer(Queued const& event);
    void RaycastVisit(GameObject& object, Vec2 world, bool blocked, bool clipped, Rect clip, GameObject*& hit) const;
    PointerHandler* Resolve(ObjectId id) const;

    World& _world;
    std::vector<Queued> _queue;
    std::vector<Queued> _later; // the release half of taps
    std::array<bool, static_cast<size_t>(Key::Count)> _keyDown {};
    std::array<bool, static_cast<size_t>(Key::Count)> _keyUp {};
    std::array<bool, static_cast<size_t>(Key::Count)> _keyHeld {};
    bool _pointerWentDown = false;
    bool _pointerWentUp = false;
    bool _pointerHeld = false;
    Vec2 _pointer;
    Vec2 _pressPosition;
    ObjectId _pressed;    // the handler component pressed
    ObjectId _dragTarget; // the handler dragging
    bool _dragging = false;
};

} // namespace engine
