/*
 * Lays the content's active children side by side as pages and moves the content to show one: page
 * p stands at x = -p times the page width. Jumps, glides and drag releases all pass through
 * SetPage, which clamps and announces the page. LateUpdate repeats the layout, then carries a
 * running glide from from_ to to_; a drag cancels the glide and its release may start a new one.
 */
#include "engine/ui/PageScrollView.h"

#include <algorithm>
#include <cmath>

#include "core/GameObject.h"
#include "core/Time.h"
#include "engine/ui/ScrollRect.h"

namespace engine {

void PageScrollView::Awake() {
  if (!scroll) scroll = GetComponent<ScrollRect>();
}

// A non-null result also means `scroll` is set, which callers rely on when they use it after this
// check.
RectTransform* PageScrollView::Content() const { return scroll ? scroll->content : nullptr; }

float PageScrollView::PageWidth() const {
  if (!scroll) return 0;
  RectTransform* view = scroll->viewport ? scroll->viewport : AsRect(scroll->transform());
  return view ? view->rect().width : 0;
}

int PageScrollView::pageCount() {
  RectTransform* content = Content();
  if (!content) return 0;
  int n = 0;
  for (Transform* t : content->children())
    if (t->gameObject().activeSelf()) ++n;
  return n;
}

// Setters refresh the whole subtree, so each value is compared first and an unchanged layout
// writes nothing. Three pages 800 wide stand at 0, 800 and 1600 in a content 2400 wide.
void PageScrollView::UpdateLayout() {
  RectTransform* content = Content();
  if (!content) return;
  const float w = PageWidth();
  int i = 0;
  for (Transform* t : content->children()) {
    if (!t->gameObject().activeSelf()) continue;
    RectTransform* page = AsRect(*t);
    if (!page) continue;
    const Vector2 at{i * w, 0};
    if (page->anchorMin() != Vector2(0, 0) || page->anchorMax() != Vector2(0, 1)) page->SetAnchors({0, 0}, {0, 1});
    if (page->pivot() != Vector2(0, 0.5f)) page->SetPivot({0, 0.5f});
    if (page->sizeDelta() != Vector2(w, 0)) page->SetSizeDelta({w, 0});
    if (page->anchoredPosition() != at) page->SetAnchoredPosition(at);
    ++i;
  }
  if (content->anchorMin() != Vector2(0, 0) || content->anchorMax() != Vector2(0, 1))
    content->SetAnchors({0, 0}, {0, 1});
  if (content->pivot() != Vector2(0, 0.5f)) content->SetPivot({0, 0.5f});
  if (content->sizeDelta() != Vector2(i * w, 0)) content->SetSizeDelta({i * w, 0});
}

void PageScrollView::SetPage(int page) {
  const int n = pageCount();
  page = n > 0 ? std::clamp(page, 0, n - 1) : 0;
  if (page == page_) return;
  // Stored before the event, so a listener asking currentPage() gets the new page.
  page_ = page;
  onPageChanged.Invoke(page_);
}

void PageScrollView::GoToScreen(int page) {
  RectTransform* content = Content();
  if (!content) return;
  UpdateLayout();
  SetPage(page);
  moving_ = false;
  scroll->StopMovement();
  content->SetAnchoredPosition({-page_ * PageWidth(), content->anchoredPosition().y});
}

void PageScrollView::ChangePage(int page) {
  RectTransform* content = Content();
  if (!content) return;
  UpdateLayout();
  SetPage(page);
  scroll->StopMovement();
  // Starting from where the content is now lets a release or an interrupted glide go on without a
  // jump.
  from_ = content->anchoredPosition().x;
  to_ = -page_ * PageWidth();
  elapsed_ = 0;
  moving_ = from_ != to_;
}

void PageScrollView::OnBeginDrag(PointerEventData&) {
  dragging_ = true;
  moving_ = false;
}

void PageScrollView::OnEndDrag(PointerEventData&) {
  dragging_ = false;
  RectTransform* content = Content();
  const float w = PageWidth();
  if (!content || w <= 0) return;
  // The page under the view's left edge, rounded; a quick swipe goes on past it.
  const float at = -content->anchoredPosition().x / w;
  int page = static_cast<int>(std::lround(at));
  // Read before ChangePage stops the movement. At 1.2 pages a fast leftward swipe gives floor + 1
  // = 2; at 1.7 it also gives 2, so rounding and swipe never add up to two pages.
  const float speed = scroll->velocity().x;
  if (speed < -swipeSpeed) page = std::max(page, static_cast<int>(std::floor(at)) + 1);
  if (speed > swipeSpeed) page = std::min(page, static_cast<int>(std::ceil(at)) - 1);
  ChangePage(page);
}

void PageScrollView::LateUpdate() {
  RectTransform* content = Content();
  if (!content) return;
  // Pages that came, went or moved since take their places.
  UpdateLayout();
  if (!moving_ || dragging_) return;
  scroll->StopMovement();
  elapsed_ += Time::unscaledDeltaTime();
  // A duration of zero or less lands on the page in one step.
  const float t = transitionSeconds > 0 ? std::min(elapsed_ / transitionSeconds, 1.0f) : 1.0f;
  // Eases out: quick at first, settling on the page.
  const float eased = 1 - (1 - t) * (1 - t) * (1 - t);
  content->SetAnchoredPosition({from_ + (to_ - from_) * eased, content->anchoredPosition().y});
  if (t >= 1) moving_ = false;
}

}  // namespace engine
