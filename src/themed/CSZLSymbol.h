#pragma once

#include "engine/render/Sprite.h"
#include "slots/engine/CSSymbol.h"

#include <vector>

// A Zombieland symbol cell: its win burst takes the picture of the line it won on. Lives with
// its reel.
class CSZLSymbol : public CSSymbol {
public:
    std::vector<engine::SpritePtr> paylineFrameTextures; // one per line number, from 1

    // The picture for a line: entry number − 1, or the first for a line without cells (scatter,
    // bonus) or a number past the list.
    engine::SpritePtr FrameForPayline(const CSPayline& payline) const;
    void AddParticle(const CSPayline& payline, float mult) override;
};
