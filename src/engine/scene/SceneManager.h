#pragma once

#include "engine/event/Event.h"
#include "engine/scene/Forward.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

using SceneBuilder = std::function<void(Scene& scene)>;

// A background load. Progress rises to 0.9 while the scene is built; it then waits for
// allowSceneActivation before the old scene goes and the new one becomes live (progress 1,
// isDone, completed raised).
class AsyncSceneLoad {
public:
    float progress = 0;
    bool allowSceneActivation = true;
    bool isDone = false;
    Event<> completed;
    std::string const& SceneName() const { return _sceneName; }

private:
    friend class SceneManager;
    friend class World;
    std::string _sceneName;
    int _framesLeft = 0;
    std::unique_ptr<Scene> _built;
};

// Scenes registered by name. A load replaces the active scene at the end of the frame.
class SceneManager {
public:
    explicit SceneManager(World& world);
    ~SceneManager();

    void Register(std::string name, SceneBuilder builder);
    bool Has(std::string const& name) const { return _builders.contains(name); }
    std::vector<std::string> Names() const;

    // Takes effect at the end of the current frame. False for an unknown name (logged).
    bool LoadScene(std::string const& name);
    std::shared_ptr<AsyncSceneLoad> LoadSceneAsync(std::string const& name);
    // Frames a background load takes before it reaches 0.9 (at least 1).
    void SetBackgroundLoadFrames(int frames) { _backgroundFrames = frames < 1 ? 1 : frames; }

    Scene* ActiveScene() const { return _active.get(); }
    Scene& PersistentScene() const { return *_persistent; }
    // The scene a root made now joins: the one being built, else the active one.
    Scene& SceneForNewRoots() const { return _building ? *_building : *_active; }
    bool IsLoading() const { return !_pendingName.empty() || _async != nullptr; }

    Event<Scene&> sceneLoaded;
    // Raised before a scene's objects are destroyed (a newer scene replaces it, or the world
    // ends), while every object of it still lives: what must be settled with the screen whole.
    Event<Scene&> sceneUnloading;

private:
    friend class World;

    void ProcessEndOfFrame();
    std::unique_ptr<Scene> Build(std::string const& name);
    void Activate(std::unique_ptr<Scene> scene);
    void DestroyScene(std::unique_ptr<Scene> scene);

    World& _world;
    std::map<std::string, SceneBuilder> _builders;
    std::unique_ptr<Scene> _persistent;
    std::unique_ptr<Scene> _active;
    std::string _pendingName;
    std::shared_ptr<AsyncSceneLoad> _async;
    int _backgroundFrames = 2;
    Scene* _building = nullptr;
};

} // namespace engine
