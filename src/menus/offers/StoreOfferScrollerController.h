#pragma once
// The main menu's carousel rules, kept apart from its cards so they can be driven frame by frame:
// one offer at a time, an automatic step every scrollInterval once both cards have stopped, a
// store refresh every 10 seconds and 15 page dots marking the current card.
#include <cstdint>
#include <string>
#include <vector>

class StoreOfferScrollerCarousel {
 public:
  static constexpr int32_t kDotCount = 15;
  static constexpr float updateFrequency = 10.0f;
  static constexpr float kStepTime = 0.3f;
  static constexpr float kJumpTime = 0.1f;

  enum class Dot { Hidden, Regular, Active };

  // Ready cards' offer ids, in display order.
  std::vector<std::string> displayedOffers;
  // Position of the current card in displayedOffers, -1 when none.
  int32_t currentDataIndex = -1;
  float scrollInterval = 6.0f;
  float scrollTimer = 0;
  float updateTimer = 0;
  bool isInitialized = false;

  // Keeps cards whose offers remain, appends new offers' cards in order and drops vanished ones;
  // a vanished current card gives way to the first remaining one at once.
  void UpdateDisplayedOffers(const std::vector<std::string>& offers);
  // Ignored while both cards are still moving. Returns whether a movement started.
  bool JumpToIndex(int32_t index, float animationTime);
  // One frame; returns true when the store's offers should be refreshed.
  bool Tick(float dt);
  bool Moving() const { return moveLeft > 0; }
  std::vector<Dot> Dots(int32_t offerCount) const;
  // "carousel offers N dots D current I ID" (the id "-" without a current card).
  std::string StatusLine() const;

 private:
  float moveLeft = 0;
  int32_t target = -1;
  int32_t knownOffers = 0;
};
