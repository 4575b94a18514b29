#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/time/TaskId.h"
#include "slots/engine/CS2DBoolArray.h"
#include "slots/engine/CSReelRandom.h"
#include "shared/CSSymbolType.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CSSymbol;
class CSSymbolTemplate;

// One reel column: four symbol cells (rows 0..2 visible, row 3 rolling through above) and the
// weighted generator of its column. Lives with the machine screen.
class CSReel : public engine::Component {
public:
    static constexpr int kRollCount = 6;
    static constexpr float kRollSeconds = 1.8f;
    static constexpr float kFastRollSeconds = 0.00001f;
    static constexpr float kStaggerSeconds = 0.1f;

    bool isSmartRandom = false;
    bool fastMode = false;
    std::shared_ptr<CSSymbolTemplate> symbol;
    engine::Vec2 tile { 0, 0 };
    int _count = 4;
    engine::Vec2 reelSize { 0, 0 };
    int _column = 0;
    CS2DBoolArray symbolEnabled;
    CSReelRandom _reelRandom;

    void StartWithSize(engine::Vec2 tileSize, int idx);
    void GenerateRandomSymbol(CSSymbol& cell);
    // The roll; callback (may be empty) runs when this reel has stopped.
    engine::TaskId Animate(std::function<void()> callback);
    std::string GetIconForSymbolType(CSSymbolType type) const;

    CSSymbol* operator[](int row) const;
    void Set(int row, CSSymbol* cell);
    int Count() const { return _count; }

private:
    void CreateSymbols();
    void Roll(float t, float& previous);

    std::vector<engine::Handle<CSSymbol>> _symbols;
};
