/*
 * Runs the avalanche of one reel: the given cells explode, the survivors sink into the gaps, and
 * the exploded cells are used again at the top with new random symbols. AnimateFalling starts the
 * explosions and AfterExplosion does the rest once they are over. Cells are only reordered, so a
 * cell's place in the reel and its cell.row must change together.
 */
#include "themed/CSSpaceReel.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/time/Scheduler.h"
#include "engine/tween/Tweener.h"
#include "slots/engine/CSSymbol.h"
#include "themed/CSSpaceSymbol.h"

#include <memory>
#include <utility>

float CSSpaceReel::RowY(int row) const { return tile.y * 0.5f + tile.y * static_cast<float>(row); }

void CSSpaceReel::AnimateFalling(std::set<int> rows, float time, std::function<void()> callback)
{
    fallingTime = time;
    std::erase_if(rows, [this](int row) { return row < 0 || row >= Count(); });
    if (rows.empty()) {
        // The callback still comes after the usual delay, so a caller that counts finished reels
        // is not left waiting.
        if (callback)
            GetWorld().Timers().After(fallingTime, std::move(callback), { this });
        return;
    }
    engine::Handle<CSSpaceReel> self(this);
    bool first = true;
    for (int row : rows) {
        CSSymbol* cell = (*this)[row];
        auto* space = dynamic_cast<CSSpaceSymbol*>(cell);
        std::function<void()> next;
        // Only the lowest removed cell carries the continuation, so the fall starts once and not
        // once per cell.
        if (first)
            next = [self, rows, callback] {
                if (auto* reel = self.Get())
                    reel->AfterExplosion(rows, callback);
            };
        first = false;
        if (space)
            space->Disappear(std::move(next));
        else if (next)
            next(); // a plain cell has no explosion to wait for
    }
}

void CSSpaceReel::AfterExplosion(std::set<int> rows, std::function<void()> callback)
{
    Gravity(rows);
    // Gravity has left the removed cells in the top rows: with 5 cells and 2 removed, rows 3 and
    // 4.
    for (int row = Count() - static_cast<int>(rows.size()); row < Count(); ++row)
        if (auto* cell = (*this)[row])
            Falling(*cell);
    if (callback)
        GetWorld().Timers().After(fallingTime, std::move(callback), { this });
}

void CSSpaceReel::Gravity(std::set<int>& rows)
{
    auto& tweens = GetWorld().Tweens();
    for (int i = 0; i < Count(); ++i) {
        if (rows.contains(i))
            continue;
        // The survivor sinks to the lowest row of the gap right below it. With 4 rows and {0, 2}
        // removed, row 1 drops to 0 and the set becomes {1, 2}; then row 3 drops to 1 and it
        // becomes {2, 3}.
        int j = i;
        while (j > 0 && rows.contains(j - 1))
            --j;
        if (j == i)
            continue;
        CSSymbol* survivor = (*this)[i];
        CSSymbol* removed = (*this)[j];
        Set(j, survivor);
        Set(i, removed);
        if (survivor) {
            survivor->cell.row = j;
            tweens.MoveY(survivor->Owner(), RowY(j), fallingTime).SetTarget(survivor);
        }
        if (removed) {
            removed->cell.row = i;
            removed->Rect().SetLocalPositionY(RowY(i));
        }
        rows.erase(j);
        rows.insert(i);
    }
}

void CSSpaceReel::Falling(CSSymbol& dropping)
{
    dropping.StopAnimation();
    auto& tweens = GetWorld().Tweens();
    // A tween left on the cell would pull against the new position and fall.
    tweens.CancelAll(&dropping);
    dropping.Rect().SetLocalPositionY(RowY(Count() - 1));
    GenerateRandomSymbol(dropping);
    tweens.MoveY(dropping.Owner(), RowY(dropping.cell.row), fallingTime).SetTarget(&dropping);
}
