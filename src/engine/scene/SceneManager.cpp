#include "engine/scene/SceneManager.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"

namespace engine {

SceneManager::SceneManager(World& world)
    : _world(world)
    , _persistent(std::make_unique<Scene>(world, "DontDestroyOnLoad"))
    , _active(std::make_unique<Scene>(world, "Untitled"))
{
    _persistent->_loaded = true;
    _active->_loaded = true;
}

SceneManager::~SceneManager() = default;

void SceneManager::Register(std::string name, SceneBuilder builder) { _builders[std::move(name)] = std::move(builder); }

std::vector<std::string> SceneManager::Names() const
{
    std::vector<std::string> names;
    for (auto const& [name, builder] : _builders)
        names.push_back(name);
    return names;
}

bool SceneManager::LoadScene(std::string const& name)
{
    if (!Has(name)) {
        LOG_ERROR("Scene '", name, "' is not registered");
        return false;
    }
    _pendingName = name;
    return true;
}

std::shared_ptr<AsyncSceneLoad> SceneManager::LoadSceneAsync(std::string const& name)
{
    auto load = std::make_shared<AsyncSceneLoad>();
    load->_sceneName = name;
    if (!Has(name)) {
        LOG_ERROR("Scene '", name, "' is not registered");
        load->isDone = true;
        return load;
    }
    load->_framesLeft = _backgroundFrames;
    _async = load;
    return load;
}

std::unique_ptr<Scene> SceneManager::Build(std::string const& name)
{
    auto scene = std::make_unique<Scene>(_world, name);
    // Roots made while the builder runs belong to the new scene and stay dormant until it is
    // activated.
    Scene* previous = _building;
    _building = scene.get();
    try {
        _builders.at(name)(*scene);
    } catch (const std::exception& e) {
        LOG_ERROR("Building scene '", name, "' failed: ", e.what());
    }
    _building = previous;
    return scene;
}

void SceneManager::DestroyScene(std::unique_ptr<Scene> scene)
{
    if (!scene)
        return;
    if (scene->_loaded)
        sceneUnloading.Invoke(*scene);
    while (!scene->_roots.empty()) {
        GameObject& root = *scene->_roots.back();
        _world.DestroyNow(root);
    }
}

void SceneManager::Activate(std::unique_ptr<Scene> scene)
{
    std::unique_ptr<Scene> old = std::move(_active);
    _active = std::move(scene);
    if (old)
        DestroyScene(std::move(old));
    _active->_loaded = true;
    // Copy: Awake may add roots.
    std::vector<GameObject*> roots;
    for (auto const& root : _active->_roots)
        roots.push_back(root.get());
    for (auto* root : roots)
        _world.BecameLive(*root);
    LOG_INFO("Scene loaded: ", _active->Name());
    sceneLoaded.Invoke(*_active);
}

void SceneManager::ProcessEndOfFrame()
{
    if (!_pendingName.empty()) {
        std::string const name = std::move(_pendingName);
        _pendingName.clear();
        _async.reset(); // a direct load wins over one in the background
        Activate(Build(name));
        return;
    }
    if (!_async)
        return;
    auto load = _async;
    if (!load->_built) {
        load->_built = Build(load->_sceneName);
    }
    if (load->_framesLeft > 0) {
        --load->_framesLeft;
        load->progress = 0.9f * (1.0f - static_cast<float>(load->_framesLeft) / static_cast<float>(_backgroundFrames));
        if (load->_framesLeft > 0)
            return;
    }
    load->progress = 0.9f;
    if (!load->allowSceneActivation)
        return;
    _async.reset();
    Activate(std::move(load->_built));
    load->progress = 1.0f;
    load->isDone = true;
    load->completed.Invoke();
}

} // namespace engine
