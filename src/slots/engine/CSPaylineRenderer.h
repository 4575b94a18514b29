#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

#include <functional>
#include <vector>

class CSPayline;

namespace engine {
class Polyline;
class Text;
} // namespace engine

// Draws a winning line across the board through the anchor points of its cells, from the
// board's left edge to its right edge, in the line's own colour, and shows the line's number
// and win on a small badge over the last symbol of the run.
class CSPaylineRenderer : public engine::Component {
public:
    std::vector<engine::Vec2> cells; // column-major: cells[column * height + row]
    int width = 5;
    int height = 3;
    engine::Vec2 referenceSize { 1, 1 };
    engine::Handle<engine::Polyline> line;
    float maxX = 0;
    float minX = 0;

    void Appear(const CSPayline& payline);
    // Appear, then the continuation after duration seconds (nothing if this renderer is gone).
    void Appear(const CSPayline& payline, float duration, std::function<void()> callback);
    void Disappear();
    // The badge of a drawn line: "LINE n" and the coins it won; hidden with the line.
    void ShowBadge(const CSPayline& payline, double coins);
    engine::GameObject* Badge() const { return _badge.Get(); }
    // The points a payline is drawn through (tests read them).
    std::vector<engine::Vec2> SetPositions(const CSPayline& payline) const;
    // Lays the anchors out over a board of this size (a cell's centre each).
    void LayoutCells(engine::Vec2 boardSize);

protected:
    void Start() override;

private:
    void ScaleBoard();
    void EnsureBadge();
    void EnsureCore();

    engine::Handle<engine::GameObject> _badge;
    engine::Handle<engine::Text> _badgeText;
    engine::Handle<engine::Polyline> _core;
};
