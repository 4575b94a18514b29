#include "engine/scene/GameObject.h"

#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"

#include <algorithm>

namespace engine {

GameObject::GameObject(World& world, std::string name)
    : _world(world)
    , _name(std::move(name))
    , _rect(*this)
{
}

GameObject::~GameObject()
{
    // Children and components go first, while this object still resolves for them.
    _children.clear();
    _components.clear();
    _world.TreeChanged();
}

Scene* GameObject::GetScene() const
{
    GameObject const* root = this;
    while (root->_parent)
        root = root->_parent;
    return root->_scene;
}

GameObject* GameObject::Find(std::string_view path) const
{
    GameObject const* node = this;
    while (!path.empty()) {
        size_t const slash = path.find('/');
        std::string_view const step = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view {} : path.substr(slash + 1);
        if (step.empty())
            continue;
        GameObject const* next = nullptr;
        for (auto const& child : node->_children)
            if (child->_name == step) {
                next = child.get();
                break;
            }
        if (!next)
            return nullptr;
        node = next;
    }
    return const_cast<GameObject*>(node);
}

GameObject* GameObject::FindDeep(std::string_view name) const
{
    for (auto const& child : _children) {
        if (child->_name == name)
            return child.get();
        if (auto* found = child->FindDeep(name))
            return found;
    }
    return nullptr;
}

std::string GameObject::Path() const
{
    std::string path = _name;
    for (GameObject const* node = _parent; node; node = node->_parent)
        path = node->_name + "/" + path;
    return path;
}

bool GameObject::IsChildOf(const GameObject& ancestor) const
{
    for (GameObject const* node = this; node; node = node->_parent)
        if (node == &ancestor)
            return true;
    return false;
}

bool GameObject::ActiveInHierarchy() const
{
    for (GameObject const* node = this; node; node = node->_parent)
        if (!node->_activeSelf)
            return false;
    return true;
}

void GameObject::SetActive(bool active)
{
    if (_activeSelf == active)
        return;
    bool const parentActive = !_parent || _parent->ActiveInHierarchy();
    _activeSelf = active;
    _world.TreeChanged();
    if (_live && parentActive && !_destroying)
        _world.ActivationChanged(*this, active);
}

std::unique_ptr<GameObject> GameObject::DetachFromParent()
{
    auto& siblings = _parent ? _parent->_children : _scene->_roots;
    auto it = std::find_if(siblings.begin(), siblings.end(), [this](auto const& p) { return p.get() == this; });
    ENGINE_ASSERT(it != siblings.end());
    std::unique_ptr<GameObject> self = std::move(*it);
    siblings.erase(it);
    _parent = nullptr;
    _scene = nullptr;
    _world.TreeChanged();
    return self;
}

void GameObject::SetParent(GameObject* parent, bool worldPositionStays)
{
    if (parent == _parent && (parent || _scene))
        return;
    if (parent && parent->IsChildOf(*this)) {
        LOG_ERROR("SetParent: ", Path(), " cannot become a child of its own descendant ", parent->Path());
        return;
    }
    Vec3 const worldPosition = _rect.Position();
    bool const wasActive = _live && ActiveInHierarchy();

    std::unique_ptr<GameObject> self = (_parent || _scene) ? DetachFromParent() : nullptr;
    if (!self) {
        LOG_ERROR("SetParent: ", _name, " is not attached anywhere");
        return;
    }
    if (parent) {
        _parent = parent;
        parent->_children.push_back(std::move(self));
    } else {
        Scene* scene = &_world.Scenes().SceneForNewRoots();
        _scene = scene;
        scene->_roots.push_back(std::move(self));
    }
    _world.TreeChanged();
    if (worldPositionStays)
        _rect.SetPosition(worldPosition);

    bool const targetLive = parent ? parent->_live : (_scene && _scene->IsLoaded());
    if (targetLive && !_live) {
        _world.BecameLive(*this);
        return;
    }
    bool const nowActive = _live && ActiveInHierarchy();
    if (wasActive != nowActive)
        _world.ActivationChanged(*this, nowActive);
}

int GameObject::SiblingIndex() const
{
    auto const& siblings = _parent ? _parent->_children : (_scene ? _scene->_roots : _children);
    for (size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == this)
            return static_cast<int>(i);
    return 0;
}

void GameObject::SetSiblingIndex(int index)
{
    if (!_parent && !_scene)
        return;
    auto& siblings = _parent ? _parent->_children : _scene->_roots;
    int const current = SiblingIndex();
    int const target = std::clamp(index, 0, static_cast<int>(siblings.size()) - 1);
    if (current == target)
        return;
    auto moved = std::move(siblings[static_cast<size_t>(current)]);
    siblings.erase(siblings.begin() + current);
    siblings.insert(siblings.begin() + target, std::move(moved));
    _world.TreeChanged();
}

GameObject& GameObject::CreateChild(std::string name) { return _world.CreateObject(std::move(name), this); }

void GameObject::Attach(std::unique_ptr<Component> component)
{
    component->_owner = this;
    _componentKinds = static_cast<uint8_t>(_componentKinds | component->_kinds);
    Component& ref = *component;
    _components.push_back(std::move(component));
    _world.TreeChanged();
    if (_live && !_destroying)
        _world.ComponentAttached(ref);
}

} // namespace engine
