#pragma once

#include "engine/scene/Forward.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

// A set of root objects loaded together. The world keeps a persistent scene for objects that
// survive scene loads, the active scene, and at most one scene being loaded in the background.
class Scene {
public:
    Scene(World& world, std::string name)
        : _world(world)
        , _name(std::move(name))
    {
    }
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    std::string const& Name() const { return _name; }
    World& GetWorld() const { return _world; }
    std::vector<std::unique_ptr<GameObject>> const& Roots() const { return _roots; }
    bool IsLoaded() const { return _loaded; }
    GameObject* FindRoot(std::string_view name) const;

private:
    friend class World;
    friend class GameObject;
    friend class SceneManager;

    World& _world;
    std::string _name;
    std::vector<std::unique_ptr<GameObject>> _roots;
    bool _loaded = false;
};

} // namespace engine
