/*
 * Supplies the parts around scrolled and paged lists: pull-to-refresh and load-more detection, two
 * kinds of page dots, and a timer that turns pages. LoadMoreHelper reacts to scroll and drag
 * events, while ScrollDots and TimedAutoScroll poll in Update. Dots are made through their
 * template's makeCopy function and kept as handles. ScrollDots follows the page of its scrollSnap
 * until a continuous TimedAutoScroll detaches it and sets the dots from its own index.
 */
#include "ui/widgets/Paging.h"

#include <algorithm>
#include <cmath>

#include "core/GameObject.h"
#include "core/Time.h"
#include "core/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PageScrollView.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

namespace {

// A rectangle's edges in another rectangle's space: left, bottom, right, top.
struct Edges {
  float left = 0, bottom = 0, right = 0, top = 0;
};

Edges EdgesIn(const engine::RectTransform& r, const engine::RectTransform& space) {
  engine::Vector3 c[4];
  r.GetWorldCorners(c);
  // The box starts inside out, so the first corner replaces all four edges. Going through every
  // corner gives the bounding box even when one rectangle is rotated against the other.
  Edges e{1e30f, 1e30f, -1e30f, -1e30f};
  for (const engine::Vector3& w : c) {
    const engine::Vector3 p = space.InverseTransformPoint(w);
    e.left = std::min(e.left, p.x), e.bottom = std::min(e.bottom, p.y);
    e.right = std::max(e.right, p.x), e.top = std::max(e.top, p.y);
  }
  return e;
}

bool ValidIndex(int i, size_t n) { return i >= 0 && static_cast<size_t>(i) < n; }

}  // namespace

// ---- LoadMoreHelper

void LoadMoreHelper::Start() {
  if (!scroller) scroller = GetComponent<engine::ScrollRect>();
  // This search needs the scroller found above. It looks at direct children only, and the last one
  // with the name wins.
  if (!container && scroller) {
    for (engine::Transform* t : scroller->transform().children())
      if (t->gameObject().name == "Container") container = engine::AsRect(*t);
  }
  if (scroller) listener_ = scroller->onValueChanged.AddListener([this](engine::Vector2) { OnScrolled(); });
}

void LoadMoreHelper::OnDestroy() {
  if (scroller && listener_) scroller->onValueChanged.RemoveListener(listener_);
  listener_ = 0;
}

bool LoadMoreHelper::vertical() const { return !scroller || scroller->vertical; }

float LoadMoreHelper::ScrollOffset() const {
  if (!scroller || !container) return 0;
  const engine::RectTransform* view = scroller->viewport ? scroller->viewport : engine::AsRect(scroller->transform());
  if (!view) return 0;
  // How far the content's start has left the view's start: its top gone up, or its left gone left.
  const Edges c = EdgesIn(*container, *view);
  const engine::Rect v = view->rect();
  // Zero at the start, positive when scrolled on, negative when pulled past the start. With the
  // view's top at 300 and the content's top at 260, the offset is -40.
  return vertical() ? c.top - v.yMax() : v.xMin() - c.left;
}

// The caller must have checked target. The stored amount is what OnScrolled compares against and
// what OnEndDrag uses to decide on a refresh.
void LoadMoreHelper::Tell(float amount) {
  target->OnLoadMoreHelperRefreshDraggedChanged(amount);
  lastRefreshDragAmount = amount;
}

void LoadMoreHelper::OnScrolled() {
  if (!target || !container || !scroller) return;
  const float p = ScrollOffset();
  if (thresholdBeforeRefresh > 0) {
    // A pull begins only during a drag, so content that overshoots the start after release does
    // not count as one.
    if (p < 0 && isDragging) isPullingForRefresh = true;
    if (isPullingForRefresh && p < 0) {
      // With a threshold of 100, an offset of -50 gives 0.5. Changes of 0.01 or less are not
      // passed on, except that reaching 1 always is, because OnEndDrag refreshes only if the
      // stored amount got there.
      const float amount = std::clamp(-p / thresholdBeforeRefresh, 0.0f, 1.0f);
      if ((amount >= 1 && lastRefreshDragAmount < 1) || std::fabs(amount - lastRefreshDragAmount) > 0.01f) Tell(amount);
    }
    // Back at the start the target hears 0 once; Tell stores that 0, so later scroll events stay
    // silent.
    if (p >= 0 && lastRefreshDragAmount > 0) Tell(0);
  }
  const engine::RectTransform* view = scroller->viewport ? scroller->viewport : engine::AsRect(scroller->transform());
  if (!view) return;
  const float visible = vertical() ? view->rect().height : view->rect().width;
  const float end = vertical() ? container->rect().height : container->rect().width;
  // With content of 1000, a view of 400 and a distance of 100, this fires once the offset passes
  // 500. It fires again on each scroll event beyond that, so the target has to expect repeated
  // calls. Content that fits the view never asks for more.
  if (end - visible > 0 && p > end - distanceBeforeLoadingMore - visible) target->OnLoadMoreHelperLoadMore();
}

void LoadMoreHelper::OnBeginDrag(engine::PointerEventData&) { isDragging = true; }

void LoadMoreHelper::OnEndDrag(engine::PointerEventData&) {
  isDragging = false;
  if (!isPullingForRefresh) return;
  isPullingForRefresh = false;
  if (target) {
    // The release decides: a full pull asks for the refresh, a partial one is reported as 0 so the
    // target can take back its display, and a pull already returned to the start needs neither.
    if (lastRefreshDragAmount >= 1)
      target->OnLoadMoreHelperRefresh();
    else if (lastRefreshDragAmount > 0)
      target->OnLoadMoreHelperRefreshDraggedChanged(0);
  }
  lastRefreshDragAmount = 0;
}

// ---- PaginationDots

PaginationDotTemplate* PaginationDotTemplate::Build(engine::Transform& parent, engine::SpriteRef sprite) {
  auto go = engine::CreateUIObject("Dot", &parent);
  engine::AsRect(*go)->SetSizeDelta({24, 24});
  auto* dot = go->AddComponent<PaginationDotTemplate>();
  dot->outerPart = go->AddComponent<engine::Image>();
  dot->outerPart->sprite = sprite;
  auto inner = engine::CreateUIObject("Inner", &go->transform());
  engine::AsRect(*inner)->SetSizeDelta({14, 14});
  dot->innerPart = inner->AddComponent<engine::Image>();
  dot->innerPart->sprite = dot->outerPart->sprite;
  inner->SetActive(false);
  // Copies are built afresh from the captured sprite, so colours or sizes changed on the template
  // are not carried over.
  dot->makeCopy = [sprite](engine::Transform& p) { return Build(p, sprite); };
  return dot;
}

void PaginationDots::Fade(engine::Image* image, engine::Color to) {
  if (!image) return;
  // The running fade is killed first so that two tweens do not write to one image. The new one
  // starts from the colour now on screen, and its handle lets it do nothing if the image is gone.
  engine::Tweens::Kill(image);
  engine::Handle<engine::Image> h(image);
  const engine::Color from = image->color;
  engine::Tween::Create(kFadeSeconds,
                        [h, from, to](float t) {
                          if (engine::Image* i = h.Get())
                            i->color = {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t,
                                        from.b + (to.b - from.b) * t, from.a + (to.a - from.a) * t};
                        })
      .SetEase(engine::Ease::OutSine)
      .SetTarget(image);
}

void PaginationDots::Init(int startIndex, int count) {
  // Clear sets currentIndex to 0, so the start index has to be stored after it.
  Clear();
  currentIndex = startIndex;
  if (count <= 0 || !dotTemplate || !dotTemplate->makeCopy) return;
  engine::Transform& parent = root ? *root : transform();
  for (int i = 0; i < count; ++i) {
    PaginationDotTemplate* dot = dotTemplate->makeCopy(parent);
    if (!dot) continue;
    dot->gameObject().SetActive(true);
    // With a rim, the inner image carries the active or inactive colour and the outer one the rim
    // colour. Without a rim, the outer image carries the state and the inner one is left as it is.
    if (useRim) {
      if (dot->outerPart) dot->outerPart->color = rimColor;
      if (dot->innerPart) {
        dot->innerPart->gameObject().SetActive(true);
        dot->innerPart->color = inactiveColor;
      }
    } else if (dot->outerPart) {
      dot->outerPart->color = inactiveColor;
    }
    dots.push_back(dot);
  }
  dotTemplate->gameObject().SetActive(false);
  if (ValidIndex(startIndex, dots.size()))
    if (PaginationDotTemplate* dot = dots[static_cast<size_t>(startIndex)].Get())
      if (engine::Image* part = dot->GetPart(useRim)) part->color = activeColor;
}

void PaginationDots::UpdateCurrentDot(int index) {
  if (dots.empty()) return;
  if (PaginationDotTemplate* dot =
          ValidIndex(currentIndex, dots.size()) ? dots[static_cast<size_t>(currentIndex)].Get() : nullptr) {
    // The old dot is handled before the new one. When index equals currentIndex, the second fade
    // replaces the first and the dot still ends active.
    Fade(dot->GetPart(useRim), inactiveColor);
    if (invertRimColor) Fade(dot->outerPart, activeColor);
  }
  if (PaginationDotTemplate* dot = ValidIndex(index, dots.size()) ? dots[static_cast<size_t>(index)].Get() : nullptr) {
    Fade(dot->GetPart(useRim), activeColor);
    if (invertRimColor) Fade(dot->outerPart, inactiveColor);
  }
  currentIndex = index;
}

void PaginationDots::Clear() {
  for (const auto& h : dots) {
    PaginationDotTemplate* dot = h.Get();
    if (!dot) continue;
    // The fades are bound to the images, so they are stopped before the objects are destroyed.
    engine::Tweens::Kill(dot->outerPart);
    engine::Tweens::Kill(dot->innerPart);
    engine::Destroy(dot->gameObject());
  }
  dots.clear();
  currentIndex = 0;
}

// ---- ScrollDot, ScrollDots

ScrollDot* ScrollDot::Build(engine::Transform& parent, engine::SpriteRef sprite) {
  auto go = engine::CreateUIObject("Dot", &parent);
  engine::AsRect(*go)->SetSizeDelta({24, 24});
  auto* bg = go->AddComponent<engine::Image>();
  bg->sprite = sprite;
  bg->color = {1, 1, 1, 0.35f};
  auto fill = engine::CreateUIObject("Fill", &go->transform());
  engine::AsRect(*fill)->SetSizeDelta({16, 16});
  fill->AddComponent<engine::Image>()->sprite = bg->sprite;
  auto* dot = go->AddComponent<ScrollDot>();
  dot->background = go.Get();
  dot->dot = fill.Get();
  dot->makeCopy = [sprite](engine::Transform& p) { return Build(p, sprite); };
  return dot;
}

void ScrollDot::Start() {
  currentTween = 0;
  tweenTarget = 0;
  Apply();
}

void ScrollDot::Update() {
  if (currentTween == tweenTarget) return;
  // The change runs at a constant rate: with a tweenTime of 0.2 and a frame of 0.05 seconds, the
  // step is 0.25. The last step lands exactly on the target, which lets the equality test above
  // stop the work. A tweenTime of zero or less uses a step of 1.
  const float step = tweenTime > 0 ? engine::Time::deltaTime() / tweenTime : 1.0f;
  const float gap = tweenTarget - currentTween;
  currentTween = std::fabs(gap) <= step ? tweenTarget : currentTween + (gap > 0 ? step : -step);
  Apply();
}

void ScrollDot::Apply() {
  if (!dot) return;
  dot->SetActive(currentTween != 0);
  dot->transform().SetLocalScale({currentTween, currentTween, currentTween});
}

void ScrollDots::SetDotCount(int count) {
  count = std::max(count, 0);
  while (static_cast<int>(scrollDots.size()) > count) {
    if (ScrollDot* d = scrollDots.back().Get()) engine::Destroy(d->gameObject());
    scrollDots.pop_back();
  }
  // If the active dot was among those removed, -1 marks none as active, and Update then selects
  // the dot of the current page again.
  if (activeDotIndex >= count) activeDotIndex = -1;
  if (!dotTemplate || !dotTemplate->makeCopy) return;
  engine::Transform* parent = dotTemplate->transform().parent();
  engine::Transform& at = parent ? *parent : transform();
  while (static_cast<int>(scrollDots.size()) < count) {
    ScrollDot* d = dotTemplate->makeCopy(at);
    if (!d) return;
    d->gameObject().name = "Dot " + std::to_string(scrollDots.size() + 1);
    d->gameObject().SetActive(true);
    scrollDots.push_back(d);
  }
}

void ScrollDots::SetDot(int index) {
  // The old dot is deselected first, so setting the same index again leaves it selected.
  if (ValidIndex(activeDotIndex, scrollDots.size()))
    scrollDots[static_cast<size_t>(activeDotIndex)]->SetSelected(false);
  if (!ValidIndex(index, scrollDots.size())) return;
  scrollDots[static_cast<size_t>(index)]->SetSelected(true);
  activeDotIndex = index;
}

void ScrollDots::Update() {
  if (scrollSnap && scrollSnap->currentPage() != activeDotIndex) SetDot(scrollSnap->currentPage());
}

// ---- TimedAutoScroll

void TimedAutoScroll::Start() {
  if (scrollSnap && scrollSnap->scroll && scrollSnap->scroll->content)
    content = &scrollSnap->scroll->content->transform();
}

void TimedAutoScroll::Update() {
  scrollTimer += engine::Time::deltaTime();
  if (scrollIntervalSeconds <= 0 || scrollTimer < scrollIntervalSeconds) return;
  // The interval is subtracted instead of zeroing the timer, so the overshoot counts towards the
  // next turn: at 5.02 seconds with an interval of 5, 0.02 remain.
  scrollTimer -= scrollIntervalSeconds;
  ScrollOnce();
}

void TimedAutoScroll::ScrollOnce() {
  if (!scrollSnap) return;
  const int n = scrollSnap->pageCount();
  // With fewer than two pages there is nowhere to turn, and returning here also keeps the
  // remainders below from dividing by zero.
  if (n < 2) return;
  const int c = scrollSnap->currentPage();
  switch (loopStyle) {
    case LoopStyle::Bounce:
      // The direction flips on an end page before the move: on page 3 of four, moving by 1, it
      // becomes -1 and the next page is 2.
      if (c == 0 || c == n - 1) bounceDirection = -bounceDirection;
      scrollSnap->ChangePage(((c + bounceDirection) % n + n) % n);
      return;
    case LoopStyle::Rewind:
      scrollSnap->ChangePage((c + 1) % n);
      return;
    case LoopStyle::Continuous:
      if (c == n - 1 && content) {
        // The first page goes to the end and the view steps back onto the same picture, so the
        // turn to the next page can always go on.
        for (engine::Transform* t : content->children())
          if (t->gameObject().activeSelf()) {
            t->SetAsLastSibling();
            break;
          }
        // Moving the first page to the end shifts the others down by one, so the page on screen
        // now sits at c - 1. With four pages, the view steps from 3 to 2, and the turn below goes
        // to 3, which now holds the former first page.
        scrollSnap->GoToScreen(c - 1);
      }
      if (scrollDots) {
        // After the reordering, page indices no longer tell which page is shown, so the dots are
        // counted here. While attached, ScrollDots::Update would set them back to currentPage.
        scrollDots->scrollSnap = nullptr;
        dotIndex = (dotIndex + 1) % n;
        scrollDots->SetDot(dotIndex);
      }
      scrollSnap->ChangePage(scrollSnap->currentPage() + 1);
      return;
  }
}
