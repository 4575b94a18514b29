#pragma once

#include "content/CSLoadingState.h"
#include "shared/LoadSceneName.h"
#include "engine/scene/Forward.h"

#include <optional>
#include <string>

// The loading request every move between the lobby and a machine carries: the direction, the
// target (afterwards: the current machine) and a package location. One per run.
struct LoadingRequest {
    CSLoadingState state = CSLoadingState::In;
    LoadSceneName name = LoadSceneName::GameLobby;
    std::optional<std::string> AssetsBundleUrl;

    static LoadingRequest& Current();
};

namespace navigation {

inline constexpr char const* kLoadingScene = "EgyptLoading";
inline constexpr char const* kLobbyScene = "GameLobby";

// Sets the request and goes through the loading scene (straight to the target while the game
// has no loading scene).
void Go(engine::World& world, CSLoadingState state, LoadSceneName target, std::optional<std::string> bundle = std::nullopt);
// From a machine back to the lobby.
void Leave(engine::World& world);

} // namespace navigation
