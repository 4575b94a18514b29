#include "content/InitialLoading.h"

#include "content/SceneNavigation.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "online/FirebaseManager.h"

void InitialLoading::LateUpdate()
{
    if (_done)
        return;
    _elapsed += GetWorld().GetTime().deltaTime;
    // The service is asked before the time-out is checked in the same frame.
    if (auto* firebase = FirebaseManager::Instance(); firebase && firebase->isInitialize) {
        _done = true;
        engine::Handle<InitialLoading> self(this);
        firebase->GetRemoteConfig([self] {
            if (auto* loader = self.Get())
                loader->LoadLobby();
        });
        return;
    }
    if (_elapsed >= maxWait) {
        _done = true;
        LoadLobby();
    }
}

void InitialLoading::LoadLobby()
{
    GetWorld().Scenes().LoadScene(navigation::kLobbyScene);
    LoadingRequest::Current().name = LoadSceneName::GameLobby;
}
