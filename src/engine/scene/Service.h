#pragma once

#include "engine/core/Object.h"
#include "engine/core/RunState.h"
#include "engine/scene/Component.h"
#include "engine/scene/World.h"

namespace engine {

// The single-instance rule of the game's services: the first instance wins and survives
// scene loads; a later copy (every scene may carry one) destroys its object. One instance
// per run: the slot lives in the run state of the world that is running, so a new world
// starts without services and the worlds of other threads never see each other's.
//
//     class CSSoundManager : public Component, public Service<CSSoundManager> {
//         void Awake() override { if (!ClaimInstance(this)) return; ... }
//     };
template<typename T>
class Service {
public:
    static T* Instance() { return Slot().Get(); }
    static bool HasInstance() { return Slot().Get() != nullptr; }

protected:
    // True when self is (now) the instance; false when it is a late copy that has destroyed
    // its object and must do nothing more.
    static bool ClaimInstance(T* self)
    {
        T* current = Instance();
        if (current && current != self) {
            self->GetWorld().Destroy(&self->Owner());
            return false;
        }
        Slot() = Handle<T>(self);
        self->GetWorld().DontDestroyOnLoad(self->Owner());
        return true;
    }

private:
    struct InstanceSlot {
        Handle<T> instance;
    };
    static Handle<T>& Slot() { return RunState::Current().Get<InstanceSlot>().instance; }
};

} // namespace engine
