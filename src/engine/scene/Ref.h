#pragma once

#include "engine/core/Object.h"
#include "engine/scene/Component.h"

namespace engine {

// A designer reference to a component seen through one of its interfaces (a window the
// controller opens, a panel it feeds). Like a Handle it knows when the component is gone.
template<typename Interface>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) { }
    template<typename T>
    requires std::is_base_of_v<Component, T> && std::is_convertible_v<T*, Interface*> Ref(T* component)
        : _handle(component)
        , _interface(component)
    {
    }

    Ref(Component* component, Interface* view)
        : _handle(component)
        , _interface(component ? view : nullptr)
    {
    }

    Interface* Get() const { return _handle ? _interface : nullptr; }
    Interface* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    Component* GetComponent() const { return _handle.Get(); }

private:
    Handle<Component> _handle;
    Interface* _interface = nullptr;
};

} // namespace engine
