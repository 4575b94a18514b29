#include "engine/ui/Renderer.h"

#include "engine/render/DrawList.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

#include <algorithm>

namespace engine {

void Renderer::Build(DrawList& out)
{
    out.Clear();
    _world.RootsInDrawOrder(_roots);
    Inherited const screen { Affine {}, _world.ScreenRect(), 1.0f, false, {} };
    for (GameObject* root : _roots)
        Visit(*root, screen, out);
}

void Renderer::Visit(GameObject& object, Inherited const& parent, DrawList& out)
{
    if (!object.ActiveSelf() || object.IsDestroying())
        return;
    auto& rect = object.Rect();
    Vec3 const local = rect.LocalPositionIn(parent.rect);
    // Most objects are not rotated: skip the trigonometry, same matrix.
    Affine const own = rect.localRotation == 0 ? Affine { rect.localScale.x, 0, 0, rect.localScale.y, local.x, local.y }
                                               : Affine::Trs(local.XY(), rect.localRotation, rect.localScale);
    Inherited self { parent.transform * own, rect.LocalRectIn(parent.rect), parent.alpha, parent.clipped, parent.clip };

    bool hasGraphic = false;
    Component* mask = nullptr; // the first mask decides, as GetComponent<RectMask> would
    constexpr auto kDrawKinds = static_cast<uint8_t>(static_cast<uint8_t>(Component::Kind::Graphic) |
        static_cast<uint8_t>(Component::Kind::CanvasGroup) | static_cast<uint8_t>(Component::Kind::RectMask));
    // Most containers hold nothing that draws: leave their components untouched.
    if ((object.ComponentKinds() & kDrawKinds) != 0) {
        for (auto const& component : object.Components()) {
            if (!mask && component->IsKind(Component::Kind::RectMask))
                mask = component.get();
            if (!component->IsActiveAndEnabled())
                continue;
            if (component->IsKind(Component::Kind::CanvasGroup)) {
                auto const* group = static_cast<CanvasGroup const*>(component.get());
                self.alpha = group->ignoreParentGroups ? group->alpha : self.alpha * group->alpha;
            }
            hasGraphic = hasGraphic || component->IsKind(Component::Kind::Graphic);
        }
    }
    if (self.alpha <= 0.001f)
        return;

    if (hasGraphic) {
        DrawContext context { out, self.transform, self.alpha, parent.clipped, parent.clip, {}, self.rect };
        for (auto const& component : object.Components()) {
            if (!component->IsKind(Component::Kind::Graphic) || !component->IsActiveAndEnabled())
                continue;
            auto* graphic = static_cast<Graphic*>(component.get());
            context.source = graphic->Id();
            graphic->Draw(context);
        }
    }

    if (mask && mask->IsActiveAndEnabled()) {
        // RectTransform::WorldBounds, from the transform already at hand.
        Rect const& r = self.rect;
        Vec2 const c[4] = { self.transform.Apply({ r.x, r.y }), self.transform.Apply({ r.x + r.width, r.y }),
            self.transform.Apply({ r.x + r.width, r.y + r.height }), self.transform.Apply({ r.x, r.y + r.height }) };
        float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
        for (int i = 1; i < 4; ++i) {
            x0 = std::min(x0, c[i].x);
            x1 = std::max(x1, c[i].x);
            y0 = std::min(y0, c[i].y);
            y1 = std::max(y1, c[i].y);
        }
        Rect const bounds { x0, y0, x1 - x0, y1 - y0 };
        self.clip = parent.clipped ? Rect::Intersect(parent.clip, bounds) : bounds;
        self.clipped = true;
    }
    for (auto const& child : object.Children())
        Visit(*child, self, out);
}

} // namespace engine
