#pragma once
// A page-snapping scroll view: the ScrollRect on the same object scrolls sideways through pages,
// one per active child of its content, each the width of the view, laid out left to right in
// sibling order. Let go, it settles on the nearest page, or on the next one the way a quick
// swipe went. Code may jump to a page at once or glide there.
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class ScrollRect;

class PageScrollView : public Component, public IBeginDragHandler, public IEndDragHandler {
 public:
  // The view it drives; the ScrollRect on its object when none is set.
  ScrollRect* scroll = nullptr;
  // Seconds of unscaled time a glide to a page takes.
  float transitionSeconds = 0.25f;
  // A release faster than this (pixels a second) turns to the next page that way.
  float swipeSpeed = 400.0f;
  UIEvent<int> onPageChanged;

  int pageCount();
  // The page shown, or being glided to.
  int currentPage() const { return page_; }
  bool isMoving() const { return moving_; }
  // Shows the page now (clamped to the pages).
  void GoToScreen(int page);
  // Glides to the page (clamped to the pages).
  void ChangePage(int page);
  void NextScreen() { ChangePage(page_ + 1); }
  void PreviousScreen() { ChangePage(page_ - 1); }
  // Lays the pages out again (after children came, went or moved).
  void UpdateLayout();

  void OnBeginDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;

 protected:
  void Awake() override;
  void Start() override { GoToScreen(page_); }
  void LateUpdate() override;

 private:
  RectTransform* Content() const;
  float PageWidth() const;
  void SetPage(int page);
  float from_ = 0, to_ = 0, elapsed_ = 0;
  int page_ = 0;
  bool moving_ = false, dragging_ = false;
};

}  // namespace engine
