/*
 * Keeps button copies inside an area and apart from each other, treating them as circles around
 * their centres. FixOverlappingButtons repeats OverlapPass, which first pulls the copies inside
 * and then pushes close pairs apart, while DragTo moves one copy and leaves the others in place.
 */
#include "menus/accounts/options/ButtonLayoutRules.h"

#include <algorithm>

namespace options {

using engine::Vector2;

namespace {

constexpr float kTiny = 0.00001f;

Vector2 UnitFrom(Vector2 from, Vector2 to) {
  const Vector2 d = to - from;
  const float length = d.magnitude();
  // Points that nearly coincide give zero instead of a division by almost nothing.
  return length <= kTiny ? Vector2::zero() : d / length;
}

}  // namespace

bool LayoutCopy::IsInside(Vector2 point) const { return Vector2::Distance(centre, point) < scaledHalfWidth(); }

// With xMin 0, width 100 and half width 10, x = 95 becomes 90 and x = 3 becomes 10.
void KeepInside(LayoutCopy& c, const LayoutArea& a) {
  const float h = c.halfWidth;
  // A copy wider than the area sits at its lower bound rather than past the upper one.
  c.centre.x = std::max(a.xMin + h, std::min(c.centre.x, a.xMin + a.width - h));
  c.centre.y = std::max(a.yMin + h, std::min(c.centre.y, a.yMin + a.height - h));
}

void KeepAllInside(std::vector<LayoutCopy>& copies, const LayoutArea& area) {
  for (auto& c : copies) KeepInside(c, area);
}

bool OverlapPass(std::vector<LayoutCopy>& copies, const LayoutArea& area) {
  KeepAllInside(copies, area);
  bool found = false;
  for (size_t i = 0; i < copies.size(); ++i) {
    if (!copies[i].active) continue;
    const Vector2 a = copies[i].centre;
    const float aHalf = copies[i].scaledHalfWidth();
    for (size_t j = i + 1; j < copies.size(); ++j) {
      LayoutCopy& b = copies[j];
      if (!b.active) continue;
      const float d = Vector2::Distance(a, b.centre);
      // Half widths of 10 at x = 0 and 15 need 21, so each moves 3, to -3 and 18.
      const float m = aHalf + b.scaledHalfWidth() + 1;
      if (d >= m) continue;
      const Vector2 u = UnitFrom(a, b.centre);
      const float s = (m - d) / 2;
      b.centre += u * s;
      copies[i].centre = a - u * s;
      found = true;
    }
  }
  return found;
}

// The count includes the final pass that found nothing, so a layout without overlaps returns 1.
int FixOverlappingButtons(std::vector<LayoutCopy>& copies, const LayoutArea& area, int maxIterations) {
  int passes = 0;
  while (passes < maxIterations) {
    ++passes;
    if (!OverlapPass(copies, area)) break;
  }
  return passes;
}

// Dragged (8,0), other (10,0) and r = 5 give (5,0).
Vector2 PushAway(Vector2 dragged, Vector2 other, float r) { return other - UnitFrom(dragged, other) * r; }

void DragTo(std::vector<LayoutCopy>& copies, int dragged, Vector2 target, const LayoutArea& area) {
  LayoutCopy& d = copies[static_cast<size_t>(dragged)];
  d.centre = target;
  const float r = d.halfWidth * 2 * d.scale;
  for (size_t i = 0; i < copies.size(); ++i) {
    if (static_cast<int>(i) == dragged || !copies[i].active) continue;
    if (Vector2::Distance(copies[i].centre, d.centre) < r) d.centre = PushAway(d.centre, copies[i].centre, r);
  }
  KeepInside(d, area);
}

}  // namespace options
