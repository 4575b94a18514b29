#include "social/ExitManager.h"

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/CanvasGroup.h"

#include <unordered_map>

namespace {

// Every object's place in drawing order (later is drawn on top), for the objects wanted.
void Rank(engine::GameObject& node, std::unordered_map<engine::GameObject const*, size_t>& wanted, size_t& counter)
{
    size_t const mine = counter++;
    if (auto it = wanted.find(&node); it != wanted.end())
        it->second = mine;
    for (auto const& child : node.Children())
        Rank(*child, wanted, counter);
}

} // namespace

void ExitManager::Awake()
{
    if (!ClaimInstance(this))
        return;
    Cancel();
}

void ExitManager::Start()
{
    if (Instance() == this && !_shown)
        Cancel();
}

void ExitManager::Appear()
{
    _shown = true;
    if (auto* canvas = canvasGroup.Get()) {
        canvas->alpha = 1;
        canvas->interactable = true;
        canvas->blocksRaycasts = true;
    }
}

void ExitManager::Cancel()
{
    _shown = false;
    if (auto* canvas = canvasGroup.Get()) {
        canvas->alpha = 0;
        canvas->interactable = false;
        canvas->blocksRaycasts = false;
    }
}

void ExitManager::Quit()
{
    LOG_INFO("Exit: the player quits the game");
    Cancel();
    GetWorld().Quit();
}

void ExitManager::AddBackTarget(engine::GameObject& object, std::function<bool()> isOpen, std::function<void()> close)
{
    std::erase_if(_targets, [](Target const& target) { return !target.object; });
    _targets.push_back({ engine::Handle<engine::GameObject>(&object), std::move(isOpen), std::move(close) });
}

void ExitManager::SetSceneBack(engine::GameObject& owner, std::function<void()> back)
{
    _sceneBack = { engine::Handle<engine::GameObject>(&owner), nullptr, std::move(back) };
}

ExitManager::Target* ExitManager::TopMostOpen()
{
    std::erase_if(_targets, [](Target const& target) { return !target.object; });
    std::unordered_map<engine::GameObject const*, size_t> open;
    for (auto& target : _targets) {
        auto* object = target.object.Get();
        if (object->ActiveInHierarchy() && target.isOpen && target.isOpen())
            open.emplace(object, 0);
    }
    if (open.empty())
        return nullptr;
    size_t counter = 1;
    for (auto* root : GetWorld().RootsInDrawOrder())
        Rank(*root, open, counter);
    Target* best = nullptr;
    size_t bestRank = 0;
    for (auto& target : _targets) {
        auto it = open.find(target.object.Get());
        if (it != open.end() && (!best || it->second >= bestRank)) {
            best = &target;
            bestRank = it->second;
        }
    }
    return best;
}

void ExitManager::OnBack()
{
    if (_shown) {
        Cancel();
        return;
    }
    if (auto* target = TopMostOpen()) {
        if (target->close) {
            auto close = target->close; // closing may register or drop targets
            close();
        }
        return;
    }
    if (_sceneBack.object && _sceneBack.close) {
        auto back = _sceneBack.close;
        back();
        return;
    }
    Appear();
}

void ExitManager::Update()
{
    if (Instance() != this)
        return;
    if (GetWorld().GetInput().GetKeyDown(engine::Key::Escape))
        OnBack();
}
