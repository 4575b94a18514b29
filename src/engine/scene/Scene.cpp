#include "engine/scene/Scene.h"

#include "engine/scene/GameObject.h"

namespace engine {

Scene::~Scene() = default;

GameObject* Scene::FindRoot(std::string_view name) const
{
    for (auto const& root : _roots)
        if (root->Name() == name)
            return root.get();
    return nullptr;
}

} // namespace engine
