/*
 * Fills a store card from its offer and carries a purchase through. Both initialisers run
 * SetupWidget, which resolves the reward that the text, backgrounds and components read, and then
 * load the pictures asynchronously. After that Update polls UpdateOffer on a timer to lock, reset
 * or refresh the offer. A click passes through OnClickBuy to a currency or real-money purchase,
 * which ends in ClaimOffer and onPurchaseComplete. The offer is shared and the card may be
 * destroyed meanwhile, so callbacks keep their own reference to the offer and test a handle before
 * touching the card.
 */
#include "menus/store/StoreOfferWidget.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include <fmt/format.h>

#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Time.h"
#include "engine/render/ImageFile.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/math/MathUtil.h"
#include "foundation/promise/PromiseFactory.h"
#include "foundation/remote/GameABTests.h"
#include "foundation/time/TimeUtil.h"
#include "foundation/util/Log.h"
#include "garage/BikePartTypes.h"
#include "garage/mods/ModItemManager.h"
#include "menus/store/DecalPreviewPopup.h"
#include "menus/store/PurchaseButton.h"
#include "menus/store/StoreComponents.h"
#include "menus/store/StoreMenu.h"
#include "menus/store/StorePictures.h"
#include "progression/economy/CSVRewardManager.h"
#include "progression/economy/PurchaseFailureAlert.h"
#include "progression/economy/Purchases.h"
#include "progression/economy/RealMoneyItems.h"
#include "progression/economy/StoreManager.h"
#include "menuscene/MenuBackground.h"
#include "race/presentation/audio/Audio.h"
#include "ui/framework/MenuTransition.h"
#include "ui/framework/Popup.h"
#include "ui/framework/StandardPopups.h"
#include "userdata/Analytics.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"
#include "userdata/sections/StoreInfo.h"
#include "userdata/Wallet.h"

namespace {

using Section = StoreManager::StoreSection;

std::string Term(const std::string& key) { return LocalizationManager::GetTranslation(key); }

// An empty field is left unset rather than passed on as an empty string.
Analytics::StoreOfferNames Names(const StoreOffer& o) {
  Analytics::StoreOfferNames n;
  if (!o.rewardKey.empty()) n.rewardKey = o.rewardKey;
  if (!o.productName.empty()) n.productName = o.productName;
  if (!o.nameLocKey.empty()) n.nameLocKey = o.nameLocKey;
  return n;
}

// An unknown key gives no value, and the card is then set up without a reward.
std::optional<Reward> TableReward(const std::string& key) {
  if (auto entry = CSVRewardManager::GetCsvReward(key)) return entry->GetReward();
  return std::nullopt;
}

// The search resumes after the inserted text, so a replacement that contains the searched text is
// not replaced again. from must not be empty, since an empty string matches at each position and
// the loop would not end.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

// Accepts a number only when it takes up the whole string: "45" gives 45, while "45 ", "4x", an
// empty string and a value too large for int give nothing.
std::optional<int> ReadInt(std::string_view s) {
  int v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return std::nullopt;
  return v;
}

void SaveStoreInfo() { PlayerData().storeInfo.Save(); }

}  // namespace

// ---------------------------------------------------------------- the base

void StoreOfferWidget::Initialize(const engine::Handle<engine::Component>& listener,
                                  const std::shared_ptr<StoreOffer>& offer, StoreMenu* menu,
                                  const std::string& context) {
  if (IsDestroyed()) return;
  SetupWidget(offer, menu, context);
  // Loading can outlast the card, so the callback holds a handle and does nothing once the card is
  // destroyed. The components, already initialised in SetupWidget, are initialised again here with
  // the pictures in place.
  engine::Handle<engine::Component> self(this);
  LoadBackgrounds(listener).Done([self] {
    if (self) static_cast<StoreOfferWidget*>(self.Get())->InitComponents();
  });
}

// For a caller that waits for the pictures itself: the components are initialised once, in
// SetupWidget, and not again after loading.
Tessolt::Promise<> StoreOfferWidget::InitializePromise(const engine::Handle<engine::Component>& listener,
                                                       const std::shared_ptr<StoreOffer>& offer, StoreMenu* menu,
                                                       const std::string& context) {
  SetupWidget(offer, menu, context);
  return LoadBackgrounds(listener);
}

void StoreOfferWidget::SetupWidget(const std::shared_ptr<StoreOffer>& offer, StoreMenu* menu,
                                   const std::string& context) {
  // Stored before the null check, so a card given no offer also drops its previous one.
  storeOffer = offer;
  storeMenu = menu;
  analyticsContext = context;
  if (!offer) return;
  if (titleText) titleText->SetText(StoreManager::GetStoreTitle(*offer));
  if (topSellerTag) {
    const auto names = GameABTests::store().GetTopSellerOffers();
    topSellerTag->SetActive(std::find(names.begin(), names.end(), offer->offerName) != names.end());
  }
  // Hidden first, because a card set up again for an offer without extra text would otherwise keep
  // the old one.
  if (extraText) extraText->gameObject().SetActive(false);
  // Must come before the text below, the components and LoadBackgrounds, which all read the
  // reward.
  reward = TableReward(offer->rewardKey);
  auto show = [this](const std::string& text) {
    extraText->SetText(text);
    extraText->gameObject().SetActive(true);
  };
  // The first source that applies wins: the translated key, the raw text, a currency amount, then
  // a mod chest's rarity. A daily deal skips the amount, so without a key or raw text it shows
  // just a chest's rarity, if it has one.
  if (!offer->extraTextKey.empty()) {
    if (extraText) {
      std::string text = LocalizationManager::GetTranslation(offer->extraTextKey);
      // The translation writes a line break as two characters, a backslash and an n, which become
      // one real line break here.
      ReplaceAll(text, "\\n", "\n");
      text = BikePartRarityTools::LocalizeRarity(text).value_or(text);
      show(reward ? StoreManager::LocalizeReward(text, *reward) : text);
    }
  } else if (extraText && !offer->extraTextRaw.empty()) {
    show(StoreManager::LocalizeReward(offer->extraTextRaw, reward.value_or(Reward())));
  } else if (extraText && reward && !StoreManager::CompareStringToSection(offer->section, Section::DailyDeal) &&
             reward->itemRewards.empty() &&
             (reward->soft || reward->hard || reward->nitro || reward->rewind || reward->xp || reward->modCoin)) {
    // One amount is shown, the first that is not zero: hard 50 with nitro 3 gives 50. When these
    // four are zero modCoin comes next and xp last, and the condition above ensures that one of
    // them is set.
    const int32_t first = reward->soft    ? reward->soft
                          : reward->hard  ? reward->hard
                          : reward->nitro ? reward->nitro
                                          : reward->rewind;
    if (first)
      show(fmt::format("{}", first));
    else if (reward->modCoin)
      show(fmt::format("{}", reward->modCoin));
    else
      show(fmt::format("<size=150%><sprite name=xp>{}", reward->xp));
  } else if (extraText && reward && !reward->itemRewards.empty()) {
    // The first mod chest in the reward's order decides the text; with no chest among the items it
    // stays hidden.
    for (const auto& [id, count] : reward->itemRewards)
      if (ModItems().IsModChestId(id)) {
        show(ModItems().GetLocalizedChestRarityWithColor(id));
        break;
      }
  }
  if (purchaseButton) purchaseButton->Init(*offer);
  InitOffer();
  InitComponents();
}

// Components are told apart by type, and a kind not named here is passed over. Those that show a
// reward are skipped when none was found, while the upgrade handler works from the offer itself.
void StoreOfferWidget::InitComponents() {
  for (OfferBaseComponent* c : components) {
    if (auto* labels = dynamic_cast<RewardLabelsComponent*>(c)) {
      if (reward) labels->Init(*reward);
    } else if (auto* power = dynamic_cast<TotalPowerStatsComponent*>(c)) {
      if (reward) power->Init(*reward, 0);
    } else if (auto* upgrade = dynamic_cast<SledUpgradeHandler*>(c)) {
      upgrade->Init(storeOffer.get());
    }
  }
}

Tessolt::Promise<> StoreOfferWidget::LoadBackgrounds(const engine::Handle<engine::Component>& listener) {
  // SetImage activates an image only when it has a texture for it, so without this a failed load
  // would leave the previous offer's picture showing.
  for (engine::Image* image : {backgroundOverride, backgroundOverlay, backgroundTopCorner, backgroundBottomCorner})
    if (image) image->gameObject().SetActive(false);
  std::vector<Tessolt::Promise<>> waits;
  if (!storeOffer) return Tessolt::PromiseFactory::StartNew([] {});
  const StoreOffer& o = *storeOffer;
  if (!o.backgroundOverrideLayer1.empty() && backgroundOverride) {
    waits.push_back(SetImage(listener, backgroundOverride, "Store/" + o.backgroundOverrideLayer1,
                             setBackgroundOverrideToNativeSize));
  } else if (reward && !reward->itemRewards.empty()) {
    // An item reward without an override picture adds a wait that is already resolved, so it holds
    // nothing up.
    waits.push_back(Tessolt::PromiseFactory::StartNewDeferred([](Tessolt::Deferred<> d) { d.Resolve(); }));
  }
  if (!o.backgroundOverrideLayer2.empty() && backgroundOverride)
    waits.push_back(SetImage(listener, backgroundOverlay, "Store/" + o.backgroundOverrideLayer2, true));
  if (!o.backgroundTopCorner.empty())
    waits.push_back(SetImage(listener, backgroundTopCorner, "Store/" + o.backgroundTopCorner, false));
  if (!o.backgroundBottomCorner.empty())
    waits.push_back(SetImage(listener, backgroundBottomCorner, "Store/" + o.backgroundBottomCorner, true));
  return Tessolt::Promise<>::All(waits);
}

// Shows the picture for key once its texture is there. The card remembers one texture, the last
// loaded: the same key asked for again reuses it, while A, B and A in turn load three times.
Tessolt::Promise<> StoreOfferWidget::SetImage(const engine::Handle<engine::Component>& listener, engine::Image* image,
                                              const std::string& key, bool resize) {
  if (!image) return Tessolt::PromiseFactory::StartNew([] {});
  engine::Handle<engine::Component> self(this);
  // The image has a handle of its own, as it may be destroyed separately from the card while the
  // load runs.
  engine::Handle<engine::Component> target(image);
  // Each use gets a new sprite covering the whole texture, so changing one image's sprite does not
  // affect another that shares the texture.
  auto apply = [self, target, resize](const engine::TextureRef& texture, const std::string& name) {
    if (!self || !target || !texture) return;
    auto* picture = static_cast<engine::Image*>(target.Get());
    auto sprite = std::make_shared<engine::Sprite>();
    sprite->name = name;
    sprite->texture = texture;
    sprite->rect = {0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
    picture->sprite = sprite;
    picture->gameObject().SetActive(true);
    if (resize)
      if (auto* rt = engine::AsRect(picture->transform()))
        rt->SetSizeDelta({static_cast<float>(texture->width()), static_cast<float>(texture->height())});
  };
  if (key == textureSource && heldTexture_) {
    engine::TextureRef held = heldTexture_;
    return Tessolt::PromiseFactory::StartNewDeferred([apply, held, key](Tessolt::Deferred<> d) {
      apply(held, key);
      d.Resolve();
    });
  }
  return DownloadableAssetManager::LoadAsset(listener, key, "", true)
      .Then([self, apply, key](const DownloadableAssetPtr& asset) {
        if (!self) return;
        // Not among the downloaded bundles: the store's own pictures drawn into the content.
        const std::string path = asset ? asset->path : storepictures::DrawnPicturePath(key);
        auto texture = engine::LoadImageFile(path);
        if (!texture) {
          // Returning here still resolves the promise, so a missing picture leaves its slot hidden
          // without failing the whole set in LoadBackgrounds.
          engine::Log::Error("Unable to load asset with key " + key + ".");
          return;
        }
        auto* w = static_cast<StoreOfferWidget*>(self.Get());
        // The displayed pictures keep their own textures; the widget holds the last one for reuse.
        w->textureSource = key;
        // The reuse test above compares the key and then uses the held texture, so key, asset and
        // texture have to change together.
        w->textureReference = asset;
        w->heldTexture_ = *texture;
        apply(*texture, key);
      });
}

void StoreOfferWidget::OnDestroy() {
  textureReference.reset();
  heldTexture_.reset();
  textureSource.clear();
}

void StoreOfferWidget::Update() {
  // The count restarts from zero and the frame time is added after the test, so one long frame
  // leads to a single UpdateOffer call, not several to catch up.
  if (updateCount >= updateTime) {
    UpdateOffer();
    updateCount = 0;
  }
  updateCount += engine::Time::deltaTime();
}

std::optional<std::string> StoreOfferWidget::GetRewardKey() const {
  if (!storeOffer) return std::nullopt;
  return storeOffer->rewardKey;
}

// Counts the card once, when the point half its height below its position lies within the view.
// With minY at 0, a card 240 high at y 100 has that point at -20 and is not counted yet. During a
// menu transition nothing is counted, as positions are still moving.
void StoreOfferWidget::CheckOfferImpression(float minY, float maxY) {
  if (didCountImpression || MenuTransition::isTransitioning() || !storeOffer) return;
  const auto* rt = engine::AsRect(transform());
  const float height = rt ? rt->rect().height : 0;
  const float edge = transform().position().y - height / 2;
  if (edge < minY || edge > maxY) return;
  Analytics::EventOffer(analyticsContext, Names(*storeOffer), Analytics::OfferAction::Impression, "");
  didCountImpression = true;
}

void StoreOfferWidget::ClaimOffer() {
  if (storeOffer) storeOffer->purchaseAmount += 1;
}

// The place passed to onPurchaseComplete for the celebration: the buy button, or the card itself
// when it has none.
engine::Vector3 StoreOfferWidget::anchor() const {
  return purchaseButton ? purchaseButton->transform().position() : transform().position();
}

// True means the click has been dealt with and the buyer told to check the connection. A missing
// offer gives false, so callers test for that themselves.
bool StoreOfferWidget::RefusedForServerTime() const {
  if (!storeOffer || !storeOffer->needServerTime || ZarnothUtils::TimeUtil::hasServerTime()) return false;
  if (auto* popup = Popup<GenericErrorPopup>::Open())
    popup->Init(Term("Popup/GenericErrorPopup/NoConnection"), Term("Popup/GenericErrorPopup/CheckConnection"), {});
  return true;
}

void StoreOfferWidget::IAPPurchaseOffer() {
  if (!storeOffer) return;
  auto product = Purchases::GetProduct(storeOffer->productName);
  ZarnothUtils::Decimal dollars = storeOffer->price.csvDollarPrice;
  // The product and the dollar amount change together, so the amount passed to Buy belongs to the
  // product bought. Without a discounted product the regular pair stays.
  if (storeOffer->isSaleActivated && storeOffer->iapDiscountAvailable)
    if (auto discounted = Purchases::GetDiscountProduct(storeOffer->productName)) {
      product = discounted;
      dollars = dollars * ZarnothUtils::Decimal::FromParts(7, 1);
    }
  if (!product || !Purchases::hasInstance() || !Purchases::instance()->isInitialized()) {
    AlertPopup::Show(DialogType::Ok, "Menus/Store/NoInternetTitle", "Menus/Store/NoInternetAndroid", std::nullopt);
    return;
  }
  auto buy = Purchases::Buy(*product, dollars, Analytics::GetSourceString(analyticsContext));
  if (auto* spinner = Popup<GenericActivitySpinnerPopup>::Open()) spinner->Init("Loading Store...", false, buy);
  // The purchase can finish after the card is gone or shows another offer, so the callback keeps
  // the offer that was bought and reaches the card through a handle.
  engine::Handle<engine::Component> self(this);
  auto offer = storeOffer;
  buy.Then([self, offer] {
       Audio::PlaySound("UI_shop_purchase");
       auto item = RealMoneyItems::FromProductId(offer->productName);
       const Reward granted = item ? item->GetReward() : Reward();
       // Recorded before the card is checked, because the purchase stands even if the card was
       // destroyed meanwhile. The celebration and the claim need the card and are skipped in that
       // case.
       if (offer->rewardKey.find("starter_pack") != std::string::npos) {
         PlayerData().storeInfo.data.didPurchaseStarterPack = true;
       }
       auto* w = static_cast<StoreOfferWidget*>(self.Get());
       if (!w) return;
       if (w->onPurchaseComplete) w->onPurchaseComplete(offer, granted, w->anchor());
       w->ClaimOffer();
     })
      .Fail([](const Tessolt::Value& failure) { PurchaseFailureAlert::ShowPopup(failure); });
}

// Needs a non-null offer, which the OnClickBuy methods check. The price is passed in because a
// daily deal computes its own instead of using the offer's. When the wallet cannot cover it,
// nothing is spent or claimed.
void StoreOfferWidget::BuyWithCurrency(const Price& price) {
  const std::optional<Reward> bought = CSVRewardManager::GetReward(storeOffer->rewardKey);
  Wallet& wallet = PlayerData().wallet();
  if (!wallet.CanAfford(price)) {
    Wallet::ShowCantAffordPopup();
    return;
  }
  Audio::PlaySound("UI_shop_purchase");
  const Reward granted = bought.value_or(Reward());
  wallet.BuyReward(&granted, price, storeOffer->rewardKey, Analytics::GetSourceString(analyticsContext), false, true,
                   "");
  wallet.Save();
  wallet.Synchronize();
  auto offer = storeOffer;
  // Claiming can update or reset the offer, so the card is checked again through the handle
  // afterwards, and the callback gets the local copy of the offer.
  engine::Handle<engine::Component> self(this);
  ClaimOffer();
  if (self && onPurchaseComplete) onPurchaseComplete(offer, granted, anchor());
}

// The shared periodic check: expires or locks the offer and then brings the buttons into line. A
// gated, capped card does this less often, with timer and lastCall kept by the caller between
// calls.
void StoreOfferWidget::StandardUpdate(bool gated, bool& capped, float& timer, float& lastCall) {
  if (!storeOffer) {
    ZarnothUtils::Log::CrashlyticsLog("StoreOffer is null", "StoreOfferWidget", ZarnothUtils::LogType::Error);
    return;
  }
  const auto& current = PlayerData().storeInfo.data.currentStoreOffers;
  // Compares keys rather than pointers, so an equal offer held in another object counts as listed.
  // A card whose offer has left the list is not touched any further.
  const bool listed = std::any_of(current.begin(), current.end(), [this](const auto& o) {
    return o && o->rewardKey == storeOffer->rewardKey && o->nameLocKey == storeOffer->nameLocKey;
  });
  if (!listed) return;
  if (gated && capped) {
    // Time since the last look, not a frame step per call (this runs once a second).
    const float now = engine::Time::time();
    // A negative lastCall marks the first look, which counts as one full interval. At one look a
    // second the timer reads 1, then 2, and the second look goes through and restarts it.
    timer += lastCall < 0 ? updateTime : now - lastCall;
    lastCall = now;
    if (timer < 2.0f) return;
    timer = 0;
  }
  const auto remaining = storeOffer->endTime - StoreManager::serverTimeLocal();
  // Expiry is tested before the purchase limit, so an offer that has both run out and sold out is
  // reset rather than locked. Without a duration endTime is not considered.
  if (storeOffer->hasDuration() && remaining.ticks <= 0) {
    ResetOffer();
  } else if (storeOffer->hasReachedPurchaseLimit()) {
    storeOffer->isLocked = true;
    if (purchaseButton) purchaseButton->gameObject().SetActive(false);
  }
  // Comes after the lock is decided, so the card's button changes in the same pass.
  if (cardButton) cardButton->SetInteractable(!storeOffer->isLocked);
  if (purchaseButton) purchaseButton->UpdateButton();
}

void StoreOfferWidget::RequestRefresh() {
  if (storeMenu) storeMenu->RequestStoreUpdate();
}

void StoreOfferWidget::SaleClaim() {
  // The qualified name runs the base count even where a subclass has its own ClaimOffer. From here
  // on the offer must not be null.
  StoreOfferWidget::ClaimOffer();
  // A sale purchase enters the history when it uses up the limit; while purchases remain nothing
  // is recorded. This happens before UpdateOffer, which may reset the offer.
  if (storeOffer->isSaleActivated && storeOffer->hasReachedPurchaseLimit()) {
    ZarnNet::Glimra::UserData::StoreInfo::SalePurchase record;
    record.rewardKey = storeOffer->rewardKey;
    record.storeOfferHash = storeOffer->GetHashCode();
    record.saleName = GameABTests::store().GetSaleIdentifier();
    PlayerData().storeInfo.data.salePurchaseHistory.push_back(record);
  }
  UpdateOffer();
  // Saved last, so one write covers the history entry and whatever UpdateOffer changed.
  SaveStoreInfo();
}

// Opens the preview when the first item of the reward is rider gear or a sled decal; later items
// are not looked at. A sold-out offer has no preview.
void StoreOfferWidget::OpenPreview() {
  if (!storeOffer) return;
  const auto r = CSVRewardManager::GetReward(storeOffer->rewardKey);
  if (!r || r->itemRewards.empty() || storeOffer->hasReachedPurchaseLimit()) return;
  const auto type = StoreManager::GetItemType(r->itemRewards.front().first);
  if (type != StoreManager::ItemType::RiderGear && type != StoreManager::ItemType::SledDecal) return;
  MenuBackground* background = MenuBackground::current();
  if (!background || !background->visualEquipment) {
    engine::Log::Warning("The offer preview needs the menu background's preview equipment");
    return;
  }
  if (DecalPreviewPopup* popup = DecalPreviewPopup::Open())
    popup->Init(*storeOffer, *background->visualEquipment, this);
}

// ---------------------------------------------------------------- variants

namespace {

// Real money is used for an IAP offer and for any other offer with a dollar price above zero. An
// offer of another type with a dollar price of 0 goes to withCurrency, even if its currency price
// is zero too.
void BuyCurrencyOrMoney(StoreOfferWidget& w, const std::function<void(const Price&)>& withCurrency) {
  const StoreOffer& o = *w.storeOffer;
  if (o.offerType != OfferType::IAP && !(o.price.csvDollarPrice > ZarnothUtils::Decimal())) {
    withCurrency(o.price);
  } else {
    w.IAPPurchaseOffer();
  }
}

}  // namespace

void CurrencyStoreOfferWidget::OnClickBuy() {
  // The null test has to come first: RefusedForServerTime answers false for a missing offer, and
  // BuyCurrencyOrMoney dereferences it.
  if (!storeOffer || RefusedForServerTime()) return;
  BuyCurrencyOrMoney(*this, [this](const Price& p) { BuyWithCurrency(p); });
}

void ModChestStoreOfferWidget::OnClickBuy() {
  if (!storeOffer || RefusedForServerTime()) return;
  BuyCurrencyOrMoney(*this, [this](const Price& p) { BuyWithCurrency(p); });
}

void IAPStoreOfferWidget::OnClickBuy() {
  if (!storeOffer || RefusedForServerTime()) return;
  IAPPurchaseOffer();
}

void StarterPackStoreOfferWidget::OnClickBuy() {
  if (!storeOffer || RefusedForServerTime()) return;
  IAPPurchaseOffer();
}

void StarterPackStoreOfferWidget::SetupWidget(const std::shared_ptr<StoreOffer>& offer, StoreMenu* menu,
                                              const std::string& context) {
  // The base goes first because it stores the offer that ShowSticker reads, and because it may
  // show an extra text that is hidden again below.
  StoreOfferWidget::SetupWidget(offer, menu, context);
  if (!offer) return;
  if (offer->extraTextKey.empty()) {
    if (extraText) extraText->gameObject().SetActive(false);
    // With the extra text gone, the layout's padding is changed to suit the remaining content.
    // Other kinds of layout group are left as they are.
    if (auto* group = dynamic_cast<engine::HorizontalOrVerticalLayoutGroup*>(layoutGroup)) {
      group->padding.top = topAdjustment;
      group->padding.bottom = bottomAdjustment;
    }
  }
  if (offer->sticker.empty()) {
    if (stickerPercentOff) stickerPercentOff->SetActive(false);
    if (stickerValue) stickerValue->SetActive(false);
  } else {
    ShowSticker(offer->sticker);
  }
  const std::string& product = offer->productName;
  // The length test keeps size() - 5 from wrapping round on short names. "starter.sale" has 12
  // characters, so the comparison starts at 7 and matches.
  if (saleSticker) saleSticker->SetActive(product.size() >= 5 && product.compare(product.size() - 5, 5, ".sale") == 0);
}

// Reads the sticker as a multiplier or a percentage: "x5" shows 5 on the value sticker, "30%"
// shows 30 on the percent sticker. Text that fits neither form, such as "x5%", hides both.
void StarterPackStoreOfferWidget::ShowSticker(const std::string& sticker) {
  if (sticker.empty() || !storeOffer) {
    if (stickerPercentOff) stickerPercentOff->SetActive(false);
    if (stickerValue) stickerValue->SetActive(false);
    return;
  }
  const std::string& own = storeOffer->sticker;
  const bool xForm = !own.empty() && (own[0] == 'x' || own[0] == 'X');
  if (auto n = xForm ? ReadInt(std::string_view(own).substr(1)) : std::nullopt) {
    if (stickerValue) stickerValue->SetActive(true);
    if (stickerValueLabel) {
      stickerValueLabel->SetText(std::to_string(*n));
      stickerValueLabel->gameObject().SetActive(true);
    }
    if (stickerPercentOff) stickerPercentOff->SetActive(false);
    return;
  }
  const size_t percent = own.find('%');
  const auto p = percent == std::string::npos ? std::nullopt : ReadInt(std::string_view(own).substr(0, percent));
  if (p && stickerPercentOff) {
    stickerPercentOff->SetActive(true);
    // 45 and above is red, exactly 20 is yellow and the rest blue, so 44 and 25 are both blue.
    const char* colour = *p >= 45 ? "Red" : *p == 20 ? "Yellow" : "Blue";
    // Only the three colour panels are switched; the label is a child of the same box and has to
    // stay as it is.
    for (engine::Transform* child : stickerPercentOff->transform().children())
      if (child->gameObject().name == "Red" || child->gameObject().name == "Yellow" ||
          child->gameObject().name == "Blue")
        child->gameObject().SetActive(child->gameObject().name == colour);
    if (stickerPercentOffLabel) {
      stickerPercentOffLabel->SetText(std::to_string(*p));
      stickerPercentOffLabel->gameObject().SetActive(true);
    }
  } else if (stickerPercentOff) {
    stickerPercentOff->SetActive(false);
  }
  if (stickerValue) stickerValue->SetActive(false);
}

// ---------------------------------------------------------------- daily deals

Price DailyDealStoreOfferWidget::CalculatePrice(const StoreOffer& offer) {
  const std::optional<Reward> r = CSVRewardManager::GetReward(offer.rewardKey);
  const Reward* reward = r ? &*r : nullptr;
  const ZarnothUtils::Decimal full = StoreManager::GetHcValueForReward(reward, false);
  const double p = StoreManager::GetPercentageOff(offer, full).ToDouble();
  // A negative percentage means no discount and one above 1 counts as 1, so the factor stays
  // between 0 and 1 and the price cannot go below zero.
  const double factor = p < 0 ? 1.0 : 1.0 - std::min(p, 1.0);
  const int64_t value = StoreManager::GetHcValueForReward(reward, true).Truncate();
  // Rounded to a multiple of 5: a value of 130 at 0.3 off gives 91, which becomes 90.
  const int hard =
      ZarnothUtils::MathUtil::RoundToClosestMultiple(static_cast<float>(factor * static_cast<double>(value)), 5);
  return Price(0, hard);
}

void DailyDealStoreOfferWidget::UpdateOffer() {
  if (!storeOffer) {
    ZarnothUtils::Log::CrashlyticsLog("StoreOffer is null", "StoreOfferWidget", ZarnothUtils::LogType::Error);
    return;
  }
  StoreOffer& o = *storeOffer;
  // Offers with a duration are measured against the server's local time, the others against plain
  // server time.
  const auto reference = o.hasDuration() ? StoreManager::serverTimeLocal() : StoreManager::serverTime();
  const auto remaining = o.endTime - reference;
  bool locked = o.hasReachedPurchaseLimit();
  // When the value that CalculatePrice starts from has dropped to 0, the deal is treated as used
  // up and its count set to the limit. Offers with no soft or hard price are left out, so a free
  // deal is not locked by this.
  if (!locked && o.hasPurchaseLimit() && !(o.price.soft == 0 && o.price.hard == 0)) {
    const auto r = CSVRewardManager::GetReward(o.rewardKey);
    if (StoreManager::GetHcValueForReward(r ? &*r : nullptr, true).Truncate() == 0) {
      locked = true;
      o.purchaseAmount = o.purchaseLimit;
    }
  }
  // An end time of MinValue counts as run out, as does one that has passed.
  if (!(o.endTime != ZarnothUtils::DateTime::MinValue() && remaining.ticks > 0)) ResetOffer();
  // Must follow ResetOffer, which clears isLocked; in the other order a sold-out deal would come
  // out unlocked.
  if (locked) o.isLocked = true;
  if (purchaseButton) purchaseButton->UpdateButton();
}

void DailyDealStoreOfferWidget::ResetOffer() {
  if (!storeOffer) return;
  storeOffer->isLocked = false;
  auto& info = PlayerData().storeInfo.data;
  // Runs backwards so that erasing an entry does not shift those still to be visited. The offer
  // leaves the current list only if its name was among the daily deals.
  for (size_t i = info.currentDailyDealOfferIds.size(); i-- > 0;) {
    if (info.currentDailyDealOfferIds[i] != storeOffer->offerName) continue;
    info.currentDailyDealOfferIds.erase(info.currentDailyDealOfferIds.begin() + static_cast<std::ptrdiff_t>(i));
    auto& current = info.currentStoreOffers;
    current.erase(
        std::remove_if(current.begin(), current.end(), [this](const auto& o) { return o && *o == *storeOffer; }),
        current.end());
  }
  storeOffer->endTime = ZarnothUtils::DateTime::MinValue();
  if (storeMenu) {
    // Both calls just set flags on the menu, so the list is not rebuilt, nor this card destroyed,
    // while its own method is still running.
    storeMenu->RequestStoreUpdate();
    storeMenu->AllowUpdate();
  }
}

void DailyDealStoreOfferWidget::OnClickBuy() {
  if (!storeOffer || RefusedForServerTime()) return;
  if (storeOffer->offerType == OfferType::IAP) {
    IAPPurchaseOffer();
    return;
  }
  // Computed at the moment of the click with the function the button shows its price by, instead
  // of taking the price stored in the offer.
  BuyWithCurrency(CalculatePrice(*storeOffer));
}

// ---------------------------------------------------------------- templates

const StoreOfferTemplateList::StoreOfferTemplate* StoreOfferTemplateList::GetStoreOfferTemplate(
    const StoreOffer* offer) const {
  // No offer or no template name is a quiet null, while a name without a row is logged as an error
  // below. Callers have to handle null in both cases.
  if (!offer || offer->offerTemplate.empty()) return nullptr;
  for (const StoreOfferTemplate& row : templates) {
    if (row.templateName != offer->offerTemplate) continue;
    // A matching row without a factory ends the search, so the caller does not receive a row it
    // could not build a card from.
    if (!row.widgetTemplate) {
      engine::Log::Error("Store offer template '" + row.templateName + "' is missing or null.");
      return nullptr;
    }
    return &row;
  }
  engine::Log::Error("Trying to use an store offer template that we do not have: '" + offer->offerTemplate +
                     "' (in offer '" + (offer->offerName.empty() ? std::string("null") : offer->offerName) + "')");
  return nullptr;
}
