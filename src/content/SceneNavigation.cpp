#include "content/SceneNavigation.h"

#include "engine/core/Log.h"
#include "engine/core/RunState.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"

LoadingRequest& LoadingRequest::Current() { return engine::RunState::Current().Get<LoadingRequest>(); }

namespace navigation {

void Go(engine::World& world, CSLoadingState state, LoadSceneName target, std::optional<std::string> bundle)
{
    auto& request = LoadingRequest::Current();
    request.state = state;
    request.name = target;
    request.AssetsBundleUrl = std::move(bundle);
    auto& scenes = world.Scenes();
    if (scenes.Has(kLoadingScene)) {
        scenes.LoadScene(kLoadingScene);
        return;
    }
    std::string const name = state == CSLoadingState::Out ? kLobbyScene : std::string(SceneNameText(target));
    if (state == CSLoadingState::Out)
        request.name = LoadSceneName::GameLobby;
    if (!scenes.LoadScene(name))
        LOG_ERROR("Cannot open ", name);
}

void Leave(engine::World& world) { Go(world, CSLoadingState::Out, LoadSceneName::GameLobby); }

} // namespace navigation
