#include "player/CSGameManager.h"

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"

namespace {
constexpr int kTargetFrameRate = 60;
}

void CSGameManager::Awake()
{
    if (!ClaimInstance(this))
        return;
    GetWorld().GetTime().targetFrameRate = kTargetFrameRate;
    _sceneLoaded = GetWorld().Scenes().sceneLoaded.Subscribe([this](engine::Scene& scene) { levelStarted.Invoke(scene.Name()); }, this);
}

void CSGameManager::OnDisable() { _sceneLoaded.Reset(); }

void CSGameManager::Loaded() { GetWorld().GetTime().targetFrameRate = kTargetFrameRate; }

void CSGameManager::Rate()
{
    if (!openUrl) {
        LOG_WARNING("Rate: no URL opener is installed");
        return;
    }
    openUrl(androidAppLink);
}
