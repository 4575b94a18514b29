#pragma once

#include "slots/engine/CSSymbol.h"
#include "themed/CSSpaceSymbolData.h"

#include <functional>
#include <map>
#include <memory>

// A space symbol cell: a plain cell that can explode (its kind's explosion frames) when its
// run has won. Lives with its reel; the explosion ends with the cell.
class CSSpaceSymbol : public CSSymbol {
public:
    // The explosion frames of every kind, shared by the machine's cells.
    std::shared_ptr<const std::map<CSSymbolType, CSAnimationData>> disappearAnimations;
    engine::TaskId disappearAnimationID;

    // Plays the current kind's explosion and calls back when it is over (at once without frames).
    void Disappear(std::function<void()> callback);
    const CSAnimationData* DisappearAnimationData() const;
    void StopAnimation() override;

protected:
    void OnDestroy() override;

private:
    engine::TaskId _disappearCall;
};
