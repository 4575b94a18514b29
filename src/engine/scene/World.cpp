#include "engine/scene/World.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/SettingsStore.h"
#include "engine/input/Input.h"
#include "engine/render/DrawList.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Scheduler.h"
#include "engine/tween/Tweener.h"
#include "engine/ui/ApproximateTextMeasurer.h"
#include "engine/ui/Renderer.h"

#include <algorithm>

namespace engine {

namespace {
// The world whose frame runs on this thread. Per thread, not per run: it is what finds the
// run, and every simulation thread runs a world of its own at the same time.
thread_local World* t_current = nullptr;
} // namespace

void World::MakeCurrent(World* world)
{
    t_current = world;
    RunState::MakeCurrent(world ? &world->_state : nullptr);
}

World::World(WorldConfig config)
    : _config(std::move(config))
    , _random(_config.seed)
    , _scenes(std::make_unique<SceneManager>(*this))
    , _scheduler(std::make_unique<Scheduler>(*this))
    , _tweens(std::make_unique<Tweener>(*this))
    , _input(std::make_unique<Input>(*this))
    , _sprites(std::make_unique<SpriteLibrary>())
    , _audio(std::make_unique<AudioSystem>(*_sprites))
    , _prefs(
          std::make_unique<SettingsStore>(_config.dataDirectory.empty() ? std::filesystem::path {} : _config.dataDirectory / "prefs.json"))
    , _renderer(std::make_unique<Renderer>(*this))
    , _textMeasurer(std::make_shared<ApproximateTextMeasurer>())
{
    _previousCurrent = t_current;
    MakeCurrent(this);
}

World::~World()
{
    World* const outer = t_current;
    MakeCurrent(this);
    // Screens go first: their OnDestroy may still cancel tweens and timers.
    _scenes->DestroyScene(std::move(_scenes->_active));
    if (_scenes->_async && _scenes->_async->_built)
        _scenes->DestroyScene(std::move(_scenes->_async->_built));
    _scenes->DestroyScene(std::move(_scenes->_persistent));
    _tweens.reset();
    _scheduler.reset();
    _scenes.reset();
    MakeCurrent(outer == this ? _previousCurrent : outer);
}

World* World::Current() { return t_current; }

// --- objects -------------------------------------------------------------------------------

GameObject& World::CreateObject(std::string name, GameObject* parent)
{
    auto object = std::make_unique<GameObject>(*this, std::move(name));
    GameObject& ref = *object;
    TreeChanged();
    if (parent) {
        ref._parent = parent;
        ref._live = parent->_live;
        parent->_children.push_back(std::move(object));
    } else {
        Scene& scene = _scenes->SceneForNewRoots();
        ref._scene = &scene;
        ref._live = scene.IsLoaded();
        scene._roots.push_back(std::move(object));
    }
    return ref;
}

GameObject& World::Instantiate(const Template& source, GameObject* parent)
{
    // Build detached, so that no lifecycle call sees a half-made tree.
    auto root = std::make_unique<GameObject>(*this, source.name);
    GameObject& ref = *root;
    if (source.build) {
        try {
            source.build(ref);
        } catch (const std::exception& e) {
            LOG_ERROR("Template '", source.name, "' failed to build: ", e.what());
        }
    }
    bool live;
    TreeChanged();
    if (parent) {
        ref._parent = parent;
        live = parent->_live;
        parent->_children.push_back(std::move(root));
    } else {
        Scene& scene = _scenes->SceneForNewRoots();
        ref._scene = &scene;
        live = scene.IsLoaded();
        scene._roots.push_back(std::move(root));
    }
    if (live)
        BecameLive(ref);
    return ref;
}

void World::Destroy(GameObject* object, float delay)
{
    if (!object || object->_destroying)
        return;
    if (delay > 0) {
        Handle<GameObject> handle(object);
        _scheduler->After(delay, [this, handle] { Destroy(handle.Get()); });
        return;
    }
    object->_destroying = true;
    _destroyQueue.push_back(object->Id());
}

void World::Destroy(Component* component)
{
    if (component)
        _componentDestroyQueue.emplace_back(component);
}

void World::DontDestroyOnLoad(GameObject& object)
{
    GameObject* root = &object;
    while (root->_parent)
        root = root->_parent;
    Scene& persistent = _scenes->PersistentScene();
    if (root->_scene == &persistent)
        return;
    if (!root->_scene) {
        LOG_ERROR("DontDestroyOnLoad: ", root->Name(), " is not in a scene");
        return;
    }
    auto self = root->DetachFromParent();
    self->_scene = &persistent;
    persistent._roots.push_back(std::move(self));
    TreeChanged();
}

GameObject* World::Find(std::string_view path) const
{
    size_t const slash = path.find('/');
    std::string_view const first = path.substr(0, slash);
    std::string_view const rest = slash == std::string_view::npos ? std::string_view {} : path.substr(slash + 1);
    for (Scene const* scene : { _scenes->ActiveScene(), &_scenes->PersistentScene() }) {
        if (!scene)
            continue;
        for (auto const& root : scene->Roots())
            if (root->Name() == first)
                if (auto* found = root->Find(rest))
                    return found;
    }
    return nullptr;
}

std::vector<GameObject*> World::RootsInDrawOrder() const
{
    std::vector<GameObject*> roots;
    RootsInDrawOrder(roots);
    return roots;
}

void World::RootsInDrawOrder(std::vector<GameObject*>& roots) const
{
    roots.clear();
    if (Scene const* active = _scenes->ActiveScene())
        for (auto const& root : active->Roots())
            roots.push_back(root.get());
    for (auto const& root : _scenes->PersistentScene().Roots())
        roots.push_back(root.get());
    std::stable_sort(roots.begin(), roots.end(), [](GameObject* a, GameObject* b) { return a->SortingOrder() < b->SortingOrder(); });
}

// --- lifecycle -----------------------------------------------------------------------------

bool World::SafeCall(Component& component, char const* hook, void (Component::*method)())
{
    try {
        (component.*method)();
        return true;
    } catch (const std::exception& e) {
        LOG_ERROR(hook, " of ", component.TypeName(), " on ", component.Owner().Path(), " threw: ", e.what(), "; component disabled");
    } catch (...) {
        LOG_ERROR(hook, " of ", component.TypeName(), " on ", component.Owner().Path(), " threw; component disabled");
    }
    component._faulted = true;
    component._enabled = false;
    component._running = false;
    TreeChanged();
    return false;
}

void World::ComponentAttached(Component& component)
{
    GameObject& owner = component.Owner();
    if (!owner.ActiveInHierarchy())
        return;
    Handle<Component> handle(&component);
    if (!component._awoken) {
        component._awoken = true;
        if (!SafeCall(component, "Awake", &Component::Awake))
            return;
    }
    if (!handle || !component._enabled || component._running || component._faulted || owner._destroying)
        return;
    component._running = true;
    TreeChanged();
    if (!SafeCall(component, "OnEnable", &Component::OnEnable))
        return;
    if (!component._started)
        _startQueue.push_back(handle);
}

void World::ComponentEnabledChanged(Component& component)
{
    GameObject& owner = component.Owner();
    if (!owner.ActiveInHierarchy() || component._faulted)
        return;
    if (component._enabled && !component._running) {
        ComponentAttached(component);
    } else if (!component._enabled && component._running) {
        component._running = false;
        TreeChanged();
        _scheduler->StopRoutinesOf(component);
        SafeCall(component, "OnDisable", &Component::OnDisable);
    }
}

void World::BecameLive(GameObject& object)
{
    // Mark the whole subtree, active or not, so that later activations make their calls.
    std::vector<GameObject*> stack { &object };
    while (!stack.empty()) {
        GameObject* node = stack.back();
        stack.pop_back();
        node->_live = true;
        for (auto const& child : node->_children)
            stack.push_back(child.get());
    }
    if (object.ActiveInHierarchy())
        ActivationChanged(object, true);
}

void World::ActivationChanged(GameObject& object, bool nowActive)
{
    object._live = true;
    if (nowActive) {
        // Awake and OnEnable per component, parents before children. Index loops: a hook may
        // add components or children, which then join this pass.
        for (size_t i = 0; i < object._components.size(); ++i)
            ComponentAttached(*object._components[i]);
        for (size_t i = 0; i < object._children.size(); ++i) {
            GameObject& child = *object._children[i];
            child._live = true;
            if (child._activeSelf && !child._destroying)
                ActivationChanged(child, true);
        }
    } else {
        DisableTree(object);
    }
}

void World::DisableTree(GameObject& object)
{
    for (size_t i = 0; i < object._components.size(); ++i) {
        Component& component = *object._components[i];
        if (component._running) {
            component._running = false;
            TreeChanged();
            _scheduler->StopRoutinesOf(component);
            SafeCall(component, "OnDisable", &Component::OnDisable);
        }
    }
    for (size_t i = 0; i < object._children.size(); ++i)
        if (object._children[i]->_activeSelf)
            DisableTree(*object._children[i]);
}

void World::DestroyHooks(GameObject& object)
{
    for (size_t i = 0; i < object._components.size(); ++i) {
        Component& component = *object._components[i];
        if (component._awoken) {
            component._awoken = false;
            SafeCall(component, "OnDestroy", &Component::OnDestroy);
        }
    }
    for (size_t i = 0; i < object._children.size(); ++i)
        DestroyHooks(*object._children[i]);
}

void World::DestroyNow(GameObject& object)
{
    object._destroying = true;
    if (object._live && object.ActiveInHierarchy())
        DisableTree(object);
    DestroyHooks(object);
    if (object._parent || object._scene) {
        auto owned = object.DetachFromParent();
        owned.reset();
    }
}

void World::FlushDestroyQueue()
{
    while (!_componentDestroyQueue.empty()) {
        auto queue = std::move(_componentDestroyQueue);
        _componentDestroyQueue.clear();
        for (auto const& handle : queue) {
            Component* component = handle.Get();
            if (!component)
                continue;
            if (component->_running) {
                component->_running = false;
                TreeChanged();
                _scheduler->StopRoutinesOf(*component);
                SafeCall(*component, "OnDisable", &Component::OnDisable);
            }
            if (component->_awoken) {
                component->_awoken = false;
                SafeCall(*component, "OnDestroy", &Component::OnDestroy);
            }
            auto& list = component->Owner()._components;
            std::erase_if(list, [component](auto const& p) { return p.get() == component; });
            TreeChanged();
        }
    }
    while (!_destroyQueue.empty()) {
        auto queue = std::move(_destroyQueue);
        _destroyQueue.clear();
        for (ObjectId id : queue)
            if (auto* object = static_cast<GameObject*>(Object::Resolve(id)))
                DestroyNow(*object);
    }
}

void World::CollectComponents(GameObject& root, std::vector<Component*>& out) const
{
    if (!root._activeSelf)
        return;
    for (auto const& component : root._components)
        if (component->_running)
            out.push_back(component.get());
    for (auto const& child : root._children)
        CollectComponents(*child, out);
}

void World::CollectUpdating(GameObject& root, uint8_t kind, std::vector<Component*>& out) const
{
    if (!root._activeSelf)
        return;
    if ((root._componentKinds & kind) != 0)
        for (auto const& component : root._components)
            if ((component->_kinds & kind) != 0 && component->_running)
                out.push_back(component.get());
    for (auto const& child : root._children)
        CollectUpdating(*child, kind, out);
}

void World::RunStarts()
{
    if (_startQueue.empty())
        return;
    auto queue = std::move(_startQueue);
    _startQueue.clear();
    for (auto const& handle : queue) {
        Component* component = handle.Get();
        if (!component || component->_started || !component->_running)
            continue;
        component->_started = true;
        SafeCall(*component, "Start", &Component::Start);
    }
}

void World::RunUpdates(bool late)
{
    // A snapshot: objects made during the pass wait for the next frame, and nothing is freed
    // before the frame ends, so the pointers stay valid; the running flag is checked per call.
    // Only components whose class overrides the hook: the others' would do nothing.
    // The lists are collected again only when the tree changed since (TreeChanged); most
    // frames of a running game change nothing that decides who updates.
    RootsInDrawOrder(_rootScratch);
    auto const kind = static_cast<uint8_t>(late ? Component::Kind::LateUpdates : Component::Kind::Updates);
    UpdateList& list = _updateLists[late ? 1 : 0];
    if (list.version != _treeVersion || list.roots != _rootScratch) {
        list.components.clear();
        for (auto* root : _rootScratch)
            CollectUpdating(*root, kind, list.components);
        list.roots = _rootScratch;
        list.version = _treeVersion;
    }
    // NOTE: a hook may change the tree while the pass runs; the pass keeps its copy.
    _scratch = list.components;
    for (Component* component : _scratch) {
        if (!component->_running || !component->_started)
            continue;
        if (late)
            SafeCall(*component, "LateUpdate", &Component::LateUpdate);
        else
            SafeCall(*component, "Update", &Component::Update);
    }
}

// --- frame ---------------------------------------------------------------------------------

void World::Step(double unscaledSeconds)
{
    World* const outer = t_current;
    MakeCurrent(this);
    _time.Advance(unscaledSeconds);
    _input->DispatchQueued();
    RunStarts();
    RunUpdates(false);
    _scheduler->Tick();
    _tweens->Tick();
    RunUpdates(true);
    _audio->Tick(_time.unscaledDeltaTime);
    FlushDestroyQueue();
    _scenes->ProcessEndOfFrame();
    FlushDestroyQueue();
    MakeCurrent(outer ? outer : this);
}

void World::Render(DrawList& out) { _renderer->Build(out); }

void World::SetTextMeasurer(std::shared_ptr<TextMeasurer const> measurer)
{
    _textMeasurer = measurer ? std::move(measurer) : std::make_shared<ApproximateTextMeasurer>();
}

void World::Quit()
{
    if (_quitRequested)
        return;
    _quitRequested = true;
    std::vector<Component*> all;
    for (auto* root : RootsInDrawOrder())
        CollectComponents(*root, all);
    for (Component* component : all)
        SafeCall(*component, "OnApplicationQuit", &Component::OnApplicationQuit);
    applicationQuit.Invoke();
}

} // namespace engine
