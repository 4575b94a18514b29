#pragma once

#include "engine/core/Math.h"
#include "engine/render/DrawList.h"
#include "engine/scene/GameObject.h"

#include <functional>
#include <string>

namespace engine {
class Button;
class Image;
class Text;
} // namespace engine

// Small builders for screens: every screen object the app makes goes through these, so the
// screens share one look (fonts, presets, button feel). Positions are anchored positions
// relative to the anchor point in the parent; a zero size means the sprite's native size.
namespace ui {

struct Place {
    engine::Vec2 anchor { 0.5f, 0.5f };
    engine::Vec2 position { 0, 0 };
    engine::Vec2 size { 0, 0 };
    engine::Vec2 pivot { -1, -1 }; // negative: same as the anchor
};

inline Place At(engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size = {}) { return { anchor, position, size, { -1, -1 } }; }
inline Place Centre(engine::Vec2 position = {}, engine::Vec2 size = {}) { return { { 0.5f, 0.5f }, position, size, { 0.5f, 0.5f } }; }

engine::GameObject& Node(engine::GameObject& parent, std::string name, Place place);
// Covers the whole parent.
engine::GameObject& Fill(engine::GameObject& parent, std::string name);
engine::Image& Picture(engine::GameObject& parent, std::string name, std::string const& sprite, Place place);
// A plain coloured rect (no sprite).
engine::Image& Solid(engine::GameObject& parent, std::string name, engine::Color color, Place place);
engine::Text& Label(engine::GameObject& parent, std::string name, std::string text, Place place, float size,
    std::string const& preset = "White", engine::TextAlign align = engine::TextAlign::MiddleCenter, std::string const& font = "bold");
// A button with a sprite (its pressed look as the tint) and an optional caption.
engine::Button& Button(engine::GameObject& parent, std::string name, std::string const& sprite, Place place, std::function<void()> onClick,
    std::string const& caption = {}, float captionSize = 26);
// Plays the tap sound on every press of the button (once, however often it is asked).
void AddClickSound(engine::Button& button);

// The root of a screen layer: covers the screen, drawn by sorting order.
engine::GameObject& Layer(engine::GameObject* parent, std::string name, int sortingOrder);

} // namespace ui
