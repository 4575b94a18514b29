#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {
class GameObject;
class Text;
} // namespace engine

// The reward board of the result windows: the coins won, the multiplier, the free spins and
// the expanding wild, each shown only when there is one. The badges shown stand in one row
// centred on the board, under the coins; with no coins the row moves up into their place and
// grows (a scatter award is its free spins alone).
class CSLFBGAlertBoard final : public engine::Component {
public:
    engine::Handle<engine::GameObject> multiplierObject;
    engine::Handle<engine::Text> multiplierLabel;
    engine::Handle<engine::GameObject> freeSpinsObject;
    engine::Handle<engine::Text> freeSpinsLabel;
    engine::Handle<engine::GameObject> expandWildObject;
    engine::Handle<engine::GameObject> coinsObject; // the coin count's row

    // The layout: the badges' distance centre to centre; the row's height under the coins and
    // without them, and its scale then.
    float spacing = 180;
    float rowY = -20;
    float soloRowY = 20;
    float soloScale = 1.3f;

    int multiplier() const { return _multiplier; }
    void SetMultiplier(int value);
    int freeSpins() const { return _freeSpins; }
    void SetFreeSpins(int value);
    bool expandWild() const { return _expandWild; }
    void SetExpandWild(bool value);
    double coins() const { return _coins; }
    void SetCoins(double value);

protected:
    void Awake() override;

    int _multiplier = 0;
    int _freeSpins = 0;
    bool _expandWild = false;
    double _coins = 0;

private:
    void Arrange();
};
