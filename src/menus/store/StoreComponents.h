#pragma once
// The small parts the store's cards and screen are built from: the display components a card
// fills from its offer, the sale sections with their countdown, the two-view carousel with its
// banners and dots, the rotating glow, the category button and the offers popup's layout fixer.
#include <functional>
#include <string>
#include <vector>

#include "core/Component.h"
#include "engine/ui/Graphic.h"
#include "foundation/time/DateTime.h"
#include "userdata/Reward.h"
#include "userdata/StoreOffer.h"

namespace engine {
class Button;
class CanvasGroup;
class GameObject;
class Image;
class RectTransform;
class Text;
}  // namespace engine

class PaginationDots;

class OfferBaseComponent : public engine::Component {};

class RewardLabelsComponent : public OfferBaseComponent {
 public:
  engine::GameObject* sledSection = nullptr;
  engine::Text* sledSectionText = nullptr;
  // The sled label's text with "{0}" for the tier.
  std::string sledSectionFormat = "{0}";
  engine::GameObject* goldSection = nullptr;
  engine::Text* goldSectionText = nullptr;
  engine::GameObject* silverSection = nullptr;
  engine::Text* silverSectionText = nullptr;
  engine::GameObject* nitroSection = nullptr;
  engine::Text* nitroSectionText = nullptr;
  engine::GameObject* rewindSection = nullptr;
  engine::Text* rewindSectionText = nullptr;

  void Init(const Reward& reward);
};

class TotalPowerStatsComponent : public OfferBaseComponent {
 public:
  enum class PowerType { NewTotalPower = 0, CurrentPower = 1 };
  engine::Text* powerLabel = nullptr;
  engine::Color statBetterColor{0.4f, 0.9f, 0.4f, 1};
  engine::Color statEqualColor = engine::Color::white();
  engine::Color statWorseColor{0.95f, 0.35f, 0.3f, 1};
  PowerType type = PowerType::NewTotalPower;
  int totalStats = 0;

  void Init(const Reward& reward, int bikeTotalStats);
};

class SledUpgradeHandler : public OfferBaseComponent {
 public:
  engine::Text* title = nullptr;
  engine::Text* description = nullptr;
  engine::GameObject* upgradeIconObject = nullptr;
  engine::GameObject* powerObject = nullptr;

  void Init(const StoreOffer* storeOffer);
};

class StoreSectionWithCountdown : public engine::Component {
 public:
  engine::Text* countdownText = nullptr;
  ZarnothUtils::DateTime endTime = ZarnothUtils::DateTime::MinValue();

  void RefreshCountdown();
  void Show(bool bShow);

 protected:
  void OnEnable() override { RefreshCountdown(); }
};

class StoreCarouselBanner : public engine::Component {
 public:
  engine::Button* button = nullptr;
  std::string scrollToSection;
};

class UICarouselView : public engine::Component {
 public:
  // The trigger each animation state answers to; the look of the four is the view's own.
  enum class Trigger { AppearRight, AppearLeft, Reset, Disappear };
  engine::CanvasGroup* group = nullptr;
  engine::RectTransform* content = nullptr;
  Trigger lastTrigger = Trigger::Reset;

  void SkipAnimation() { Fire(Trigger::Reset); }
  void EnableInput(bool enabled);
  void AppearRight();
  void AppearLeft();
  void Disappear() { Fire(Trigger::Disappear); }
  void Fire(Trigger trigger);

 protected:
  void Update() override;

 private:
  float animTime_ = 0;
};

class UICarousel : public engine::Component {
 public:
  UICarouselView* viewA = nullptr;
  UICarouselView* viewB = nullptr;
  engine::RectTransform* contentRoot = nullptr;
  PaginationDots* paginationDots = nullptr;
  float cyclePeriod = 4.0f;
  float waitOnTap = 2.0f;
  int currentItemIndex = 0;
  int currentView = 0;
  float timer = 0;
  std::vector<engine::RectTransform*> items;
  std::function<void(int)> onClick;

  void SetItems(const std::vector<engine::RectTransform*>& objects);
  void ClearItems();
  // True when the widget's rectangle was an item and was removed.
  bool RemoveOffer(const engine::Component& widget);
  void SetCurrentItem(int index);
  void CycleNext() { Cycle(1); }
  void CyclePrevious() { Cycle(-1); }
  void SwipeLeft();
  void SwipeRight();
  int itemCount() const { return static_cast<int>(items.size()); }

 protected:
  void Start() override;
  void Update() override;

 private:
  void Cycle(int increment);
  void Place(UICarouselView& view, int index);
  UICarouselView* current() const { return currentView == 0 ? viewA : viewB; }
  UICarouselView* other() const { return currentView == 0 ? viewB : viewA; }
  void ShowDots();
};

// Two glows that grow in, then pulse, turn and fade for ever; one leg of each is shorter at a
// higher speedMultiplier.
class SunGlowSpinner : public engine::Component {
 public:
  engine::Image* sunGlowBig = nullptr;
  engine::Image* sunGlowSmall = nullptr;
  float startDuration = 5.0f;
  float speedMultiplier = 1.0f;
  float bigGlowRotation = 0, smallGlowRotation = 0;
  engine::Color bigGlowColor, smallGlowColor;

  void Restart();

 protected:
  void Awake() override;
  void OnEnable() override { Restart(); }
  void Start() override { Restart(); }
  void Update() override;
  void OnDisable() override { running_ = false; }

 private:
  void Pose(engine::Image* glow, float rotation0, engine::Color color0, float pulse, float turn, float fadeTo,
            float fade);
  bool running_ = false;
  float elapsed_ = 0;
  // Fades keep running through a restart.
  float fadeElapsed_ = 0;
};

class ShopCategoryButton : public engine::Component {
 public:
  engine::GameObject* inactive = nullptr;
  engine::GameObject* active = nullptr;
  engine::GameObject* newBadge = nullptr;
  int itemType = 0;

  void SetActive(bool isActive);
  void OnClickCategory() {}

 protected:
  void Awake() override;
};

class ShowStoreOffersPopupLayoutFixer : public engine::Component {
 protected:
  void Start() override;
};
