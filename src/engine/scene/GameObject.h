#pragma once

#include "engine/core/Object.h"
#include "engine/scene/Forward.h"
#include "engine/scene/RectTransform.h"

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

// A node of the screen tree. Owns its children and components; the parent link is a borrow.
// Created through World (CreateObject, Instantiate) and freed only by World::Destroy at the
// end of a frame, so a pointer obtained during a frame stays valid until that frame ends.
class GameObject final : public Object {
public:
    GameObject(World& world, std::string name);
    ~GameObject() override;

    World& GetWorld() const { return _world; }
    Scene* GetScene() const;

    std::string const& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    std::string const& Tag() const { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return _tag == tag; }
    int Layer() const { return _layer; }
    void SetLayer(int layer) { _layer = layer; }
    // Orders root objects (and their whole trees) when drawing and hit testing; higher on top.
    int SortingOrder() const { return _sortingOrder; }
    void SetSortingOrder(int order) { _sortingOrder = order; }

    RectTransform& Rect() { return _rect; }
    RectTransform const& Rect() const { return _rect; }

    // --- tree
    GameObject* Parent() const { return _parent; }
    size_t ChildCount() const { return _children.size(); }
    GameObject* Child(size_t index) const { return index < _children.size() ? _children[index].get() : nullptr; }
    std::vector<std::unique_ptr<GameObject>> const& Children() const { return _children; }
    // "Content/Volume/Slider": one child name per step, inactive children included.
    GameObject* Find(std::string_view path) const;
    // First descendant (depth first, self excluded) with that name.
    GameObject* FindDeep(std::string_view name) const;
    std::string Path() const;
    bool IsChildOf(const GameObject& ancestor) const;

    // Moves under a new parent (nullptr: a root of the active scene), last among siblings.
    // With worldPositionStays the world position is kept, else the local values are.
    void SetParent(GameObject* parent, bool worldPositionStays = false);
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling() { SetSiblingIndex(1 << 30); }

    GameObject& CreateChild(std::string name);

    // --- activity
    bool ActiveSelf() const { return _activeSelf; }
    bool ActiveInHierarchy() const;
    void SetActive(bool active);
    bool IsDestroying() const { return _destroying; }

    // --- components
    template<typename T, typename... Args>
    T& AddComponent(Args&&... args)
    {
        static_assert(std::is_base_of_v<Component, T>);
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        if constexpr (OverridesUpdate<T>())
            ref.MarkKind(T::Kind::Updates);
        if constexpr (OverridesLateUpdate<T>())
            ref.MarkKind(T::Kind::LateUpdates);
        Attach(std::move(component));
        return ref;
    }

    template<typename T>
    T* GetComponent() const
    {
        for (auto const& component : _components)
            if (auto* typed = dynamic_cast<T*>(component.get()))
                return typed;
        return nullptr;
    }

    template<typename T>
    std::vector<T*> GetComponents() const
    {
        std::vector<T*> result;
        for (auto const& component : _components)
            if (auto* typed = dynamic_cast<T*>(component.get()))
                result.push_back(typed);
        return result;
    }

    // Self first, then descendants depth first.
    template<typename T>
    T* GetComponentInChildren(bool includeInactive = false) const
    {
        if (!includeInactive && !ActiveInHierarchy())
            return nullptr;
        if (auto* own = GetComponent<T>())
            return own;
        for (auto const& child : _children)
            if (auto* found = child->GetComponentInChildren<T>(includeInactive))
                return found;
        return nullptr;
    }

    template<typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const
    {
        std::vector<T*> result;
        CollectInChildren<T>(result, includeInactive);
        return result;
    }

    template<typename T>
    T* GetComponentInParent() const
    {
        for (auto const* node = this; node; node = node->_parent)
            if (auto* found = node->GetComponent<T>())
                return found;
        return nullptr;
    }

    std::vector<std::unique_ptr<Component>> const& Components() const { return _components; }
    // Every Component::Kind any component attached here has had (never cleared: a walk that
    // sees a bit still checks each component, a walk that sees none skips them all).
    uint8_t ComponentKinds() const { return _componentKinds; }

private:
    friend class World;
    friend class Scene;
    friend class Component;

    // Does T (or a class between it and Component) override the hook? A protected override
    // is out of this friend of Component's reach, and out of reach means overridden too.
    template<typename T>
    static constexpr bool OverridesUpdate()
    {
        if constexpr (requires { &T::Update; })
            return !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
        else
            return true;
    }
    template<typename T>
    static constexpr bool OverridesLateUpdate()
    {
        if constexpr (requires { &T::LateUpdate; })
            return !std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
        else
            return true;
    }

    template<typename T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const
    {
        if (!includeInactive && !ActiveInHierarchy())
            return;
        for (auto const& component : _components)
            if (auto* typed = dynamic_cast<T*>(component.get()))
                out.push_back(typed);
        for (auto const& child : _children)
            child->CollectInChildren<T>(out, includeInactive);
    }

    void Attach(std::unique_ptr<Component> component);
    std::unique_ptr<GameObject> DetachFromParent();

    World& _world;
    std::string _name;
    std::string _tag = "Untagged";
    int _layer = 0;
    int _sortingOrder = 0;
    RectTransform _rect;
    GameObject* _parent = nullptr;
    Scene* _scene = nullptr; // the scene of a root object; children ask their root
    std::vector<std::unique_ptr<GameObject>> _children;
    std::vector<std::unique_ptr<Component>> _components;
    bool _activeSelf = true;
    bool _live = false;       // part of a running scene: lifecycle calls are made
    bool _destroying = false; // queued for destruction
    uint8_t _componentKinds = 0;
};

} // namespace engine
