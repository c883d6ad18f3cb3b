#pragma once
// The card of one store offer: its title, extra line, backgrounds, price button and display
// components, a re-evaluation once a second while shown, and the offer's whole purchase (game
// currency or money) before the host hears of it through onPurchaseComplete. Five variants differ
// in how they re-evaluate, reset, buy and claim; hosts make them from StoreOfferTemplateList by the
// offer's template name.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/Object.h"
#include "core/Math.h"
#include "engine/render/ImageFile.h"
#include "foundation/files/DownloadableAssetManager.h"
#include "foundation/promise/Promise.h"
#include "userdata/Reward.h"
#include "userdata/StoreOffer.h"

namespace engine {
class Button;
class GameObject;
class Image;
class RectTransform;
class Text;
class LayoutGroup;
}  // namespace engine

class OfferBaseComponent;
class PurchaseButton;
class StoreMenu;

class StoreOfferWidget : public engine::Component {
 public:
  using PurchaseCallback = std::function<void(const std::shared_ptr<StoreOffer>&, const Reward&, engine::Vector3)>;

  engine::Text* titleText = nullptr;
  engine::Text* extraText = nullptr;
  std::shared_ptr<StoreOffer> storeOffer;
  PurchaseButton* purchaseButton = nullptr;
  bool setBackgroundOverrideToNativeSize = false;
  engine::Image* backgroundOverride = nullptr;
  engine::Image* backgroundOverlay = nullptr;
  engine::Image* backgroundTopCorner = nullptr;
  engine::Image* backgroundBottomCorner = nullptr;
  engine::Button* cardButton = nullptr;
  std::vector<OfferBaseComponent*> components;
  PurchaseCallback onPurchaseComplete;
  engine::GameObject* topSellerTag = nullptr;
  StoreMenu* storeMenu = nullptr;
  std::optional<Reward> reward;
  std::string analyticsContext;
  bool didCountImpression = false;
  float updateCount = 0;
  std::string textureSource;
  DownloadableAssetPtr textureReference;
  static constexpr float updateTime = 1.0f;

  // Setup, then the backgrounds; once they are all set the components once more.
  void Initialize(const engine::Handle<engine::Component>& listener, const std::shared_ptr<StoreOffer>& offer,
                  StoreMenu* menu, const std::string& context);
  // Setup; the promise is the backgrounds'.
  Tessolt::Promise<> InitializePromise(const engine::Handle<engine::Component>& listener,
                                       const std::shared_ptr<StoreOffer>& offer, StoreMenu* menu,
                                       const std::string& context);
  virtual void InitOffer() = 0;
  virtual void UpdateOffer() = 0;
  virtual void ResetOffer() = 0;
  virtual void SetupWidget(const std::shared_ptr<StoreOffer>& offer, StoreMenu* menu, const std::string& context);
  virtual void OnClickBuy() = 0;
  virtual void OnClickOfferCard() {}
  virtual void ShowSticker(const std::string& /*sticker*/) {}
  virtual void ClaimOffer();
  virtual void ShouldGrayscale(bool /*isAvailable*/, bool /*isOwned*/) {}

  std::optional<std::string> GetRewardKey() const;
  void CheckOfferImpression(float worldPosMinY, float worldPosMaxY);
  // The money purchase every variant shares.
  void IAPPurchaseOffer();

 protected:
  void Update() override;
  void OnDestroy() override;
  // The no-connection popup when the offer needs a server time none was had for; true: stop.
  bool RefusedForServerTime() const;
  // Game-currency purchase at the price; the claim is the variant's.
  void BuyWithCurrency(const Price& price);
  // The standard re-evaluation; gated: money offers wait 2 s between looks while capped.
  void StandardUpdate(bool gated, bool& capped, float& timer, float& lastCall);
  void RequestRefresh();
  void SaleClaim();
  void OpenPreview();
  engine::Vector3 anchor() const;

 private:
  void InitComponents();
  Tessolt::Promise<> LoadBackgrounds(const engine::Handle<engine::Component>& listener);
  Tessolt::Promise<> SetImage(const engine::Handle<engine::Component>& listener, engine::Image* image,
                              const std::string& key, bool resize);
  engine::TextureRef heldTexture_;
};

template <class T>
class StoreOfferWidgetOf : public StoreOfferWidget {};

// A variant refreshed on the standard tick with its retry timer; a gated one waits for the
// store's money prices.
template <class T, bool kGated>
class TimedStoreOfferWidget : public StoreOfferWidgetOf<T> {
 public:
  float IapUpdateTimer = 0;
  bool IsIapUpdateCapped = false;
  static constexpr float IapUpdateTime = 2.0f;
  void InitOffer() override { UpdateOffer(); }
  void UpdateOffer() override { this->StandardUpdate(kGated, IsIapUpdateCapped, IapUpdateTimer, lastCall_); }
  void ResetOffer() override { this->RequestRefresh(); }

 private:
  float lastCall_ = -1;
};

class CurrencyStoreOfferWidget : public TimedStoreOfferWidget<CurrencyStoreOfferWidget, false> {
 public:
  void OnClickBuy() override;
  void ClaimOffer() override { SaleClaim(); }
};

class ModChestStoreOfferWidget : public TimedStoreOfferWidget<ModChestStoreOfferWidget, false> {
 public:
  void OnClickBuy() override;
  void ClaimOffer() override { SaleClaim(); }
};

class IAPStoreOfferWidget : public TimedStoreOfferWidget<IAPStoreOfferWidget, true> {
 public:
  void OnClickBuy() override;
};

class StarterPackStoreOfferWidget : public TimedStoreOfferWidget<StarterPackStoreOfferWidget, true> {
 public:
  engine::GameObject* stickerPercentOff = nullptr;
  engine::Text* stickerPercentOffLabel = nullptr;
  engine::GameObject* stickerValue = nullptr;
  engine::Text* stickerValueLabel = nullptr;
  engine::GameObject* saleSticker = nullptr;
  engine::LayoutGroup* layoutGroup = nullptr;
  int topAdjustment = 35;
  int bottomAdjustment = 55;

  void SetupWidget(const std::shared_ptr<StoreOffer>& offer, StoreMenu* menu, const std::string& context) override;
  void OnClickBuy() override;
  void OnClickOfferCard() override { OpenPreview(); }
  void ShowSticker(const std::string& sticker) override;
};

class DailyDealStoreOfferWidget : public StoreOfferWidgetOf<DailyDealStoreOfferWidget> {
 public:
  void InitOffer() override { UpdateOffer(); }
  void UpdateOffer() override;
  void ResetOffer() override;
  void OnClickBuy() override;
  void OnClickOfferCard() override { OpenPreview(); }
  // The deal's hard price: the owned-aware worth less the percentage off, to the nearest 5.
  static Price CalculatePrice(const StoreOffer& offer);
};

// The widget templates by name, built in code: each makes a card with its variant under a parent.
class StoreOfferTemplateList {
 public:
  using Factory = std::function<StoreOfferWidget*(engine::RectTransform& parent)>;
  enum class Variant { Currency, ModChest, IAP, StarterPack, DailyDeal };
  struct StoreOfferTemplate {
    std::string templateName;
    Factory widgetTemplate;
    Variant variant = Variant::Currency;
  };
  std::vector<StoreOfferTemplate> templates;

  // The shipped rows: "1", "1.1", "2", "2.1", "2.5", "2.6", "2.9", "3".
  static const StoreOfferTemplateList& Shipped();
  // None (logged) for a name no row holds or a row without a template.
  const StoreOfferTemplate* GetStoreOfferTemplate(const StoreOffer* offer) const;
};
