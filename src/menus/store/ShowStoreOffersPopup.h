#pragma once
// The popup that sells the player what they are short of: opened by type, then exactly one
// initialiser picks the title, the description's "MONEY" and the player's current offers, one
// store offer card each. After a purchase the initialiser's handler closes it, re-checks the
// price or keeps it open.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Math.h"
#include "core/Object.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/promise/Promise.h"
#include "ui/framework/Popup.h"
#include "userdata/Reward.h"
#include "userdata/StoreOffer.h"

namespace engine {
class ParticleSystem;
class RectTransform;
class Text;
class Transform;
}  // namespace engine
class StoreOfferTemplateList;
class StoreOfferWidget;
class WatchAdRewards;

class ShowStoreOffersPopup : public Popup<ShowStoreOffersPopup> {
 public:
  using OfferPtr = std::shared_ptr<StoreOffer>;
  using PurchaseHandler = void (ShowStoreOffersPopup::*)(const OfferPtr&, const Reward&, engine::Vector3);
  using AdButtonFactory = std::function<WatchAdRewards*(engine::RectTransform& parent)>;

  static constexpr std::string_view kCurrencyTitle = "Popup/ShowStoreOffersPopup/GetCurrencyTitle";
  static constexpr std::string_view kCurrencyDescription = "Popup/ShowStoreOffersPopup/GetCurrencyDescription";
  static constexpr std::string_view kNitroTitle = "Popup/ShowStoreOffersPopup/GetNitroTitle";
  static constexpr std::string_view kRewindsTitle = "Popup/ShowStoreOffersPopup/GetRewindsTitle";
  static constexpr std::string_view kNewOffersTitle = "Popup/ShowStoreOffersPopup/NewOffersTitle";
  static constexpr std::string_view kNewOffersDescription = "Popup/ShowStoreOffersPopup/NewOffersDescription";
  static constexpr const char* kMoney = "MONEY";

  const StoreOfferTemplateList* templateList = nullptr;
  AdButtonFactory adButtonTemplateNitro, adButtonTemplateRewind;
  engine::Text* titleLocalize = nullptr;
  engine::Text* descriptionLocalize = nullptr;
  // The term keys last set (empty: the authored text stands).
  std::string titleTerm, descriptionTerm;
  LocalizationParamsManager descriptionParams;
  engine::RectTransform* storeOfferRoot = nullptr;
  engine::RectTransform* offerFirstCurrencyRoot = nullptr;
  engine::RectTransform* offerGoldCurrencyRoot = nullptr;
  engine::Transform* buyCelebrationParticlesParent = nullptr;
  std::vector<engine::ParticleSystem*> buyCelebrationParticles;
  std::vector<engine::Handle<StoreOfferWidget>> addedStoreOfferWidgets;
  Price itemPrice;
  int32_t modCoinsNeeded = 0;
  std::optional<Tessolt::Deferred<>> deferred;
  WatchAdRewards* adButton = nullptr;
  // Celebrations played (the particles' parent moved to the purchase).
  int celebrations = 0;

  static ShowStoreOffersPopup* Open();

  void InitGetCurrencyOffer(const Price& price);
  void InitBuyMoreSoftCurrency();
  void InitBuyMoreHardCurrency();
  void InitBuyMoreNitro();
  void InitBuyMoreRewind();
  void InitBuyMoreModCoins(int32_t coinsNeeded);
  // Resolves when the popup is destroyed.
  Tessolt::Promise<> InitNewOffer(std::vector<OfferPtr> newOffers);

  // What the wallet lacks of itemPrice, read from the wallet each time.
  Price requiredCurrency() const;
  void UpdateCurrencyNeededText();
  void UpdateCurrentWalletText();
  // The "MONEY" value now shown.
  std::string money() const;

  static bool IsCurrencyOffer(const StoreOffer& offer, bool findSoft, bool findHard, bool allowCoinSectionOnly);
  static bool IsModCoinOffer(const StoreOffer& offer, bool allowCoinSectionOnly);
  static bool IsConsumableOffer(const StoreOffer& offer, bool findRewind, bool findNitro);

  void OnBuyStoreOfferComplete(const OfferPtr& offer, const Reward& reward, engine::Vector3 at);
  void OnBuyCurrencyComplete(const OfferPtr& offer, const Reward& reward, engine::Vector3 at);
  void OnBuyMoreCurrenciesComplete(const OfferPtr& offer, const Reward& reward, engine::Vector3 at);
  void OnBuyMoreModCoinsComplete(const OfferPtr& offer, const Reward& reward, engine::Vector3 at);
  void OnPurchaseCompleteLight(const OfferPtr& offer, const Reward& reward, engine::Vector3 at);

  void OnClickBackButton() override { OnClickBack(); }

  static void RegisterTemplate();
  // "storeoffers TITLE money M offers A, B" for the newest such popup, else "storeoffers none".
  static std::string StatusLine();

 protected:
  void Update() override;
  void OnDestroy() override;

 private:
  void Init(const std::string& analyticsContext, const std::vector<OfferPtr>& offers, PurchaseHandler handler);
  void SetTitle(std::string_view term);
  void SetDescription(std::string_view term);
  void SetMoney(const std::string& value);
  void Celebrate(const Reward& reward, engine::Vector3 at, bool modCoins);
  void AddAdButton(const AdButtonFactory& make);
  // Runs on a later frame, and only while the popup lives.
  void NextFrame(std::function<void()> step);

  std::function<void()> nextFrame_;
  int64_t nextFrameAfter_ = 0;
};
