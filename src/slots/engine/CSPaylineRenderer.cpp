#include "slots/engine/CSPaylineRenderer.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/time/Scheduler.h"
#include "engine/tween/Tweener.h"
#include "engine/ui/Image.h"
#include "engine/ui/Polyline.h"
#include "engine/ui/Text.h"
#include "player/CSUtilities.h"
#include "slots/engine/CSLine.h"
#include "slots/engine/CSPayline.h"
#include "slots/engine/CSSymbol.h"

#include <algorithm>
#include <cmath>
#include <functional>

void CSPaylineRenderer::Start() { ScaleBoard(); }

void CSPaylineRenderer::LayoutCells(engine::Vec2 boardSize)
{
    // Anchors relative to the board's centre; the board spans width × height cells.
    cells.clear();
    float const tileW = boardSize.x / static_cast<float>(width);
    float const tileH = boardSize.y / static_cast<float>(height);
    for (int column = 0; column < width; ++column)
        for (int row = 0; row < height; ++row)
            cells.push_back({ -boardSize.x / 2 + tileW * (static_cast<float>(column) + 0.5f),
                -boardSize.y / 2 + tileH * (static_cast<float>(row) + 0.5f) });
    referenceSize = { std::trunc(boardSize.x), std::trunc(boardSize.y) };
}

void CSPaylineRenderer::ScaleBoard()
{
    engine::Vec2 const board = Rect().Size();
    engine::Vec2 const whole { std::trunc(board.x), std::trunc(board.y) };
    maxX = whole.x / 2;
    minX = -maxX;
    if (referenceSize.x == 0 || referenceSize.y == 0)
        return;
    engine::Vec2 const scale { whole.x / referenceSize.x, whole.y / referenceSize.y };
    for (auto& point : cells)
        point = point.Scale(scale);
    referenceSize = whole;
}

std::vector<engine::Vec2> CSPaylineRenderer::SetPositions(const CSPayline& payline) const
{
    std::vector<engine::Vec2> points;
    auto anchor = [this](CSCell cell) {
        size_t const index = static_cast<size_t>(cell.column * height + cell.row);
        return index < cells.size() ? cells[index] : engine::Vec2 {};
    };
    if (!payline.line) {
        // A scatter line: its symbols in screen order, by a quicksort on x.
        std::vector<CSSymbol*> symbols;
        for (auto const& handle : payline.symbols)
            if (auto* symbol = handle.Get())
                symbols.push_back(symbol);
        std::function<std::vector<CSSymbol*>(std::vector<CSSymbol*>)> sort = [&sort](std::vector<CSSymbol*> list) {
            if (list.size() <= 1)
                return list;
            CSSymbol* pivot = list.front();
            std::vector<CSSymbol*> left, right;
            for (size_t i = 1; i < list.size(); ++i)
                (list[i]->Rect().Position().x <= pivot->Rect().Position().x ? left : right).push_back(list[i]);
            auto result = sort(left);
            result.push_back(pivot);
            auto tail = sort(right);
            result.insert(result.end(), tail.begin(), tail.end());
            return result;
        };
        for (auto* symbol : sort(symbols))
            points.push_back(anchor(symbol->cell));
    } else {
        for (CSCell const cell : *payline.line)
            points.push_back(anchor(cell));
    }
    if (points.empty())
        return points;
    points.insert(points.begin(), { minX, points.front().y });
    points.push_back({ maxX, points.back().y });
    return points;
}

void CSPaylineRenderer::Appear(const CSPayline& payline)
{
    auto* drawer = line.Get();
    if (!drawer || payline.count() == 0)
        return;
    auto points = SetPositions(payline);
    drawer->SetPoints(points);
    engine::Color colour = drawer->color;
    if (payline.line) {
        colour = payline.line->color;
        drawer->color = colour;
        drawer->glowColor = colour.WithAlpha(0.45f);
    }
    drawer->SetEnabled(true);
    // A bright core down the middle of the coloured line makes it read on any symbol.
    EnsureCore();
    if (auto* core = _core.Get()) {
        core->width = std::max(2.0f, drawer->width * 0.36f);
        core->join = drawer->join;
        core->color = engine::Color::Lerp(colour, engine::Color::White(), 0.65f);
        core->SetPoints(std::move(points));
        core->SetEnabled(true);
    }
}

void CSPaylineRenderer::Appear(const CSPayline& payline, float duration, std::function<void()> callback)
{
    Appear(payline);
    if (!callback)
        return;
    GetWorld().Timers().After(duration, std::move(callback), { this });
}

void CSPaylineRenderer::EnsureCore()
{
    if (_core || !line)
        return;
    auto& object = line->Owner().CreateChild("Core");
    object.Rect().Stretch();
    auto& core = object.AddComponent<engine::Polyline>();
    core.SetEnabled(false);
    _core = engine::Handle<engine::Polyline>(&core);
}

void CSPaylineRenderer::Disappear()
{
    for (auto* drawer : { line.Get(), _core.Get() })
        if (drawer) {
            drawer->SetEnabled(false);
            drawer->SetPoints({});
        }
    if (auto* badge = _badge.Get())
        badge->SetActive(false);
}

namespace {
constexpr engine::Vec2 kBadgeSize { 230, 38 }; // the box's own height: its borders fill it
constexpr float kBadgeInset = 60;              // from the reels' left edge
} // namespace

void CSPaylineRenderer::EnsureBadge()
{
    if (_badge)
        return;
    // Outside the reels (their mask would clip it) and over their frame: the badge sits on the
    // frame's lower edge, under the symbols, never over one.
    engine::GameObject* reels = Owner().Parent() ? Owner().Parent() : &Owner();
    engine::GameObject* parent = reels->Parent() ? reels->Parent() : reels;
    auto& badge = parent->CreateChild("LineBadge");
    badge.Rect().anchorMin = badge.Rect().anchorMax = { 0.5f, 0.5f };
    badge.Rect().pivot = { 0.5f, 0.5f };
    badge.Rect().SetSize(kBadgeSize);
    auto& back = badge.AddComponent<engine::Image>();
    back.SetSprite("ui/counter_box");
    back.type = engine::ImageType::Sliced;
    back.raycastTarget = false;
    auto& label = badge.CreateChild("Text");
    label.Rect().Stretch();
    auto& text = label.AddComponent<engine::Text>();
    text.SetGradientPreset("Gold");
    text.style.size = 24;
    text.style.autoShrink = true;
    text.raycastTarget = false;
    _badge = engine::Handle<engine::GameObject>(&badge);
    _badgeText = engine::Handle<engine::Text>(&text);
    badge.SetActive(false);
}

void CSPaylineRenderer::ShowBadge(const CSPayline& payline, double coins)
{
    if (!payline.line || payline.count() == 0)
        return;
    EnsureBadge();
    auto* badge = _badge.Get();
    if (!badge)
        return;
    // Always in one place, just below the symbols on the left of the frame's lower edge: it
    // reads the same for every line and leaves the middle, where the spin button rises, free.
    engine::Vec2 const board = Rect().Size();
    engine::Vec2 const anchor { -board.x / 2 + kBadgeSize.x / 2 + kBadgeInset, -board.y / 2 - kBadgeSize.y / 2 - 1 };
    engine::Vec2 const centre = Rect().WorldBounds().Center();
    badge->Rect().SetPosition({ centre.x + anchor.x, centre.y + anchor.y, 0 });
    if (auto* text = _badgeText.Get()) {
        text->SetText("LINE " + std::to_string(payline.line->number) + "   " + std::string(engine::Text::kCoinSprite) + " " +
            CSUtilities::FormatNumberWithSpaces(coins));
        text->SetTextColor(engine::Color::White());
        text->SetGradientPreset("Gold");
    }
    badge->SetActive(true);
    badge->SetAsLastSibling();
    badge->Rect().localScale = { 0.5f, 0.5f };
    GetWorld().Tweens().Scale(*badge, 1.0f, 0.25f).SetEase(engine::Ease::OutBack);
}
