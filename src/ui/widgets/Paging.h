#pragma once
// Page indicators and automatic paging for carousels and page-snapping views, and pull-to-refresh
// with load-more for recycling lists.
//
// Templates here are objects built by code: a template carries `makeCopy`, which builds another
// object like it under a parent (the template's own builder), so rows of dots can be made from it.
#include <functional>
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/Math.h"
#include "core/Object.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

namespace engine {
class GameObject;
class Image;
class PageScrollView;
class ScrollRect;
class RecyclingList;
class RectTransform;
class Transform;
}  // namespace engine

// ---- pull to refresh and load more

class ILoadMoreHelperDelegate {
 public:
  virtual ~ILoadMoreHelperDelegate() = default;
  // The user pulled far enough and let go.
  virtual void OnLoadMoreHelperRefresh() = 0;
  // How far the pull has gone, 0 to 1.
  virtual void OnLoadMoreHelperRefreshDraggedChanged(float amount) = 0;
  // The end of the list is near.
  virtual void OnLoadMoreHelperLoadMore() = 0;
};

// On a recycling list's object: watches its scrolling and tells the owner.
class LoadMoreHelper : public engine::Component, public engine::IBeginDragHandler, public engine::IEndDragHandler {
 public:
  ILoadMoreHelperDelegate* target = nullptr;
  float thresholdBeforeRefresh = 100;
  float distanceBeforeLoadingMore = 200;
  bool isDragging = false;
  bool isPullingForRefresh = false;
  float lastRefreshDragAmount = 0;
  engine::ScrollRect* scroller = nullptr;
  // The list's content; when none at start, its child named "Container".
  engine::RectTransform* container = nullptr;

  // Runs the rules for the list's present scroll position.
  void OnScrolled();
  void OnBeginDrag(engine::PointerEventData& e) override;
  void OnEndDrag(engine::PointerEventData& e) override;
  // The scroll offset: negative while pulled beyond the start.
  float ScrollOffset() const;

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  bool vertical() const;
  void Tell(float amount);
  int listener_ = 0;
};

// ---- dots under a carousel

class PaginationDotTemplate : public engine::Component {
 public:
  engine::Image* outerPart = nullptr;
  engine::Image* innerPart = nullptr;
  // Builds another dot like this one under the parent.
  std::function<PaginationDotTemplate*(engine::Transform& parent)> makeCopy;

  engine::Image* GetPart(bool hasRim) const { return hasRim ? innerPart : outerPart; }
  // The plain dot of the templates: a 24 px disc with a 14 px inner part (hidden), both drawing
  // `sprite` (a square when none), copied by itself.
  static PaginationDotTemplate* Build(engine::Transform& parent, engine::SpriteRef sprite = nullptr);
};

class PaginationDots : public engine::Component {
 public:
  static constexpr float kFadeSeconds = 0.3f;
  engine::Color activeColor = engine::Color::white();
  engine::Color inactiveColor{1, 1, 1, 0.4f};
  bool useRim = false;
  engine::Color rimColor = engine::Color::white();
  bool invertRimColor = false;
  PaginationDotTemplate* dotTemplate = nullptr;
  engine::Transform* root = nullptr;
  std::vector<engine::Handle<PaginationDotTemplate>> dots;
  int currentIndex = 0;

  // Rebuilds the row: `count` dots, `startIndex` active at once.
  void Init(int startIndex, int count);
  // Fades the current dot out and the new one in; indices outside the row are ignored.
  void UpdateCurrentDot(int index);
  void Clear();

 private:
  void Fade(engine::Image* image, engine::Color to);
};

// ---- dots under a page-snapping view

class ScrollDot : public engine::Component {
 public:
  engine::GameObject* background = nullptr;
  engine::GameObject* dot = nullptr;
  float tweenTime = 0.2f;
  float tweenTarget = 0;
  float currentTween = 0;
  std::function<ScrollDot*(engine::Transform& parent)> makeCopy;

  // The plain dot of the templates: a 24 px background with a 16 px dot drawing `sprite`,
  // copied by itself.
  static ScrollDot* Build(engine::Transform& parent, engine::SpriteRef sprite = nullptr);

  void SetSelected(bool selected) { tweenTarget = selected ? 1.0f : 0.0f; }

 protected:
  void Start() override;
  void Update() override;

 private:
  void Apply();
};

class ScrollDots : public engine::Component {
 public:
  engine::PageScrollView* scrollSnap = nullptr;
  std::vector<engine::Handle<ScrollDot>> scrollDots;
  ScrollDot* dotTemplate = nullptr;
  int activeDotIndex = -1;

  // Keeps the first dots up to the count, destroys the rest, makes the missing ones ("Dot N").
  void SetDotCount(int count);
  void SetDot(int index);

 protected:
  void Update() override;
};

// ---- automatic paging

enum class LoopStyle { Continuous = 0, Bounce = 1, Rewind = 2 };

class TimedAutoScroll : public engine::Component {
 public:
  engine::PageScrollView* scrollSnap = nullptr;
  ScrollDots* scrollDots = nullptr;
  float scrollIntervalSeconds = 4;
  LoopStyle loopStyle = LoopStyle::Continuous;
  float scrollTimer = 0;
  engine::Transform* content = nullptr;
  int bounceDirection = -1;
  int dotIndex = 0;

  // Turns the view one page by the loop style (nothing with fewer than two pages).
  void ScrollOnce();

 protected:
  void Start() override;
  void Update() override;
};
