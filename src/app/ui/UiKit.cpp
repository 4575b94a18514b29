#include "app/ui/UiKit.h"

#include "engine/render/SpriteLibrary.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "social/CSButtonTap.h"

namespace ui {

engine::GameObject& Node(engine::GameObject& parent, std::string name, Place place)
{
    auto& object = parent.CreateChild(std::move(name));
    auto& rect = object.Rect();
    rect.anchorMin = rect.anchorMax = place.anchor;
    rect.pivot = place.pivot.x < 0 ? place.anchor : place.pivot;
    rect.sizeDelta = place.size;
    rect.anchoredPosition = place.position;
    return object;
}

engine::GameObject& Fill(engine::GameObject& parent, std::string name)
{
    auto& object = parent.CreateChild(std::move(name));
    object.Rect().Stretch();
    return object;
}

engine::Image& Picture(engine::GameObject& parent, std::string name, std::string const& sprite, Place place)
{
    auto& object = Node(parent, std::move(name), place);
    auto& image = object.AddComponent<engine::Image>();
    image.SetSprite(object.GetWorld().Sprites().Get(sprite));
    if (image.sprite && image.sprite->IsSliced())
        image.type = engine::ImageType::Sliced;
    if (place.size.x == 0 && place.size.y == 0)
        image.SetNativeSize();
    image.raycastTarget = false;
    return image;
}

engine::Image& Solid(engine::GameObject& parent, std::string name, engine::Color color, Place place)
{
    auto& object = Node(parent, std::move(name), place);
    auto& image = object.AddComponent<engine::Image>();
    image.color = color;
    image.raycastTarget = false;
    return image;
}

engine::Text& Label(engine::GameObject& parent, std::string name, std::string text, Place place, float size, std::string const& preset,
    engine::TextAlign align, std::string const& font)
{
    auto& object = Node(parent, std::move(name), place);
    auto& label = object.AddComponent<engine::Text>();
    label.style.font = font;
    label.style.size = size;
    label.style.align = align;
    label.style.autoShrink = true;
    label.SetGradientPreset(preset);
    label.SetText(std::move(text));
    label.raycastTarget = false;
    return label;
}

void AddClickSound(engine::Button& button)
{
    if (!button.GetComponent<CSButtonTap>())
        button.Owner().AddComponent<CSButtonTap>();
}

engine::Button& Button(engine::GameObject& parent, std::string name, std::string const& sprite, Place place, std::function<void()> onClick,
    std::string const& caption, float captionSize)
{
    auto& image = Picture(parent, std::move(name), sprite, place);
    image.raycastTarget = true;
    auto& object = image.Owner();
    auto& button = object.AddComponent<engine::Button>();
    button.scaleOnPress = true;
    AddClickSound(button);
    if (onClick)
        button.onClick.SubscribeForever(std::move(onClick), &button);
    if (!caption.empty()) {
        auto& label = Label(object, "Caption", caption, Centre({ 0, 2 }, object.Rect().Size() - engine::Vec2 { 16, 8 }), captionSize);
        label.Rect().Stretch();
        label.Rect().SetOffsetMin({ 8, 4 });
        label.Rect().SetOffsetMax({ -8, -4 });
    }
    return button;
}

engine::GameObject& Layer(engine::GameObject* parent, std::string name, int sortingOrder)
{
    engine::World* world = parent ? &parent->GetWorld() : engine::World::Current();
    auto& object = world->CreateObject(std::move(name), parent);
    object.Rect().Stretch();
    object.SetSortingOrder(sortingOrder);
    return object;
}

} // namespace ui
