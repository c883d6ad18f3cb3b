#pragma once
// A section header of a sideways row of cards: it stays at the view's left edge while its
// section passes under that edge, and rides with its section's first or last card otherwise.
#include <vector>

#include "core/Component.h"

namespace engine {
class HorizontalLayoutGroup;
class RectTransform;
class ScrollRect;
class Text;
}  // namespace engine

class EventHeader : public engine::Component {
 public:
  engine::Text* header = nullptr;
  engine::ScrollRect* scroller = nullptr;
  engine::RectTransform* content = nullptr;
  engine::HorizontalLayoutGroup* layoutGroup = nullptr;
  float lowestOffset = 0, minOffset = 0, maxOffset = 0;
  std::vector<engine::RectTransform*> eventPositions;
  float leftMargin = 0;

  // The section runs over the cards dataIndex..endIndex of the row.
  void Init(std::vector<engine::RectTransform*> positions, int dataIndex, int endIndex);
  // The view at its right end.
  void SetScrollPosition();
  // After every other per-frame work: the header's place for the content's scroll.
  void LateUpdate() override { Place(); }
  void Place();

 private:
  // The widths of the first n cards, each with the layout's spacing.
  float WidthBefore(int n) const;
  float HeaderWidth() const;
};
