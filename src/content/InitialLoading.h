#pragma once

#include "engine/scene/Component.h"

// The start scene's loader: waits at most maxWait seconds for the remote-configuration service,
// asks it for the configuration if it came up, then opens the lobby.
class InitialLoading final : public engine::Component {
public:
    float maxWait = 3;

protected:
    void LateUpdate() override;

private:
    void LoadLobby();

    float _elapsed = 0;
    bool _done = false;
};
