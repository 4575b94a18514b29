#pragma once

#include "slots/engine/CSReel.h"

#include <functional>
#include <set>

class CSSymbol;

// A space reel: a plain reel whose winning cells explode; the cells above fall into the gaps
// and new symbols drop in from the top. Lives with the machine screen.
class CSSpaceReel : public CSReel {
public:
    float fallingTime = 0.7f;

    // Explodes the cells at rows (rows count from the bottom), lets the rest fall, drops new
    // symbols in, and calls back (when given) after fallingTime, if this reel still exists.
    void AnimateFalling(std::set<int> rows, float time, std::function<void()> callback);
    // Moves every surviving cell down over the removed rows; the removed cells change places
    // with them, so they end at the top. Rows is updated to the rows the removed cells now hold.
    void Gravity(std::set<int>& rows);
    // A removed cell drops in from the top row with a new symbol.
    void Falling(CSSymbol& symbol);

private:
    float RowY(int row) const;
    void AfterExplosion(std::set<int> rows, std::function<void()> callback);
};
