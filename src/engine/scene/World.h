#pragma once

#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/RunState.h"
#include "engine/event/Event.h"
#include "engine/scene/Forward.h"
#include "engine/scene/Template.h"
#include "engine/time/Time.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Scheduler;
class Tweener;
class Input;
class AudioSystem;
class SpriteLibrary;
class SettingsStore;
class Renderer;
class TextMeasurer;
struct DrawList;

struct WorldConfig {
    Vec2 logicalSize { 1280, 720 };
    uint64_t seed = 0x5EED5EEDULL;
    std::filesystem::path dataDirectory; // empty: no settings store file
};

// One running game: its scenes, clock, scheduler, tweens, input, audio and random source,
// and the run state the game's code keeps beside them (services, probes, channels). Owns
// every screen object. Step() runs one frame; the backend calls it and then Render().
// A world belongs to the thread that made it.
class World {
public:
    explicit World(WorldConfig config = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world whose frame is running on this thread (or the last one made here).
    static World* Current();

    Vec2 LogicalSize() const { return _config.logicalSize; }
    Rect ScreenRect() const { return { 0, 0, _config.logicalSize.x, _config.logicalSize.y }; }
    std::filesystem::path const& DataDirectory() const { return _config.dataDirectory; }

    // --- objects
    // A new root of the active scene (or child of parent), live at once.
    GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
    // Builds the template's tree, then attaches it under parent (nullptr: a scene root).
    GameObject& Instantiate(const Template& source, GameObject* parent = nullptr);
    // Queues the object (and its tree) for destruction at the end of this frame, or after
    // delay seconds of game time. Safe to call twice and on an object already queued.
    void Destroy(GameObject* object, float delay = 0);
    void Destroy(Component* component);
    // Moves the object's root into the persistent scene.
    void DontDestroyOnLoad(GameObject& object);
    // "Canvas/Panel/Button" from the roots of every loaded scene, active scene first.
    GameObject* Find(std::string_view path) const;
    // Every root of every scene in drawing order (sorting order, then persistent, active).
    std::vector<GameObject*> RootsInDrawOrder() const;
    // The same into a list the caller keeps (per-frame walks reuse theirs).
    void RootsInDrawOrder(std::vector<GameObject*>& out) const;

    // --- frame
    void Step(double unscaledSeconds);
    // Fills the list with this frame's drawing.
    void Render(DrawList& out);
    uint64_t FrameCount() const { return _time.frameCount; }

    Time& GetTime() { return _time; }
    Time const& GetTime() const { return _time; }
    SceneManager& Scenes() { return *_scenes; }
    Scheduler& Timers() { return *_scheduler; }
    Tweener& Tweens() { return *_tweens; }
    Input& GetInput() { return *_input; }
    AudioSystem& Audio() { return *_audio; }
    SpriteLibrary& Sprites() { return *_sprites; }
    SettingsStore& Prefs() { return *_prefs; }
    Random& Rng() { return _random; }
    // What this run keeps outside its objects; RunState::Current() while this world runs.
    RunState& State() { return _state; }
    // How labels measure; the backend installs its own (nullptr restores the approximation).
    TextMeasurer const& Measurer() const { return *_textMeasurer; }
    void SetTextMeasurer(std::shared_ptr<TextMeasurer const> measurer);

    // --- application
    Event<> applicationQuit;
    void Quit();
    bool QuitRequested() const { return _quitRequested; }

    // --- lifecycle plumbing used by GameObject and Component
    void BecameLive(GameObject& object);
    void ActivationChanged(GameObject& object, bool nowActive);
    void ComponentEnabledChanged(Component& component);
    void ComponentAttached(Component& component);
    // Runs a lifecycle hook inside the catch-all; false when it threw (the component is off).
    bool SafeCall(Component& component, char const* hook, void (Component::*method)());
    // Something that decides which components run their per-frame hooks changed: an object
    // was made, moved, activated, reordered or freed, or a component attached, enabled,
    // disabled or removed. The next frame collects its update lists anew.
    void TreeChanged() { ++_treeVersion; }

private:
    friend class SceneManager;

    void RunStarts();
    void RunUpdates(bool late);
    void FlushDestroyQueue();
    void DestroyNow(GameObject& object);
    void DisableTree(GameObject& object);
    void DestroyHooks(GameObject& object);
    void CollectComponents(GameObject& root, std::vector<Component*>& out) const;
    // Running components that override the hook of that kind (Updates or LateUpdates).
    void CollectUpdating(GameObject& root, uint8_t kind, std::vector<Component*>& out) const;
    // This world (or outer) becomes the thread's current one, with its run state.
    static void MakeCurrent(World* world);

    // First, so that it goes last: every object below registers in it.
    RunState _state;
    WorldConfig _config;
    Time _time;
    Random _random;
    std::unique_ptr<SceneManager> _scenes;
    std::unique_ptr<Scheduler> _scheduler;
    std::unique_ptr<Tweener> _tweens;
    std::unique_ptr<Input> _input;
    std::unique_ptr<SpriteLibrary> _sprites;
    std::unique_ptr<AudioSystem> _audio;
    std::unique_ptr<SettingsStore> _prefs;
    std::unique_ptr<Renderer> _renderer;
    std::shared_ptr<TextMeasurer const> _textMeasurer;

    std::vector<Handle<Component>> _startQueue;
    std::vector<ObjectId> _destroyQueue;
    std::vector<Handle<Component>> _componentDestroyQueue;
    std::vector<Component*> _scratch;
    std::vector<GameObject*> _rootScratch;
    // The update and late-update lists of the last frame, kept while the tree stays as it was.
    struct UpdateList {
        uint64_t version = ~uint64_t { 0 };
        std::vector<GameObject*> roots;
        std::vector<Component*> components;
    };
    UpdateList _updateLists[2];
    uint64_t _treeVersion = 0;
    std::vector<ObjectId> _scratchIds;
    bool _quitRequested = false;
    World* _previousCurrent = nullptr;
};

} // namespace engine
