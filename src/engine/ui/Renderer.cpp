#include "engine/ui/Renderer.h"

#include "engine/render/DrawList.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace engine {

void Renderer::Build(DrawList& out)
{
    out.Clear();
    for (GameObject* root : _world.RootsInDrawOrder())
        Visit(*root, Affine {}, 1.0f, false, {}, out);
}

void Renderer::Visit(GameObject& object, Affine const& parent, float alpha, bool clipped, Rect const& clip, DrawList& out)
{
    if (!object.ActiveSelf() || object.IsDestroying())
        return;
    auto& rect = object.Rect();
    Vec3 const local = rect.LocalPosition();
    Affine const world = parent * Affine::Trs(local.XY(), rect.localRotation, rect.localScale);

    for (auto const& component : object.Components()) {
        if (!component->IsActiveAndEnabled())
            continue;
        if (auto* group = dynamic_cast<CanvasGroup*>(component.get()))
            alpha = group->ignoreParentGroups ? group->alpha : alpha * group->alpha;
    }
    if (alpha <= 0.001f)
        return;

    DrawContext context { out, world, alpha, clipped, clip, {} };
    for (auto const& component : object.Components()) {
        if (!component->IsActiveAndEnabled())
            continue;
        if (auto* graphic = dynamic_cast<Graphic*>(component.get())) {
            context.source = graphic->Id();
            graphic->Draw(context);
        }
    }

    bool childClipped = clipped;
    Rect childClip = clip;
    if (auto* mask = object.GetComponent<RectMask>(); mask && mask->IsActiveAndEnabled()) {
        Rect const bounds = rect.WorldBounds();
        childClip = clipped ? Rect::Intersect(clip, bounds) : bounds;
        childClipped = true;
    }
    for (auto const& child : object.Children())
        Visit(*child, world, alpha, childClipped, childClip, out);
}

} // namespace engine
