#pragma once
// The main menu's carousel: one offer card at a time sliding to the next every scrollInterval once
// both cards have stopped, a store refresh every 10 seconds and 15 page dots marking the current
// card. Its rules (StoreOfferScrollerCarousel) are kept apart from the cards so they can be driven
// frame by frame; StoreOfferScrollerController puts them on screen.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/Math.h"
#include "userdata/StoreOffer.h"

namespace engine {
class GameObject;
class RectTransform;
class Transform;
}  // namespace engine
class StoreOfferMainMenu;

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
  // While moving: the incoming card's position and how far the slide is, 0 to 1.
  int32_t TargetIndex() const { return Moving() ? target : -1; }
  float MoveProgress() const { return Moving() && moveTime > 0 ? 1 - moveLeft / moveTime : 1; }
  std::vector<Dot> Dots(int32_t offerCount) const;
  // "carousel offers N dots D current I ID" (the id "-" without a current card).
  std::string StatusLine() const;

 private:
  float moveLeft = 0;
  float moveTime = 0;
  int32_t target = -1;
  int32_t knownOffers = 0;
};

// One page dot: its regular look, or its active look for the card on show.
class StoreOfferMainMenuScrollerDot : public engine::Component {
 public:
  engine::GameObject* regularGraphics = nullptr;
  engine::GameObject* activeGraphics = nullptr;
  void SetEnabled(bool enabled);
};

class StoreOfferScrollerController : public engine::Component {
 public:
  StoreOfferScrollerCarousel carousel;
  engine::Transform* ScrollDotContainer = nullptr;
  StoreOfferMainMenuScrollerDot* scrollDotTemplate = nullptr;
  engine::GameObject* visibleContent = nullptr;
  engine::Transform* offersParent = nullptr;
  engine::RectTransform* startPosition = nullptr;
  engine::RectTransform* displayPosition = nullptr;
  engine::RectTransform* endPosition = nullptr;
  engine::Vector2 cardSize{};
  std::vector<std::shared_ptr<StoreOffer>> offers;
  // Every card made, ready or not, by offer name; the ready ones in the order they became ready.
  std::map<std::string, StoreOfferMainMenu*> cards;
  std::vector<std::string> readyCards;
  std::vector<StoreOfferMainMenuScrollerDot*> scrollDots;
  bool updatedThisFrame = false;
  bool blockedLastFrame = false;

  void UpdateStoreOffers();
  void UpdateDisplayedOffers();
  void UpdateDots();
  // One unblocked frame: the automatic step, the cards' slides, the dots and the refresh period.
  void Step(float dt);
  static bool isBlocked();
  StoreOfferMainMenu* currentOffer() const;
  // "carousel offers N dots D current I NAME".
  std::string StatusLine() const;
  // "offers CAROUSEL FOLDER" of the topmost shown carousel and folder ("carousel none", "folder none").
  static std::string OffersStatusLine();

  static StoreOfferScrollerController* Make(engine::Transform& parent, engine::Vector2 position, engine::Vector2 size);
  // A dot of the layout: a small pale disc, a larger gold one when active.
  static StoreOfferMainMenuScrollerDot* MakeDot(engine::Transform& parent, const std::string& name);

 protected:
  void Start() override;
  void OnEnable() override;
  void Update() override;
  void LateUpdate() override { updatedThisFrame = false; }

 private:
  // The rules told of the ready cards whose offers remain; then every card put in its place.
  void Sync();
  void PlaceCards();
  bool started_ = false;
};
