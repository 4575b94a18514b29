#include "engine/ui/ScrollView.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/tween/Tweener.h"
#include "engine/ui/CanvasGroup.h"

#include <algorithm>
#include <cmath>

namespace engine {

GameObject& ScrollView::View() const
{
    auto* view = viewport.Get();
    return view ? *view : Owner();
}

void ScrollView::Awake()
{
    if (!View().GetComponent<RectMask>())
        View().AddComponent<RectMask>();
}

void ScrollView::Start()
{
    LayoutPages();
    GoToPage(_page, false);
}

void ScrollView::OnDisable()
{
    // Settle where it was going, so that it comes back on a page.
    bool const moving = IsMoving() || _dragging;
    StopTween();
    _dragging = false;
    if (moving)
        SetOffset(static_cast<float>(_page) * PageSize());
}

int ScrollView::PageCount() const
{
    auto* pages = content.Get();
    return pages ? static_cast<int>(pages->ChildCount()) : 0;
}

float ScrollView::PageSize() const
{
    Vec2 const size = View().Rect().Size();
    return axis == ScrollAxis::Horizontal ? size.x : size.y;
}

bool ScrollView::IsMoving() const { return GetWorld().Tweens().IsActive(_tweenId); }

void ScrollView::LayoutPages()
{
    auto* pages = content.Get();
    if (!pages)
        return;
    Vec2 const size = View().Rect().Size();
    bool const horizontal = axis == ScrollAxis::Horizontal;
    // Content hangs from the viewport's left edge (or top edge), pages in a row from there.
    Vec2 const edge = horizontal ? Vec2 { 0, 0.5f } : Vec2 { 0.5f, 1 };
    auto& rect = pages->Rect();
    rect.AnchorAt(edge);
    float const count = static_cast<float>(pages->ChildCount());
    rect.SetSize(horizontal ? Vec2 { size.x * count, size.y } : Vec2 { size.x, size.y * count });
    for (size_t i = 0; i < pages->ChildCount(); ++i) {
        auto& page = pages->Child(i)->Rect();
        page.AnchorAt(edge);
        page.SetSize(size);
        float const at = static_cast<float>(i);
        page.anchoredPosition = horizontal ? Vec2 { at * size.x, 0 } : Vec2 { 0, -at * size.y };
    }
    if (!IsMoving() && !_dragging)
        SetOffset(static_cast<float>(std::clamp(_page, 0, std::max(0, PageCount() - 1))) * PageSize());
}

float ScrollView::Offset() const
{
    auto* pages = content.Get();
    if (!pages)
        return 0;
    Vec2 const p = pages->Rect().anchoredPosition;
    return axis == ScrollAxis::Horizontal ? -p.x : p.y;
}

Vec2 ScrollView::ContentPositionFor(float offset) const
{
    return axis == ScrollAxis::Horizontal ? Vec2 { -offset, 0 } : Vec2 { 0, offset };
}

void ScrollView::SetOffset(float offset)
{
    if (auto* pages = content.Get())
        pages->Rect().anchoredPosition = ContentPositionFor(offset);
}

void ScrollView::StopTween()
{
    GetWorld().Tweens().Cancel(_tweenId);
    _tweenId = {};
}

void ScrollView::GoToPage(int page, bool animate)
{
    int const count = PageCount();
    page = count > 0 ? std::clamp(page, 0, count - 1) : 0;
    bool const changed = page != _page;
    _page = page;
    StopTween();
    float const target = static_cast<float>(page) * PageSize();
    auto* pages = content.Get();
    if (pages && animate && IsActiveAndEnabled() && std::fabs(Offset() - target) > 0.01f) {
        Handle<ScrollView> self(this);
        _tweenId = GetWorld()
                       .Tweens()
                       .AnchorPos(*pages, ContentPositionFor(target), pageDuration)
                       .SetEase(Ease::OutCubic)
                       .SetIgnoreTimeScale()
                       .OnComplete([self] {
                           if (auto* view = self.Get())
                               view->_tweenId = {};
                       });
    } else {
        SetOffset(target);
    }
    if (changed)
        onPageChanged.Invoke(_page);
}

void ScrollView::OnBeginDrag(PointerEventData const&)
{
    if (!Input::GroupsAllowInteraction(Owner()))
        return;
    StopTween();
    _dragging = true;
    _dragStartOffset = Offset();
    _dragStartTime = GetWorld().GetTime().unscaledTime;
    _dragStartPage = _page;
}

void ScrollView::OnDrag(PointerEventData const& event)
{
    if (!_dragging)
        return;
    Vec2 const moved = event.position - event.pressPosition;
    float offset = _dragStartOffset - (axis == ScrollAxis::Horizontal ? moved.x : -moved.y);
    // Past the first or last page it follows at half speed.
    float const last = static_cast<float>(std::max(0, PageCount() - 1)) * PageSize();
    if (offset < 0)
        offset *= 0.5f;
    else if (offset > last)
        offset = last + (offset - last) * 0.5f;
    SetOffset(offset);
}

void ScrollView::OnEndDrag(PointerEventData const&)
{
    if (!_dragging)
        return;
    _dragging = false;
    float const size = PageSize();
    if (size <= 0)
        return;
    float const offset = Offset();
    int target = static_cast<int>(std::lround(offset / size));
    float const travelled = offset - _dragStartOffset;
    bool const quick = GetWorld().GetTime().unscaledTime - _dragStartTime <= swipeSeconds;
    if (target == _dragStartPage && quick && std::fabs(travelled) >= swipeDistance)
        target += travelled > 0 ? 1 : -1;
    GoToPage(target, true);
}

} // namespace engine
