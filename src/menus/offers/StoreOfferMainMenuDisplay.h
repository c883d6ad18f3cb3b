#pragma once
// The main menu's two offer slots side by side: each slot holds two cards and brings the freshly
// filled one to the front. The first slot moves on to the next front offer every 7 seconds; an
// offer marked as the welcome offer keeps the second slot.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/Math.h"
#include "foundation/promise/Promise.h"
#include "userdata/StoreOffer.h"

class StoreOfferMainMenu;

class StoreOfferMainMenuBuffer {
 public:
  std::array<StoreOfferMainMenu*, 2> offers{};
  int32_t index = 0;
  engine::GameObject* root = nullptr;

  // Hides both cards.
  void Hide();
  Tessolt::Promise<> Initialize(const engine::Handle<engine::Component>& listener,
                                const std::shared_ptr<StoreOffer>& storeOffer,
                                class StoreOfferMainMenuDisplay* display);
  void PostInitializeSwitchOffer();
  StoreOfferMainMenu* front() const { return offers[static_cast<size_t>(index)]; }
};

class StoreOfferMainMenuDisplay : public engine::Component {
 public:
  static constexpr float updateFrequency = 7.0f;
  static constexpr const char* kWelcomeKey = "store_welcome_offer";

  StoreOfferMainMenuBuffer firstOffer, secondOffer;
  std::vector<std::shared_ptr<StoreOffer>> offers;
  int32_t firstOfferIndex = 0;
  int32_t secondOfferIndex = 0;
  bool updatedThisFrame = false;
  float updateTimer = 0;
  bool isShowing = false;
  // Refreshes whose slots were switched.
  int32_t refreshes = 0;

  void UpdateOffers();
  static bool isBlocked();
  // The current offers the main menu's presenters show, in the list's order.
  static std::vector<std::shared_ptr<StoreOffer>> FrontOffers();
  // The next two positions among n offers after first, the welcome offer (its position, or -1)
  // kept in the second.
  struct Pair {
    int32_t first, second;
  };
  static Pair NextPair(int32_t n, int32_t first, int32_t welcome);
  // "display N A | B" (a hidden slot's name is "-").
  std::string StatusLine() const;

  static StoreOfferMainMenuDisplay* Make(engine::Transform& parent, engine::Vector2 position);

 protected:
  void Update() override;
  void LateUpdate() override { updatedThisFrame = false; }

 private:
  void Fill(const std::vector<std::shared_ptr<StoreOffer>>& taken);
};
