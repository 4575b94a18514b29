#pragma once

#include "engine/core/Object.h"
#include "engine/event/Event.h"
#include "engine/input/Input.h"
#include "engine/scene/Component.h"
#include "engine/time/TaskId.h"

namespace engine {

enum class ScrollAxis { Horizontal, Vertical };

// A paged scroll view: the children of content are pages the size of the viewport, side by
// side along the axis (left to right, or top to bottom). Dragging moves them; letting go
// settles on the nearest page, or on the next one after a quick swipe. The viewport (its own
// object unless set) gets a RectMask; it needs a graphic to catch drags between pages.
// Paging runs on unscaled time, so it works under a paused game.
class ScrollView : public Component, public PointerHandler {
public:
    Handle<GameObject> viewport;
    Handle<GameObject> content;
    ScrollAxis axis = ScrollAxis::Horizontal;
    float pageDuration = 0.35f;
    // A release within swipeSeconds of the drag's start that moved at least swipeDistance
    // turns the page even when it did not cross the middle.
    float swipeDistance = 60;
    float swipeSeconds = 0.3f;
    Event<int> onPageChanged;

    int PageCount() const;
    int CurrentPage() const { return _page; }
    // Clamped to the pages there are; onPageChanged runs when the page changes.
    void GoToPage(int page, bool animate = true);
    void NextPage() { GoToPage(_page + 1); }
    void PreviousPage() { GoToPage(_page - 1); }
    // Sizes the pages to the viewport and lines them up; call after adding or removing pages.
    void LayoutPages();
    bool IsMoving() const;

    bool WantsDrag() const override { return true; }
    void OnBeginDrag(PointerEventData const& event) override;
    void OnDrag(PointerEventData const& event) override;
    void OnEndDrag(PointerEventData const& event) override;

protected:
    void Awake() override;
    void Start() override;
    void OnDisable() override;

private:
    GameObject& View() const;
    float PageSize() const;
    // How far the content has moved along the axis (page i sits at i × PageSize()).
    float Offset() const;
    void SetOffset(float offset);
    Vec2 ContentPositionFor(float offset) const;
    void StopTween();

    int _page = 0;
    TaskId _tweenId;
    bool _dragging = false;
    float _dragStartOffset = 0;
    double _dragStartTime = 0;
    int _dragStartPage = 0;
};

} // namespace engine
