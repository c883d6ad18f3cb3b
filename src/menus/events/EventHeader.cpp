/*
 * Keeps a section's header in view while a row of cards scrolls sideways. Init turns the card
 * widths into two limits, minOffset and maxOffset, and scrolls the row to its end; Place then
 * compares the view's left edge with those limits after each frame's other work. Card widths are
 * read only in Init, so the cards need their final sizes before it runs.
 */
#include "menus/events/EventHeader.h"

#include <algorithm>

#include "core/GameObject.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "ui/framework/SafeArea.h"

float EventHeader::WidthBefore(int n) const {
  const float spacing = layoutGroup ? layoutGroup->spacing : 0;
  float sum = 0;
  // Clamped to the cards there are, so a negative or too large n is harmless. Two cards of 300
  // with a spacing of 20 give 640.
  const int count = std::min<int>(std::max(n, 0), static_cast<int>(eventPositions.size()));
  for (int i = 0; i < count; ++i)
    if (eventPositions[i]) sum += eventPositions[i]->rect().width + spacing;
  return sum;
}

float EventHeader::HeaderWidth() const {
  const auto* rt = header ? engine::AsRect(const_cast<engine::Text*>(header)->transform()) : nullptr;
  return rt ? rt->rect().width : 0;
}

void EventHeader::Init(std::vector<engine::RectTransform*> positions, int dataIndex, int endIndex) {
  leftMargin = static_cast<float>(ui::CurrentSafeAreaMargins().left);
  eventPositions = std::move(positions);
  lowestOffset = 0;
  minOffset = WidthBefore(dataIndex) - leftMargin / 2;
  maxOffset = WidthBefore(endIndex);
  if (dataIndex == endIndex) {
    // A section that does not start the row takes no left margin and no layout padding, hence the
    // return before the padding is added.
    if (dataIndex != 0) {
      leftMargin = 0;
      SetScrollPosition();
      return;
    }
    if (eventPositions.size() > 1) {
      minOffset -= HeaderWidth();
      maxOffset -= HeaderWidth() / 2;
    }
  } else {
    maxOffset = WidthBefore(endIndex) - HeaderWidth();
    if (dataIndex != 0) {
      leftMargin = 0;
      SetScrollPosition();
      return;
    }
  }
  const float padding = layoutGroup ? layoutGroup->padding.left : 0;
  lowestOffset += padding;
  minOffset += padding;
  SetScrollPosition();
}

void EventHeader::SetScrollPosition() {
  if (scroller) scroller->SetNormalizedPosition({1, scroller->normalizedPosition().y});
}

void EventHeader::Place() {
  if (!content || !scroller) return;
  auto* view = engine::AsRect(scroller->transform());
  const float w = view ? view->rect().width : 0;
  const float c = content->localPosition().x;
  // The view's left edge measured from the content's origin: a view 1000 wide with the content at
  // -700 gives 200. Between limits of 100 and 500 the header is pinned, and x no longer depends on
  // c; with a maxOffset of 150 it rides along at -550.
  const float e = -(w / 2 + c);
  float x = 0;
  if (e > minOffset && e < maxOffset)
    x = lowestOffset - w / 2 - leftMargin;
  else if (e >= maxOffset)
    x = c + maxOffset;
  else
    x = c + minOffset;
  engine::Vector3 p = transform().localPosition();
  transform().SetLocalPosition({x, p.y, p.z});
}
