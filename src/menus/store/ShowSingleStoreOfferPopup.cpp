/*
 * Puts a single store offer on screen as one card and reports its closing through a promise. Init
 * makes the card, keeps the content hidden until the card's own promise resolves, and hooks the
 * card's purchase callback to OnBuyStoreOfferComplete. That method picks a Route, opens the
 * matching confirmation or celebrates in place, and on most routes starts a countdown that Update
 * runs down into OnClickBack. OnDestroy resolves the promise Init returned, so the caller hears of
 * the closing whichever path led there.
 */
#include "menus/store/ShowSingleStoreOfferPopup.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "core/Log.h"
#include "core/Time.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "foundation/promise/PromiseFactory.h"
#include "foundation/util/Log.h"
#include "menus/store/PurchaseButton.h"
#include "menus/store/ShowStorePurchasePopup.h"
#include "menus/store/StoreOfferWidget.h"
#include "menus/store/StorePopups.h"
#include "menus/store/StorePurchaseConfirmation.h"
#include "menus/store/StoreRewardEquip.h"
#include "ui/framework/PopupLayout.h"
#include "ui/framework/UIResources.h"
#include "ui/widgets/CurrencyParticlesToTopBar.h"
#include "userdata/Analytics.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"

namespace {

namespace L = PopupLayout;

engine::Handle<engine::GameObject> Build() {
  auto built = L::Animated<ShowSingleStoreOfferPopup>("ShowSingleStoreOfferPopup", {900, 760});
  ShowSingleStoreOfferPopup* popup = built.popup;
  engine::RectTransform* panel = built.panel;
  // The card root, the celebration and the close button are all children of this panel, so
  // switching content off hides them together.
  popup->content = &panel->gameObject();
  popup->templateList = &StoreOfferTemplateList::Shipped();
  popup->storeOfferRoot = widgets::Box(*panel, {.name = "StoreOfferRoot", .size = {820, 680}});
  popup->offerWidgetSize = {1.4f, 1.4f};
  popup->buyCelebrationParticlesPosition = &engine::CreateUIObject("BuyCelebration", panel)->transform();
  popup->buyCelebrationParticles = {MakeCelebrationBurst(*popup->buyCelebrationParticlesPosition)};
  ShowSingleStoreOfferPopup* p = popup;
  engine::Button* close =
      L::Button(*panel, {.name = "CloseButton", .anchor = {1, 1}, .position = {-50, -50}, .size = {90, 90}}, "X");
  close->onClick.AddListener([p] { p->OnClickBack(); });
  popup->closeButton = &close->gameObject();
  return built.root;
}

std::string Lower(std::string s) {
  // The unsigned char parameter matters: std::tolower is undefined for negative values other than
  // EOF, which a plain char can hold for non-ASCII bytes.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// Searches from the start again after each erase, so a match formed by joining the two sides goes
// too: "cscsv/v/" becomes "csv/" and then "". The part must not be empty, because find would then
// succeed forever.
void EraseAll(std::string& s, const std::string& part) {
  for (size_t at = s.find(part); at != std::string::npos; at = s.find(part)) s.erase(at, part.size());
}

}  // namespace

void ShowSingleStoreOfferPopup::RegisterTemplate() { UIResources::RegisterPopup<ShowSingleStoreOfferPopup>(&Build); }

// Lower-casing comes first because the erased parts are written in lower case. With context
// "popup", the key "CSV/StoreOffers/Daily_Deal_Name_Loc_Key" is cut to "daily_deal" and gives
// "popup_daily_deal". An empty key leaves the context as it is, without a trailing underscore.
std::string ShowSingleStoreOfferPopup::ExtendContext(const std::string& context, const std::string& nameLocKey) {
  if (nameLocKey.empty()) return context;
  std::string key = Lower(nameLocKey);
  EraseAll(key, "csv/");
  // The catalogue writes its terms under this prefix where the tables' keys carried "csv/".
  EraseAll(key, "storeoffers/");
  EraseAll(key, "_name_loc_key");
  return context + "_" + key;
}

ShowSingleStoreOfferPopup::Route ShowSingleStoreOfferPopup::RouteOf(const std::string& rewardKey,
                                                                    const Reward& reward) {
  // A case-sensitive substring test, so the first match below decides when a key holds several
  // parts: "gacha_battle_pass_premium" goes to PurchaseResult. The reward itself is looked at only
  // when no part matches.
  auto has = [&rewardKey](const char* part) { return rewardKey.find(part) != std::string::npos; };
  if (has("gacha")) return Route::PurchaseResult;
  if (has("forever_ads_removal")) return Route::RemoveAds;
  if (has("battle_pass_premium")) return Route::SeasonPass;
  if (has("battle_pass_experience_boost")) return Route::SeasonXpBoost;
  if (StoreMenuStatics::IsOnlyColorsOffer(reward)) return Route::ColorConfirmation;
  return Route::OfferConfirmation;
}

Tessolt::Promise<> ShowSingleStoreOfferPopup::Init(const std::string& screen, const std::string& context,
                                                   const OfferPtr& offer) {
  ZarnothUtils::Log::CrashlyticsLog("begin", kLogSource, ZarnothUtils::LogType::Log);
  // Created before anything can call Close, since OnDestroy resolves the promise only if the
  // deferred exists. The resulting promise is kept in a local, so the early returns read no member
  // after Close.
  deferred_.emplace();
  Tessolt::Promise<> closed = deferred_->Promise().Then(
      [] { ZarnothUtils::Log::CrashlyticsLog("close", kLogSource, ZarnothUtils::LogType::Log); });
  if (!offer) {
    engine::Log::Error("ShowSingleStoreOfferPopup: no offer to show");
    Close();
    return closed;
  }
  Analytics::EventTrigger(screen, offer->rewardKey);
  analyticsContext = ExtendContext(context, offer->nameLocKey);
  if (closeButton) closeButton->SetActive(true);
  const StoreOfferTemplateList::StoreOfferTemplate* row =
      templateList ? templateList->GetStoreOfferTemplate(offer.get()) : nullptr;
  StoreOfferWidget* card = row && storeOfferRoot ? row->widgetTemplate(*storeOfferRoot) : nullptr;
  if (!card) {
    // Nothing could be shown: an empty popup would only stand in the way.
    engine::Log::Error("ShowSingleStoreOfferPopup: no card for the offer \"" + offer->offerName + "\" (template \"" +
                       offer->offerTemplate + "\"), closing");
    Close();
    return closed;
  }
  widget = card;
  card->gameObject().name = offer->offerName;
  card->gameObject().SetActive(true);
  engine::Handle<ShowSingleStoreOfferPopup> self(this);
  // This local promise shadows the member flag of the same name; the flag is set through p->ready
  // once the promise resolves.
  Tessolt::Promise<> ready =
      card->InitializePromise(engine::Handle<engine::Component>(this), offer, nullptr, analyticsContext);
  card->onPurchaseComplete = [self](const OfferPtr& o, const Reward& r, engine::Vector3 at) {
    if (ShowSingleStoreOfferPopup* p = self.Get()) p->OnBuyStoreOfferComplete(o, r, at);
  };
  // Hides the button again for these two templates after it was switched on above.
  // OnClickBackButton still leads to OnClickBack, so the back action keeps working for them.
  if ((offer->offerTemplate == "2.5" || offer->offerTemplate == "2.9") && closeButton) closeButton->SetActive(false);
  if (auto* rect = engine::AsRect(card->transform())) {
    rect->SetPivot({0.5f, 0.5f});
    rect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rect->SetAnchoredPosition({0, 0});
  }
  card->transform().SetLocalScale({offerWidgetSize.x, offerWidgetSize.y, 1});
  gameObject().SetActive(true);
  // The popup object is active while its content is not, so the player sees no half-filled card
  // while the promise is pending.
  if (content) content->SetActive(false);
  ready
      .Then([self] {
        ShowSingleStoreOfferPopup* p = self.Get();
        if (!p) return;
        p->ready = true;
        if (p->content) p->content->SetActive(true);
      })
      .Fail([self](const Tessolt::Value&) {
        // Close is called directly because OnClickBack would refuse: without ready the timer stays
        // at 0, below MinimumShowSeconds.
        if (ShowSingleStoreOfferPopup* p = self.Get()) p->Close();
      });
  Analytics::EventOffer(analyticsContext, StorePopups::OfferNames(*offer), Analytics::OfferAction::Impression, "");
  return closed;
}

void ShowSingleStoreOfferPopup::OnClickBack() {
  // isClosing makes a second press, or the countdown ending after a press, do nothing, so the time
  // is saved and Close is called once on this path.
  if (timer < MinimumShowSeconds || isClosing) return;
  UserDataManager& data = PlayerData();
  // Recorded only when the popup is left this way; the closes for a missing offer, a missing card
  // or a failed card do not touch it.
  data.playerProgression.data.lastShownPopup = ZarnothUtils::DateTime::UtcNow();
  data.playerProgression.Save();
  isClosing = true;
  Close();
}

void ShowSingleStoreOfferPopup::CloseAfterTime() { closeIn_ = kCloseAfterSeconds; }

void ShowSingleStoreOfferPopup::Celebrate(const Reward& reward, engine::Vector3 at) {
  if (buyCelebrationParticlesPosition) buyCelebrationParticlesPosition->SetPosition(at);
  for (engine::ParticleSystem* particles : buyCelebrationParticles)
    if (particles) particles->Play();
  ++celebrations;
  // Only soft and hard currency are copied, so other contents of the reward are not passed to the
  // flight to the top bar.
  Reward flown;
  flown.soft = reward.soft;
  flown.hard = reward.hard;
  CurrencyParticlesToTopBar::PlayRewardToTopBar(buyCelebrationParticlesPosition, &flown);
}

void ShowSingleStoreOfferPopup::OnBuyStoreOfferComplete(const OfferPtr& offer, const Reward& reward,
                                                        engine::Vector3 at) {
  // A null offer gives an empty key, so the reward alone decides between the colour and the
  // general route.
  const Route route = RouteOf(offer ? offer->rewardKey : std::string(), reward);
  if (route == Route::ColorConfirmation) {
    OpenConfirmation(route, offer, reward);
    return;
  }
  // The general confirmation is not certain to suit the offer, so a promise is asked first:
  // success opens it, failure celebrates here. The other routes need no such question.
  if (route == Route::OfferConfirmation && offer) {
    engine::Handle<ShowSingleStoreOfferPopup> self(this);
    // A copy of the shared pointer keeps the offer alive until the promise settles, as the
    // reference parameter may be gone by then.
    const OfferPtr bought = offer;
    StoreMenuStatics::IsOfferThatCanUseGeneralPurchaseConfirmationPopup(*offer)
        .Then([self, bought, reward] {
          if (ShowSingleStoreOfferPopup* p = self.Get()) p->OpenConfirmation(Route::OfferConfirmation, bought, reward);
        })
        .Fail([self, reward, at](const Tessolt::Value&) {
          // No picture of its own: celebrated in place.
          if (ShowSingleStoreOfferPopup* p = self.Get()) p->Celebrate(reward, at);
          // Outside the null check on purpose of effect: the reward is equipped even if the popup
          // has been destroyed by the time the promise fails.
          StoreMenuStatics::EquipReward(reward, true);
        });
  } else {
    OpenConfirmation(route, offer, reward);
  }
  // Starts at once, without waiting for the promise above. The colour route has already returned,
  // so no countdown runs for it.
  CloseAfterTime();
}

void ShowSingleStoreOfferPopup::OpenConfirmation(Route route, const OfferPtr& offer, const Reward& reward) {
  switch (route) {
    case Route::PurchaseResult:
      if (auto* result = Popup<ShowStorePurchasePopup>::Open()) result->Init(offer, reward);
      return;
    case Route::RemoveAds:
      StorePurchaseConfirmationRemoveAds::Open();
      return;
    case Route::SeasonPass:
      StorePurchaseConfirmationSeasonPass::Open();
      return;
    case Route::SeasonXpBoost:
      StorePurchaseConfirmationSeasonXpBoost::Open();
      return;
    case Route::ColorConfirmation:
    case Route::OfferConfirmation:
      // Both general forms dereference the offer, so a purchase reported without one opens nothing
      // here.
      if (!offer) return;
      if (auto* general = StorePurchaseConfirmationGeneral::Open()) {
        if (route == Route::ColorConfirmation)
          general->InitializeColor(reward, *offer);
        else
          general->InitializeOffer(reward, *offer);
      }
      return;
  }
}

void ShowSingleStoreOfferPopup::Update() {
  const float dt = engine::Time::deltaTime();
  // Time counts only once the opening animation has ended and the card is ready, so a slow card
  // does not use up the minimum showing time.
  if (animationComplete && ready) timer += dt;
  if (closeIn_) {
    *closeIn_ -= dt;
    // With frames of 0.4 s the countdown goes 1.0, 0.6, 0.2, -0.2 and closes on the third. A
    // further purchase before that sets it back to the full second.
    if (*closeIn_ <= 0) {
      closeIn_.reset();
      OnClickBack();
    }
  }
}

void ShowSingleStoreOfferPopup::OnDestroy() {
  if (deferred_) {
    // The member is emptied before resolving, so code run by the promise finds no deferred left on
    // this popup to resolve a second time.
    Tessolt::Deferred<> done = *deferred_;
    deferred_.reset();
    done.Resolve();
  }
  Popup<ShowSingleStoreOfferPopup>::OnDestroy();
}

std::string ShowSingleStoreOfferPopup::StatusLine() {
  ShowSingleStoreOfferPopup* shown = nullptr;
  // The loop does not stop at a match, so the last one in the list is reported.
  for (Popup<>* p : popupList())
    if (auto* s = dynamic_cast<ShowSingleStoreOfferPopup*>(p)) shown = s;
  if (!shown) return "single none";
  const StoreOfferWidget* card = shown->widget.Get();
  const std::string name = card && card->storeOffer ? card->storeOffer->offerName : std::string("-");
  const std::string price = card && card->purchaseButton ? StorePopups::Readable(card->purchaseButton->text()) : "-";
  const bool close = shown->closeButton && shown->closeButton->activeSelf();
  return "single " + name + " context " + shown->analyticsContext + " close " + (close ? "shown" : "hidden") +
         " price " + price;
}

void to_json(nlohmann::json& j, const ShowSingleStoreOfferPopup::DailyDealPopupSettings& s) {
  j = nlohmann::json{{"zone", s.zone},
                     {"track", s.track},
                     {"minutesAfterSessionStart", s.minutesAfterSessionStart},
                     {"enabled", s.enabled}};
}

// A missing key takes the default given here, so a partial setting is accepted and stays disabled
// unless it says otherwise. A value that is not an object, or text where a number belongs, makes
// nlohmann throw.
void from_json(const nlohmann::json& j, ShowSingleStoreOfferPopup::DailyDealPopupSettings& s) {
  s = {};
  s.zone = j.value("zone", 0);
  s.track = j.value("track", 0);
  s.minutesAfterSessionStart = j.value("minutesAfterSessionStart", 0);
  s.enabled = j.value("enabled", false);
}
