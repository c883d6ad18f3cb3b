#include "menus/offers/StoreOfferScrollerController.h"

#include <algorithm>

void StoreOfferScrollerCarousel::UpdateDisplayedOffers(const std::vector<std::string>& offers) {
  knownOffers = static_cast<int32_t>(offers.size());
  if (offers.empty()) {
    isInitialized = false;
    displayedOffers.clear();
    currentDataIndex = -1;
    moveLeft = 0;
    return;
  }
  const std::string current = currentDataIndex >= 0 ? displayedOffers[static_cast<size_t>(currentDataIndex)] : "";
  bool changed = false;
  for (const std::string& id : offers) {
    if (std::find(displayedOffers.begin(), displayedOffers.end(), id) == displayedOffers.end()) {
      displayedOffers.push_back(id);
      changed = true;
    }
  }
  const auto gone = std::remove_if(displayedOffers.begin(), displayedOffers.end(), [&](const std::string& id) {
    return std::find(offers.begin(), offers.end(), id) == offers.end();
  });
  if (gone != displayedOffers.end()) changed = true;
  displayedOffers.erase(gone, displayedOffers.end());
  const auto kept = std::find(displayedOffers.begin(), displayedOffers.end(), current);
  if (currentDataIndex >= 0 && kept == displayedOffers.end()) {
    // Both movements are forgotten, so the first remaining card shows without animation.
    moveLeft = 0;
    currentDataIndex = -1;
    JumpToIndex(0, kJumpTime);
  } else if (currentDataIndex >= 0) {
    currentDataIndex = static_cast<int32_t>(kept - displayedOffers.begin());
    if (target >= 0 && moveLeft > 0) target = std::min(target, static_cast<int32_t>(displayedOffers.size()) - 1);
  } else if (changed && !isInitialized) {
    JumpToIndex(0, kJumpTime);
  }
  isInitialized = changed || !displayedOffers.empty();
}

bool StoreOfferScrollerCarousel::JumpToIndex(int32_t index, float animationTime) {
  const auto n = static_cast<int32_t>(displayedOffers.size());
  if (n == 0 || moveLeft > 0) return false;
  const int32_t to = ((index % n) + n) % n;
  if (currentDataIndex < 0 || to == currentDataIndex) {
    currentDataIndex = to;
    return false;
  }
  target = to;
  moveLeft = animationTime;
  return true;
}

bool StoreOfferScrollerCarousel::Tick(float dt) {
  if (!isInitialized) return false;
  if (moveLeft > 0) {
    moveLeft -= dt;
    if (moveLeft <= 0) {
      moveLeft = 0;
      currentDataIndex = target;
      target = -1;
    }
  } else {
    scrollTimer += dt;
    if (scrollTimer >= scrollInterval) {
      scrollTimer -= scrollInterval;
      JumpToIndex(currentDataIndex + 1, kStepTime);
    }
  }
  updateTimer += dt;
  if (updateTimer >= updateFrequency) {
    updateTimer = 0;
    return true;
  }
  return false;
}

std::vector<StoreOfferScrollerCarousel::Dot> StoreOfferScrollerCarousel::Dots(int32_t offerCount) const {
  std::vector<Dot> dots(kDotCount, Dot::Hidden);
  if (!isInitialized) return dots;
  for (int32_t i = 0; i < std::min(offerCount, kDotCount); ++i) dots[static_cast<size_t>(i)] = Dot::Regular;
  if (currentDataIndex >= 0 && currentDataIndex < kDotCount) dots[static_cast<size_t>(currentDataIndex)] = Dot::Active;
  return dots;
}

std::string StoreOfferScrollerCarousel::StatusLine() const {
  const auto dots = Dots(knownOffers);
  const auto shown = std::count_if(dots.begin(), dots.end(), [](Dot d) { return d != Dot::Hidden; });
  std::string line = "carousel offers " + std::to_string(displayedOffers.size()) + " dots " + std::to_string(shown) +
                     " current " + std::to_string(currentDataIndex) + " ";
  line += currentDataIndex >= 0 ? displayedOffers[static_cast<size_t>(currentDataIndex)] : "-";
  return line;
}
