#pragma once

#include "engine/core/Object.h"
#include "engine/scene/Forward.h"
#include "engine/scene/GameObject.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

// Behaviour attached to a GameObject. The world calls, in this order: Awake once when the
// object first becomes live and active; OnEnable each time it becomes active and enabled;
// Start once before its first Update (at the start of the next frame); Update and
// LateUpdate every frame while active and enabled; OnDisable when it stops being active and
// enabled (deactivation, disabling, destruction); OnDestroy once when it is freed, if Awake
// ran. A hook that throws is logged with the object path, and that component is disabled.
class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    GameObject& Owner() const { return *_owner; }
    GameObject& gameObject() const { return *_owner; }
    RectTransform& Rect() const { return _owner->Rect(); }
    World& GetWorld() const { return _owner->GetWorld(); }

    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const { return _running; }

    template<typename T>
    T* GetComponent() const
    {
        return _owner->GetComponent<T>();
    }
    template<typename T>
    T* GetComponentInChildren(bool includeInactive = false) const
    {
        return _owner->GetComponentInChildren<T>(includeInactive);
    }

    // For logs: the demangled class name.
    std::string TypeName() const;

    // The kinds the per-frame walks look for, so that none needs a dynamic_cast (or a call
    // to an empty hook) per component per frame. Graphic, CanvasGroup and RectMask are marked
    // by those classes' constructors; Updates and LateUpdates by AddComponent, when the class
    // overrides that hook.
    enum class Kind : uint8_t { Graphic = 1, CanvasGroup = 2, RectMask = 4, Updates = 8, LateUpdates = 16 };
    bool IsKind(Kind kind) const { return (_kinds & static_cast<uint8_t>(kind)) != 0; }

protected:
    virtual void Awake() { }
    virtual void OnEnable() { }
    virtual void Start() { }
    virtual void Update() { }
    virtual void LateUpdate() { }
    virtual void OnDisable() { }
    virtual void OnDestroy() { }

public:
    virtual void OnApplicationQuit() { }
    // Called by the animator for an event on a state of this object's animation.
    virtual void OnAnimationEvent(std::string_view name) { }

protected:
    // Constructors only: the owner sums its components' kinds when they are attached.
    void MarkKind(Kind kind) { _kinds = static_cast<uint8_t>(_kinds | static_cast<uint8_t>(kind)); }

private:
    friend class GameObject;
    friend class World;

    GameObject* _owner = nullptr;
    bool _enabled = true;
    bool _awoken = false;
    bool _started = false;
    bool _running = false; // OnEnable was called and OnDisable not since
    bool _faulted = false; // a hook threw; the component stays off
    uint8_t _kinds = 0;
};

} // namespace engine
