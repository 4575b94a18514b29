#pragma once

#include "engine/scene/Component.h"

#include <functional>

class CSReels;

// The expanding wild: while the game-wide flag is on (a mill bonus reward until free games
// end), the topmost visible wild of each reel moves to the top row, grows over the reel and
// turns the reel's three visible cells wild before the lines are looked for.
class CSExpandWild : public engine::Component {
public:
    static constexpr float kSwapSpeed = 10; // units per second

    void CheckExpandWild(CSReels& reels, std::function<void()> callback);
};
