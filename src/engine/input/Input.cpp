#include "engine/input/Input.h"

#include "engine/core/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace engine {

void Input::QueuePointer(PointerAction action, Vec2 position) { _queue.push_back({ false, action, position, Key::Unknown, false }); }
void Input::QueueKey(Key key, bool down) { _queue.push_back({ true, PointerAction::Move, {}, key, down }); }

void Input::QueueTap(GameObject const& object)
{
    Vec2 const centre = object.Rect().WorldBounds().Center();
    QueuePointer(PointerAction::Down, centre);
    _later.push_back({ false, PointerAction::Up, centre, Key::Unknown, false });
}

PointerHandler* Input::Resolve(ObjectId id) const
{
    auto* component = static_cast<Component*>(Object::Resolve(id));
    if (!component || !component->IsActiveAndEnabled())
        return nullptr;
    return dynamic_cast<PointerHandler*>(component);
}

bool Input::GroupsAllowInteraction(GameObject const& object)
{
    // Controls poll this every frame: find groups by their kind mark, not a dynamic_cast.
    for (GameObject const* node = &object; node; node = node->Parent()) {
        CanvasGroup const* group = nullptr;
        for (auto const& component : node->Components())
            if (component->IsKind(Component::Kind::CanvasGroup)) {
                group = static_cast<CanvasGroup const*>(component.get());
                break;
            }
        if (group && group->IsActiveAndEnabled()) {
            if (!group->interactable)
                return false;
            if (group->ignoreParentGroups)
                return true;
        }
    }
    return true;
}

void Input::RaycastVisit(GameObject& object, Vec2 world, bool blocked, bool clipped, Rect clip, GameObject*& hit) const
{
    if (!object.ActiveSelf() || object.IsDestroying())
        return;
    Component const* mask = nullptr; // the first mask decides
    for (auto const& component : object.Components()) {
        if (!mask && component->IsKind(Component::Kind::RectMask))
            mask = component.get();
        if (component->IsKind(Component::Kind::CanvasGroup) && component->IsActiveAndEnabled()) {
            auto const* group = static_cast<CanvasGroup const*>(component.get());
            blocked = group->ignoreParentGroups ? !group->blocksRaycasts : (blocked || !group->blocksRaycasts);
        }
    }
    if (!blocked && (!clipped || clip.Contains(world))) {
        for (auto const& component : object.Components()) {
            if (!component->IsKind(Component::Kind::Graphic))
                continue;
            auto const* graphic = static_cast<Graphic const*>(component.get());
            if (graphic->IsActiveAndEnabled() && graphic->raycastTarget && graphic->HitTest(world)) {
                hit = &object; // later in draw order wins
                break;
            }
        }
    }
    if (mask && mask->IsActiveAndEnabled()) {
        Rect const bounds = object.Rect().WorldBounds();
        clip = clipped ? Rect::Intersect(clip, bounds) : bounds;
        clipped = true;
    }
    for (auto const& child : object.Children())
        RaycastVisit(*child, world, blocked, clipped, clip, hit);
}

GameObject* Input::Raycast(Vec2 world) const
{
    GameObject* hit = nullptr;
    for (GameObject* root : _world.RootsInDrawOrder())
        RaycastVisit(*root, world, false, false, {}, hit);
    return hit;
}

PointerHandler* Input::HandlerAt(Vec2 world, GameObject** handlerObject) const
{
    GameObject* hit = Raycast(world);
    for (GameObject* node = hit; node; node = node->Parent()) {
        for (auto const& component : node->Components()) {
            if (!component->IsActiveAndEnabled())
                continue;
            if (auto* handler = dynamic_cast<PointerHandler*>(component.get())) {
                if (handlerObject)
                    *handlerObject = node;
                return handler;
            }
        }
    }
    return nullptr;
}

void Input::DispatchQueued()
{
    _keyDown.fill(false);
    _keyUp.fill(false);
    _pointerWentDown = false;
    _pointerWentUp = false;
    // One press or release per frame, so that polling code sees each of them.
    auto queue = std::move(_queue);
    _queue.clear();
    bool pressSeen = false;
    size_t i = 0;
    for (; i < queue.size(); ++i) {
        auto const& event = queue[i];
        if (event.isKey) {
            auto const index = Index(event.key);
            if (event.down) {
                if (!_keyHeld[index])
                    _keyDown[index] = true;
                _keyHeld[index] = true;
                keyPressed.Invoke(event.key);
            } else {
                _keyHeld[index] = false;
                _keyUp[index] = true;
            }
            continue;
        }
        if (event.action != PointerAction::Move) {
            if (pressSeen)
                break;
            pressSeen = true;
        }
        DispatchPointer(event);
    }
    _queue.insert(_queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(i), queue.end());
    if (_queue.empty() && !_later.empty()) {
        _queue = std::move(_later);
        _later.clear();
    }
}

void Input::DispatchPointer(Queued const& event)
{
    PointerEventData data;
    data.delta = event.position - _pointer;
    data.position = event.position;
    data.pressPosition = _pressPosition;
    _pointer = event.position;

    auto safely = [](auto&& fn) {
        try {
            fn();
        } catch (const std::exception& e) {
            LOG_ERROR("pointer handler threw: ", e.what());
        }
    };

    switch (event.action) {
    case PointerAction::Down: {
        _pointerWentDown = true;
        _pointerHeld = true;
        _pressPosition = event.position;
        data.pressPosition = event.position;
        _dragging = false;
        _dragTarget = {};
        GameObject* handlerObject = nullptr;
        PointerHandler* handler = HandlerAt(event.position, &handlerObject);
        _pressed = {};
        if (handler && GroupsAllowInteraction(*handlerObject)) {
            _pressed = dynamic_cast<Component*>(handler)->Id();
            safely([&] { handler->OnPointerDown(data); });
        }
        break;
    }
    case PointerAction::Move: {
        if (!_pointerHeld)
            break;
        if (!_dragging && Vec2::Distance(event.position, _pressPosition) >= dragThreshold) {
            // The drag goes to the nearest handler up from the press that wants drags.
            GameObject* node = Raycast(_pressPosition);
            for (; node && _dragTarget.IsNone(); node = node->Parent())
                for (auto const& component : node->Components())
                    if (auto* h = dynamic_cast<PointerHandler*>(component.get()); h && component->IsActiveAndEnabled() && h->WantsDrag()) {
                        _dragTarget = component->Id();
                        break;
                    }
            if (!_dragTarget.IsNone()) {
                _dragging = true;
                data.dragging = true;
                if (auto* target = Resolve(_dragTarget))
                    safely([&] { target->OnBeginDrag(data); });
            }
        }
        if (_dragging)
            if (auto* target = Resolve(_dragTarget)) {
                data.dragging = true;
                safely([&] { target->OnDrag(data); });
            }
        break;
    }
    case PointerAction::Up: {
        _pointerWentUp = true;
        _pointerHeld = false;
        data.dragging = _dragging;
        if (auto* pressed = Resolve(_pressed)) {
            safely([&] { pressed->OnPointerUp(data); });
            if (!_dragging) {
                GameObject* handlerObject = nullptr;
                PointerHandler* over = HandlerAt(event.position, &handlerObject);
                if (over == Resolve(_pressed) && over && GroupsAllowInteraction(*handlerObject))
                    safely([&] { over->OnPointerClick(data); });
            }
        }
        if (_dragging)
            if (auto* target = Resolve(_dragTarget))
                safely([&] { target->OnEndDrag(data); });
        _pressed = {};
        _dragTarget = {};
        _dragging = false;
        break;
    }
    }
}

} // namespace engine
