#pragma once
// The carousel's motion: the row of ten sleds (tier 1 at index 0) dragged sideways, snapped to
// one sled, and the other sleds eased aside or back. MenuBackground owns one (sledScrollList),
// feeds it the frame time and applies what it reports to the sleds' objects; the sled list and
// the sled garage feed it drag amounts through the background.
#include <cstdint>
#include <limits>
#include <optional>

class SledScrollList {
 public:
  static constexpr int32_t kTiers = 10;
  static constexpr float kAside = 20;             // how far a sled not shown stands aside
  static constexpr int32_t kLowResolution = 256;  // the memory-saving sled size
  static constexpr float kResolutionSwapDelay = 0.5f;

  // Template values (the scene may set them differently).
  float sledSpacing = 4;
  float dragSensitivity = 1;
  float snapSpeed = 0.5f;  // sleds per second
  float dragVelScale = 1;
  float snapLimit = 0.25f;  // a drag past this many sleds always changes sled

  float maxSnapSpeed = std::numeric_limits<float>::max();
  bool showAllSleds = true;
  float showSledsTimer = 0;     // 1 = just started showing or hiding, 0 = done
  float internalSelection = 0;  // the row's position in sleds: 0 is tier 1
  float snapTarget = -1;        // below 0: no snap runs
  float dpiScale = 1;           // 1 / the screen's dots per inch
  float dragVelocity = 0;       // the last non-zero drag step
  float selectionAtDragStart = -1;
  bool isScrolling = false;
  float resolutionUpdateTimer = 0;
  int32_t previousSelectedTier = 0;

  // A dpi of 0 or less (unknown) keeps the drag unscaled.
  void SetDpi(float dpi) { dpiScale = dpi > 0 ? 1 / dpi : 1; }

  // internalSelection rounded, halves to even; the tier is that plus 1.
  int32_t selection() const;
  int32_t selectedTier() const { return selection() + 1; }
  void SetSelectedTier(int32_t tier);

  void OnDragging(float drag);
  // At the end of a drag: starts the snap and returns the tier it goes to.
  int32_t Snap();
  void ScrollTo(int32_t tier, bool instant);
  bool snapping() const { return snapTarget >= 0; }
  void SetShowAll(bool showAll, bool immediate);

  // A resolution swap due this frame: lower `from` (0: none) to 256, then raise `to`.
  struct ResolutionSwap {
    int32_t from = 0;
    int32_t to = 0;
    bool operator==(const ResolutionSwap&) const = default;
  };
  // One frame. locked: the background reports lockBikesUpdate (the sleds stay where they are);
  // pointerDown: the primary pointer is held (counts as scrolling).
  std::optional<ResolutionSwap> Update(float frameTime, bool pointerDown, bool locked);

  // Where a tier's sled stands: `aside` sleds-units sideways from its place in the row (positive
  // to the right), eased there by easing() each frame, and whether its object is active.
  float aside(int32_t tier) const;
  bool active(int32_t tier) const;
  // The share of the way left between target and current position kept this frame.
  float easing() const;
  // The row's offset along its direction from its place at creation.
  float rowOffset() const { return -internalSelection * sledSpacing; }

 private:
  bool shown(int32_t tier) const { return showAllSleds || tier == selectedTier(); }
};

// Rounds to the nearest integer, a value exactly halfway going to the even one.
int32_t RoundHalfToEven(float value);
