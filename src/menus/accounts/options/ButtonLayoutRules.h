#pragma once
// The controls editor's geometry on plain circles: each copy of a race button is a centre, an
// unscaled half width and a scale, in the canvas units of the stored layout.
#include <vector>

#include "core/Math.h"

namespace options {

struct LayoutCopy {
  engine::Vector2 centre;
  float halfWidth = 0;  // half the rectangle's width, unscaled
  float scale = 1;
  bool active = true;

  float scaledHalfWidth() const { return halfWidth * scale; }
  // The hit area is a circle of the scaled half width.
  bool IsInside(engine::Vector2 point) const;
};

struct LayoutArea {
  float xMin = 0, yMin = 0, width = 0, height = 0;
};

// The centre clamped so that the unscaled half width stays inside, on both axes.
void KeepInside(LayoutCopy& copy, const LayoutArea& area);
void KeepAllInside(std::vector<LayoutCopy>& copies, const LayoutArea& area);

// One pass over the active copies; true when it found an overlap.
bool OverlapPass(std::vector<LayoutCopy>& copies, const LayoutArea& area);
// Up to maxIterations passes, stopping after one that found none; the passes run.
int FixOverlappingButtons(std::vector<LayoutCopy>& copies, const LayoutArea& area, int maxIterations);

// Where the dragged copy goes when it came closer than r to `other`: exactly r away from it,
// on the dragged copy's side (on `other` itself when the two centres coincide).
engine::Vector2 PushAway(engine::Vector2 dragged, engine::Vector2 other, float r);
// One frame of a drag: the dragged copy at `target`, pushed off every other active copy in
// order, then kept inside.
void DragTo(std::vector<LayoutCopy>& copies, int dragged, engine::Vector2 target, const LayoutArea& area);

}  // namespace options
