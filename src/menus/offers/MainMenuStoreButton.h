#pragma once
// The main menu's store button and its shelf of the large hard-currency pack. The button slides in
// from the right while the top bar can open the store and out while it cannot, and mirrors the top
// bar's store dot; the shelf fills its store card once per life of the main menu.
#include <memory>
#include <string>

#include "core/Component.h"
#include "core/Math.h"
#include "core/tween/Tween.h"
#include "userdata/Reward.h"
#include "userdata/StoreOffer.h"

namespace engine {
class CanvasGroup;
class RectTransform;
}  // namespace engine
class StoreOfferWidget;

class MainMenuStoreButton : public engine::Component {
 public:
  static constexpr float kHiddenOffset = 500;
  static constexpr float kPollSeconds = 0.2f;
  static constexpr float kSlideSeconds = 0.5f;
  static constexpr float kOvershoot = 1.2f;

  engine::CanvasGroup* canvas = nullptr;
  engine::GameObject* notificationRoot = nullptr;
  engine::Vector3 visibleLocalPosition{};
  engine::Vector3 hiddenLocalPosition{};
  float updateTimer = -1;
  bool isHidden = false;
  bool overridden = false;

  void Show(float duration);
  void Hide(float duration);
  void SetVisible();
  void SetHidden();
  void OnClickStore();
  void TestShow();
  void TestHide();
  // The 0.2 s poll's work: the dot, and sliding after the top bar's state.
  void Poll();

  static MainMenuStoreButton* Make(engine::Transform& parent, engine::Vector2 position);

 protected:
  void Awake() override;
  void Start() override { SetHidden(); }
  void Update() override;
  void OnDestroy() override;

 private:
  void Slide(engine::Vector3 to, bool in, float duration);
  engine::Tween slide_;
};

// The shelf's card: the loading node until an offer is set.
class MainMenuStoreOfferWidget : public engine::Component {
 public:
  static constexpr const char* kContext = "main_menu";
  engine::GameObject* loading = nullptr;
  engine::RectTransform* cardParent = nullptr;
  StoreOfferWidget* storeOfferWidget = nullptr;
  std::shared_ptr<StoreOffer> storeOffer;

  void SetOffer(const std::shared_ptr<StoreOffer>& offer);
  void RefreshOffer();
  void OnBuyStoreOfferComplete(const std::shared_ptr<StoreOffer>& offer, const Reward& reward, engine::Vector3 at);
  // The offer shown, or "loading".
  std::string StatusLine() const;

 protected:
  void Start() override { RefreshOffer(); }
};

class MainMenuStoreOfferShelf : public engine::Component {
 public:
  static constexpr const char* kRewardKey = "rwd_large_hard";
  MainMenuStoreOfferWidget* storeOfferWidget = nullptr;
  bool isInitialized = false;

  void UpdateStoreOffers();
  void ForceUpdate();
  static bool isBlocked();

  static MainMenuStoreOfferShelf* Make(engine::Transform& parent, engine::Vector2 position);

 protected:
  void FixedUpdate() override { UpdateStoreOffers(); }
};
