#pragma once

#include "engine/scene/Component.h"

namespace engine {
class GameObject;
class Text;
} // namespace engine

// The reward board of the result windows: the multiplier, the free spins and the expanding
// wild, each shown only when there is one.
class CSLFBGAlertBoard final : public engine::Component {
public:
    engine::Handle<engine::GameObject> multiplierObject;
    engine::Handle<engine::Text> multiplierLabel;
    engine::Handle<engine::GameObject> freeSpinsObject;
    engine::Handle<engine::Text> freeSpinsLabel;
    engine::Handle<engine::GameObject> expandWildObject;

    int multiplier() const { return _multiplier; }
    void SetMultiplier(int value);
    int freeSpins() const { return _freeSpins; }
    void SetFreeSpins(int value);
    bool expandWild() const { return _expandWild; }
    void SetExpandWild(bool value);

protected:
    void Awake() override;

    int _multiplier = 0;
    int _freeSpins = 0;
    bool _expandWild = false;
};
