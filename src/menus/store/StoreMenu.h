#pragma once
// The store screen: one offer card per current offer under its section's root in a vertical
// scroll view, the three rewarded-advert buttons among the consumables and mod chests, the list
// kept in step with the catalogue while open, scrolls on request (on the third frame end), the
// impressions and unseen-offer flags counted as the cards come into view, and a purchase
// celebrated. Created hidden once by the top bar and reused; Init rebuilds the list.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Math.h"
#include "foundation/promise/Promise.h"
#include "menus/store/StoreOfferWidget.h"
#include "menus/store/StoreRewardEquip.h"
#include "menus/topbar/TopBarScreens.h"
#include "progression/economy/StoreManager.h"
#include "ui/framework/Menu.h"

namespace engine {
class GameObject;
class ParticleSystem;
class RectTransform;
class ScrollRect;
class Text;
class Transform;
}  // namespace engine

class StoreSectionWithCountdown;
class UICarousel;
class WatchAdRewards;

class StoreMenu : public Menu<StoreMenu>, public TopBarStoreMenu, public StoreMenuStatics {
 public:
  using OfferPtr = std::shared_ptr<StoreOffer>;
  using AdButtonFactory = std::function<WatchAdRewards*(engine::Transform& parent)>;

  const StoreOfferTemplateList* storeOfferTemplates = nullptr;
  engine::RectTransform* storeOfferRoot = nullptr;
  engine::ScrollRect* scrollRect = nullptr;
  engine::RectTransform* storeOfferSpecialOfferRoot = nullptr;
  engine::RectTransform* storeOfferDailyDealsRoot = nullptr;
  engine::RectTransform* storeOfferSeasonPassRoot = nullptr;
  engine::RectTransform* storeOfferNoAdsRoot = nullptr;
  engine::RectTransform* storeOfferModChestsRoot = nullptr;
  engine::RectTransform* storeOfferConsumablesRoot = nullptr;
  engine::RectTransform* storeOfferCoinRoot = nullptr;
  StoreSectionWithCountdown* storeOfferSaleRoot = nullptr;
  StoreSectionWithCountdown* storeOfferLimitedSaleRoot = nullptr;
  engine::RectTransform* carouselOffersRoot = nullptr;
  engine::GameObject* testButtonsRoot = nullptr;
  engine::Text* serverTimeText = nullptr;
  engine::Text* serverTimeLocalText = nullptr;
  AdButtonFactory adButtonTemplateNitro, adButtonTemplateRewind, adButtonTemplateModChest;
  std::function<void()> onClose;
  engine::Transform* buyCelebrationParticlesParent = nullptr;
  // Moved with their parent to the purchase and played there.
  std::vector<engine::ParticleSystem*> buyCelebrationParticles;
  engine::Text* dailyCountdownText = nullptr;
  engine::GameObject* notificationDailySection = nullptr;
  engine::GameObject* notificationSpecialSection = nullptr;
  static constexpr float updateDailyTime = 1.0f;
  float updateDailyTimer = 0;
  static constexpr float updateStoreTime = 10.0f;
  float updateStoreTimer = 0;
  std::vector<OfferPtr> addedStoreOffers;
  std::vector<StoreOfferWidget*> addedStoreOfferWidgets;
  bool isRequestingStoreUpdate = false;
  bool isAllowingUpdates = true;
  OfferPtr scrollToOffer;
  int scrollToFrameDelayCounter = 0;
  bool scrollToTop = false;
  engine::RectTransform* scrollToSection = nullptr;
  WatchAdRewards* adWidgetNitro = nullptr;
  WatchAdRewards* adWidgetRewind = nullptr;
  WatchAdRewards* adWidgetModChest = nullptr;
  engine::RectTransform* scrollViewportRect = nullptr;
  bool hasUnclaimedFreebieOffer = false;
  UICarousel* carousel = nullptr;
  // The last scroll asked for: "top", "offer NAME", "section NAME" or "propass".
  std::string scrolledTo;
  // The celebration's plays, for the harness and tests.
  int celebrations = 0;

  static void RegisterTemplate();

  bool willCollapseParentsInStack() const override { return true; }
  std::string localizedTitle() const override;
  void BeforeEnter() override;
  void BeforeLeave() override;
  void OnEnter() override;
  void OnLeave() override;
  void OnClickClose() override;
  void OnClose() override;

  Tessolt::Promise<> Init() override;
  Tessolt::Promise<> Init(const OfferPtr& offer);
  void ScrollToOffer(const OfferPtr& offer);
  void ScrollToOffer(const std::string& offerName) override;
  void ScrollToTop() override;
  void ScrollToSection(const std::string& sectionName) override;
  // The first current "ProPass" offer.
  void ScrollToProPass();
  void RequestStoreUpdate() { isRequestingStoreUpdate = true; }
  void AllowUpdate() { isAllowingUpdates = true; }
  void OnPurchaseComplete(const OfferPtr& offer, const Reward& reward, engine::Vector3 particlePosition);
  void OnClickCarousel(int index);

  static std::vector<OfferPtr> GetAllCurrentStoreOffers();
  engine::Transform* GetRootTransformBySection(const std::string& sectionName) const;
  engine::Transform* GetRootTransformBySection(const StoreOffer& offer) const {
    return GetRootTransformBySection(offer.section);
  }
  StoreOfferWidget* WidgetOf(const StoreOffer& offer) const;
  // The harness's "store" lines.
  static std::vector<std::string> StatusLines();

 protected:
  void Update() override;
  void LateUpdate() override;

 private:
  void ClearList();
  StoreOfferWidget* AddWidget(const OfferPtr& offer);
  bool Skipped(const StoreOffer& offer, const StoreOfferTemplateList::StoreOfferTemplate*& row) const;
  void UpdateStore();
  void SortSceneObjectsAndAddHeaders();
  void RefreshNotificationDots();
  void UpdateDailyCountdown();
  void DoPendingScroll();
  void ViewportExtent(float& minY, float& maxY) const;
  void CheckUnseenFlags(float minY, float maxY);
};
