/*
 * Picks up to two front offers from the store and keeps a tile on screen for each until its time
 * runs out. While the folder is enabled, each fixed step asks whether a refresh is due; the answer
 * from StoreManager goes through Fill, which chooses the offers, and UpdateDisplayedOffers, which
 * throws the old tiles away and builds new ones. From then on a tile runs by itself: it steps its
 * own Countdown and hands itself back to the folder through RemoveOffer when it must go. Downloads
 * and store requests finish later, so their callbacks hold handles and check them before touching
 * a tile or the folder.
 */
#include "menus/offers/StoreOfferMainMenuFolder.h"

#include <algorithm>
#include <cstdio>

#include "core/GameObject.h"
#include "core/Object.h"
#include "core/Time.h"
#include "engine/render/ImageFile.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/files/DownloadableAssetManager.h"
#include "foundation/remote/GameABTests.h"
#include "foundation/time/TimeUtil.h"
#include "foundation/util/StringExt.h"
#include "garage/GarageCatalogues.h"
#include "garage/ItemColorManager.h"
#include "menus/offers/StoreOfferMainMenuDisplay.h"
#include "menus/store/StoreMenu.h"
#include "menus/store/StorePictures.h"
#include "menus/topbar/TopBar.h"
#include "progression/economy/CSVRewardManager.h"
#include "progression/economy/StoreManager.h"
#include "ui/framework/DownloadAssets.h"
#include "ui/widgets/WidgetArt.h"
#include "userdata/Analytics.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/sections/StoreInfo.h"

namespace storefolder {

// Hours are not wrapped into days, so a countdown just under the limit reads 47:59:59. For 93784
// seconds the parts are 93784 / 3600 = 26, 93784 / 60 % 60 = 3 and 93784 % 60 = 4, giving
// 26:03:04. A negative rest counts as zero, which keeps minus signs out of the text when the end
// has just passed.
std::string CountdownText(int64_t remainingSeconds) {
  const int64_t s = std::max<int64_t>(remainingSeconds, 0);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%lld:%02lld:%02lld", static_cast<long long>(s / 3600),
                static_cast<long long>(s / 60 % 60), static_cast<long long>(s % 60));
  return std::string("<sprite name=timer><color=#FFD02E>") + buf + "</color>";
}

// Takes the candidates by value, so the caller's list keeps its order. With A, B and C shuffled to
// C, A, B the pile is C, A; a banner X then replaces C and the result is X, A. The banner takes a
// place instead of adding one, so the pile never grows past two. Without candidates the banner
// stands alone.
std::vector<std::string> Pile(std::vector<std::string> candidates, const std::optional<std::string>& banner,
                              std::mt19937& rng) {
  std::shuffle(candidates.begin(), candidates.end(), rng);
  if (candidates.size() > 2) candidates.resize(2);
  if (banner) {
    if (!candidates.empty()) candidates.erase(candidates.begin());
    candidates.insert(candidates.begin(), *banner);
  }
  return candidates;
}

// Decides once whether this offer counts down at all; Step never turns shouldUpdate back on. An
// offer with 172800 seconds or more left gets no countdown, even if its tile stays up until less
// remains. The timer is left alone, so on a fresh Countdown it is zero and the first Step
// refreshes the text at once.
void Countdown::Start(int64_t endTime, bool hasDuration, bool dailyDeal, int64_t serverLocalNow) {
  endOffer = endTime;
  const int64_t left = endTime - serverLocalNow;
  shouldUpdate = hasDuration && !dailyDeal && left > 0 && left < kCountdownLimitSeconds;
  visible = shouldUpdate;
  if (visible) text = CountdownText(left);
}

void Countdown::Step(float dt, bool hasServerTime, bool updatable, int64_t serverLocalNow) {
  if (!shouldUpdate) return;
  timer -= dt;
  if (timer > 0) return;
  // The timer restarts at a full second and drops the overshoot. This does not make the display
  // drift, because the text is worked out from the clock and not from the summed frame times.
  timer = 1.0f;
  if (!hasServerTime || !updatable) {
    // Only the display is switched off here. shouldUpdate stays set, so the check repeats a second
    // later and the countdown returns once a server time is there again.
    visible = false;
    return;
  }
  visible = true;
  text = CountdownText(endOffer - serverLocalNow);
  // The comparison is strict: a check exactly at the end still shows 0:00:00, and the tile expires
  // at the first check after it. Clearing shouldUpdate makes expiry final for this countdown.
  if (endOffer < serverLocalNow) {
    expired = true;
    shouldUpdate = false;
  }
}

}  // namespace storefolder

// ---- the folder on screen

namespace {

constexpr int64_t kTicksPerSecond = ZarnothUtils::TimeSpan::TicksPerSecond;

bool Front(OfferSpecialBehaviour b) {
  return b == OfferSpecialBehaviour::StoreFront || b == OfferSpecialBehaviour::Both ||
         b == OfferSpecialBehaviour::BothRepeated;
}

// Strips blanks and line breaks from both ends. The test for npos must come first, since substr
// throws when it starts past the end of the text. For two blanks, "red" and a blank, first is 2
// and the last kept position is 4, so 4 - 2 + 1 = 3 characters remain.
std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Whole seconds, the unit Countdown works in; the fraction is cut off. The end time and the
// current time both pass through here, so their difference is in the same unit.
int64_t Seconds(const ZarnothUtils::DateTime& t) { return t.Ticks() / kTicksPerSecond; }

bool DailyDeal(const StoreOffer& offer) {
  return StoreManager::CompareStringToSection(offer.section, StoreManager::StoreSection::DailyDeal);
}

// A banner runs through either of two switches, its event or its sale, both looked up by eventName
// at the server's time. A switch that is off on the offer is not enough by itself to stop the
// other one, and a banner with both off never runs.
bool RunningBanner(const StoreOffer& offer) {
  if (offer.offerType != OfferType::Banner) return false;
  const ZarnothUtils::DateTime now = StoreManager::serverTime();
  if (offer.isTimerEventActivated && GameABTests::currentEvent().IsEventActive(offer.eventName, now)) return true;
  GameABTests::SaleOffer sale{offer.isSaleActivated, offer.eventName};
  return offer.isSaleActivated && GameABTests::store().IsOfferInSale(&sale, now);
}

}  // namespace

// ---- a tile

std::vector<engine::Color> StoreOfferMainMenuFile::GetColorsFromOffer(const StoreOffer& storeOffer) {
  std::vector<engine::Color> colors;
  const std::optional<Reward> reward = CSVRewardManager::GetReward(storeOffer.rewardKey);
  if (!reward) return colors;
  for (const auto& [key, count] : reward->itemRewards) {
    // One item that is not a colour discards the colours gathered so far, and the empty result
    // sends the tile to the picture layout. A colour key without a catalogue entry is merely
    // skipped, so the result can be shorter than the reward.
    if (StoreManager::GetItemType(key) != GarageItemType::Color) return {};
    if (const ItemColor* color = ItemColors().GetItemColor(Trimmed(key))) colors.push_back(color->color);
  }
  return colors;
}

// The owner must already list this tile in displayedOffers, because a locked freebie removes
// itself from inside this call and RemoveOffer ignores tiles it does not know. A null offer leaves
// the tile with its title node on and nothing else filled, and Update and OnClickOffer then do
// nothing.
void StoreOfferMainMenuFile::Initialize(const std::shared_ptr<StoreOffer>& storeOffer,
                                        StoreOfferMainMenuFolder* owner) {
  if (titleObject) titleObject->SetActive(true);
  folder = owner;
  offer = storeOffer;
  if (!offer) return;
  Analytics::EventOffer("main_menu",
                        Analytics::StoreOfferNames{offer->rewardKey, offer->productName, offer->nameLocKey},
                        Analytics::OfferAction::Impression, "");
  // The end time is measured against the server-local clock, the same one Update passes to Step.
  // Mixing in another clock would make the text jump at the first step.
  countdown.Start(Seconds(offer->endTime), offer->hasDuration(), DailyDeal(*offer),
                  Seconds(StoreManager::serverTimeLocal()));
  ShowCountdown();
  if (title) title->SetText(StoreManager::GetStoreTitle(*offer));
  const std::vector<engine::Color> colors = GetColorsFromOffer(*offer);
  if (!colors.empty()) {
    SetColorOfferObject(colors);
    return;
  }
  if (offer->offerType == OfferType::Freebie && offer->isLocked && folder) {
    folder->RemoveOffer(this);
    return;
  }
  SetImageOfferObject();
}

void StoreOfferMainMenuFile::ShowCountdown() {
  if (expirationObject) expirationObject->SetActive(countdown.visible);
  // The text is written only while the countdown shows, so the label keeps its last value when
  // hidden.
  if (expirationText && countdown.visible) expirationText->SetText(countdown.text);
}

void StoreOfferMainMenuFile::SetColorOfferObject(const std::vector<engine::Color>& colors) {
  if (colorOfferObject) colorOfferObject->SetActive(true);
  if (imageOfferObject) imageOfferObject->SetActive(false);
  if (colors.empty()) return;
  if (canImageSpray) canImageSpray->color = colors.front();
  if (backgroundImageToColor) backgroundImageToColor->color = colors.front();
  // Swatches without a colour of their own are made fully transparent and stay in place. With two
  // colours and four swatches, 0 and 1 are tinted and 2 and 3 vanish; colours beyond the last
  // swatch are not shown, and the can and the ground take the first colour.
  for (size_t i = 0; i < imageColors.size(); ++i)
    if (imageColors[i]) imageColors[i]->color = i < colors.size() ? colors[i] : engine::Color{0, 0, 0, 0};
}

void StoreOfferMainMenuFile::SetImageOfferObject() {
  if (colorOfferObject) colorOfferObject->SetActive(false);
  if (imageOfferObject) imageOfferObject->SetActive(true);
  // The picture made for the main menu comes first and the store's background layer is the
  // fallback. With both empty nothing is loaded, and the picture node stays inactive as Make left
  // it.
  const std::string picture = !offer->mainMenuImage.empty() ? offer->mainMenuImage : offer->backgroundOverrideLayer1;
  if (!picture.empty() && imageOffer) {
    const std::string key = "Store/" + picture;
    // The load can finish after the tile was destroyed, so the callback keeps a handle to the
    // image and its own copy of the key instead of reaching through the tile. The node is
    // activated only once it has a texture, which avoids an empty rectangle during the load or
    // after a failed one.
    engine::Handle<engine::Component> target(imageOffer);
    DownloadableAssetManager::LoadAsset(engine::Handle<engine::Component>(this), key, "", true)
        .Then([target, key](const DownloadableAssetPtr& asset) {
          // Not among the downloaded bundles: the store's pictures drawn into the content.
          auto texture = engine::LoadImageFile(asset ? asset->path : storepictures::DrawnPicturePath(key));
          if (!texture || !target) return;
          auto* image = static_cast<engine::RawImage*>(target.Get());
          image->texture = *texture;
          image->gameObject().SetActive(true);
        })
        .Fail([](const Tessolt::Value&) {});
  }
  if (currenciesNode) currenciesNode->SetActive(false);
  const std::optional<Reward> reward = CSVRewardManager::GetReward(offer->rewardKey);
  if (offer->mainMenuShowCurrencies) {
    if (currenciesNode) currenciesNode->SetActive(true);
    if (extraTextLabel) extraTextLabel->gameObject().SetActive(false);
    // A missing reward counts as zero of both currencies, and a label whose amount is zero is
    // hidden. A reward of 50 hard and 0 soft thus shows the hard label alone.
    const int32_t hard = reward ? reward->hard : 0, soft = reward ? reward->soft : 0;
    if (hardCurrencyLabel) {
      hardCurrencyLabel->SetText("<sprite name=currency hard> " + std::to_string(hard));
      hardCurrencyLabel->gameObject().SetActive(hard != 0);
    }
    if (softCurrencyLabel) {
      softCurrencyLabel->SetText("<sprite name=currency soft> " + std::to_string(soft));
      softCurrencyLabel->gameObject().SetActive(soft != 0);
    }
  }
  if (!extraTextLabel) return;
  // Runs after the currencies on purpose: both sit in the same spot of the tile, and an extra text
  // switches the currency node off again. Without a reward to fill in, the raw text is shown as it
  // is.
  if (!offer->extraTextRaw.empty()) {
    extraTextLabel->gameObject().SetActive(true);
    if (currenciesNode) currenciesNode->SetActive(false);
    extraTextLabel->SetText(reward ? StoreManager::LocalizeReward(offer->extraTextRaw, *reward) : offer->extraTextRaw);
  } else {
    extraTextLabel->gameObject().SetActive(false);
  }
}

void StoreOfferMainMenuFile::Update() {
  if (!offer || !countdown.shouldUpdate) return;
  // A banner or a freebie may have had its countdown started by Initialize; passing false here
  // hides it at the first step and also keeps it from expiring, since Step returns before it
  // compares the times.
  const bool updatable =
      offer->hasDuration() && offer->offerType != OfferType::Banner && offer->offerType != OfferType::Freebie;
  countdown.Step(engine::Time::deltaTime(), ZarnothUtils::TimeUtil::hasOfflineServerTime(), updatable,
                 Seconds(StoreManager::serverTimeLocal()));
  ShowCountdown();
  // Must stay the last statement, because RemoveOffer destroys this tile's object.
  if (countdown.expired && folder) folder->RemoveOffer(this);
}

// Goes through three waits in turn: the main bundles, the opened store's Init, and then the scroll
// to the offer. The menu can change during each of them, so the tile and the store are held by
// handles and checked again. The offer is copied as a shared pointer before Init, so the scroll
// still has its goal if the tile is gone by then.
void StoreOfferMainMenuFile::OnClickOffer() {
  if (!TopBar::storeMenu() || !offer) return;
  engine::Handle<StoreOfferMainMenuFile> self(this);
  DownloadAssets::EnsureDownloadCompleted(engine::Handle<engine::Component>(this), AssetBundleGroup::main, true)
      .Then([self] {
        if (!self || !self->offer) return;
        StoreMenu* store = StoreMenu::Open();
        if (!store) return;
        engine::Handle<StoreMenu> opened(store);
        const std::shared_ptr<StoreOffer> offer = self->offer;
        store->Init().Then([opened, offer] {
          if (opened) opened->ScrollToOffer(offer);
        });
      })
      .Fail([](const Tessolt::Value&) {});
}

std::string StoreOfferMainMenuFile::StatusLine() const {
  if (!offer) return "-";
  return offer->offerName +
         (countdown.visible ? " " + ZarnothUtils::StringUtil::StripRichTextTags(countdown.text) : std::string());
}

StoreOfferMainMenuFile* StoreOfferMainMenuFile::Make(engine::Transform& parent, const std::string& name,
                                                     engine::Vector2 size) {
  engine::RectTransform* rt = widgets::Box(parent, {.name = name, .size = size});
  auto* element = rt->gameObject().AddComponent<engine::LayoutElement>();
  element->preferredWidth = size.x;
  element->preferredHeight = size.y;
  widgets::Panel(*rt, {.sprite = "popup_panel", .color = {0.12f, 0.24f, 0.42f, 0.95f}, .raycastTarget = true});
  auto* tile = rt->gameObject().AddComponent<StoreOfferMainMenuFile>();
  auto* button = rt->gameObject().AddComponent<engine::Button>();
  // Capturing the bare pointer works because the button and the tile are components of the same
  // object and go together.
  button->onClick.AddListener([tile] { tile->OnClickOffer(); });
  const float inner = size.x - 24;
  engine::RectTransform* titleBox =
      widgets::Box(*rt, {.name = "Title", .anchor = {0.5f, 1}, .position = {0, -30}, .size = {inner, 52}});
  tile->titleObject = &titleBox->gameObject();
  tile->title = widgets::Label(*titleBox, {.fontSize = 20, .bold = true});
  // The picture layout: the offer's picture, its currencies or its extra text under it.
  engine::RectTransform* picture =
      widgets::Box(*rt, {.name = "ImageOffer", .stretch = widgets::Insets{12, 80, 12, 58}});
  tile->imageOfferObject = &picture->gameObject();
  engine::RectTransform* raw = widgets::Box(*picture, {.name = "Picture", .stretch = widgets::Insets{}});
  tile->imageOffer = raw->gameObject().AddComponent<engine::RawImage>();
  // The picture lets clicks pass to the panel behind it, which is the raycast target for the
  // tile's button.
  tile->imageOffer->raycastTarget = false;
  raw->gameObject().SetActive(false);
  // The currency row and the extra text below share one position and size, so at most one of them
  // may be active. Each label takes half the row: with inner = 200 they are 100 wide, centred 50
  // from the left and 50 from the right edge.
  engine::RectTransform* currencies =
      widgets::Box(*rt, {.name = "Currencies", .anchor = {0.5f, 0}, .position = {0, 58}, .size = {inner, 32}});
  tile->currenciesNode = &currencies->gameObject();
  tile->hardCurrencyLabel = widgets::Label(
      *widgets::Box(*currencies,
                    {.name = "Hard", .anchor = {0, 0.5f}, .position = {inner / 4, 0}, .size = {inner / 2, 32}}),
      {.fontSize = 22, .bold = true});
  tile->softCurrencyLabel = widgets::Label(
      *widgets::Box(*currencies,
                    {.name = "Soft", .anchor = {1, 0.5f}, .position = {-inner / 4, 0}, .size = {inner / 2, 32}}),
      {.fontSize = 22, .bold = true});
  currencies->gameObject().SetActive(false);
  tile->extraTextLabel = widgets::Label(
      *widgets::Box(*rt, {.name = "ExtraText", .anchor = {0.5f, 0}, .position = {0, 58}, .size = {inner, 32}}),
      {.fontSize = 20});
  tile->extraTextLabel->gameObject().SetActive(false);
  // The colour layout: a spray can over a tinted ground, and up to four swatches.
  engine::RectTransform* colors = widgets::Box(*rt, {.name = "ColorOffer", .stretch = widgets::Insets{12, 44, 12, 58}});
  tile->colorOfferObject = &colors->gameObject();
  tile->backgroundImageToColor =
      widgets::Panel(*widgets::Box(*colors, {.name = "ColorBackground", .stretch = widgets::Insets{}}),
                     {.sprite = nullptr, .plain = true});
  tile->canImageSpray = widgets::Panel(
      *widgets::Box(*colors, {.name = "Spray", .anchor = {0.5f, 1}, .position = {0, -40}, .size = {50, 70}}),
      {.sprite = "popup_panel"});
  for (int i = 0; i < 4; ++i) {
    // Centres the four swatches on the tile: x runs through -66, -22, 22 and 66, and a width of 36
    // at a step of 44 leaves gaps of 8.
    const float x = (static_cast<float>(i) - 1.5f) * 44;
    tile->imageColors.push_back(widgets::Panel(
        *widgets::Box(
            *colors, {.name = "Color" + std::to_string(i), .anchor = {0.5f, 0}, .position = {x, 24}, .size = {36, 36}}),
        {.sprite = nullptr, .plain = true}));
  }
  colors->gameObject().SetActive(false);
  engine::RectTransform* expiration =
      widgets::Box(*rt, {.name = "Expiration", .anchor = {0.5f, 0}, .position = {0, 22}, .size = {inner, 34}});
  tile->expirationObject = &expiration->gameObject();
  tile->expirationText = widgets::Label(*expiration, {.fontSize = 22, .bold = true});
  expiration->gameObject().SetActive(false);
  return tile;
}

// ---- the folder

bool StoreOfferMainMenuFolder::isBlocked() {
  return StoreOfferMainMenuDisplay::isBlocked() || !DownloadableAssetManager::hasDownloadedMainAssets();
}

void StoreOfferMainMenuFolder::Awake() {
  if (debugNode) debugNode->SetActive(showDebugNode);
  if (notification) notification->SetActive(false);
  initialized = false;
}

// Called on every fixed step, so the cheap checks come first and initialized lets one request
// through. Enabling the folder or editing the override text clears the flag and causes the next
// one. While blocked nothing is compared or recorded, so an edit made in that time is noticed
// afterwards.
void StoreOfferMainMenuFolder::UpdateStoreOffers() {
  if (isBlocked()) return;
  const std::string override = debugText ? debugText->text() : std::string();
  if (override != lastDebugText) {
    lastDebugText = override;
    initialized = false;
  }
  if (initialized) return;
  // Set before the request and not in its callback; otherwise every fixed step until the answer
  // would start another one.
  initialized = true;
  engine::Handle<StoreOfferMainMenuFolder> self(this);
  StoreManager::UpdateStoreOffers(engine::Handle<engine::Component>(this))
      .Then([self] {
        if (self) self->Fill();
      })
      .Fail([](const Tessolt::Value&) {});
}

// Pile works on names alone, so byName keeps the offers beside them for the way back. Banners are
// left out of the candidates and searched among all store offers, where the first running one
// wins.
void StoreOfferMainMenuFolder::Fill() {
  const auto& info = PlayerData().storeInfo.data;
  std::vector<std::string> candidates;
  std::vector<std::shared_ptr<StoreOffer>> byName;
  for (const auto& o : info.currentStoreOffers)
    if (o && Front(o->specialBehaviour) && o->offerType != OfferType::Banner && StoreManager::IsAvailable(*o)) {
      candidates.push_back(o->offerName);
      byName.push_back(o);
    }
  std::optional<std::string> banner;
  std::shared_ptr<StoreOffer> bannerOffer;
  for (const auto& o : StoreManager::GetAllStoreOffers())
    if (o && RunningBanner(*o)) {
      banner = o->offerName;
      bannerOffer = o;
      break;
    }
  offers.clear();
  for (const std::string& name : storefolder::Pile(candidates, banner, rng)) {
    // Pile puts the banner first, so only the first place may resolve to bannerOffer. A candidate
    // that happens to share its name is still looked up in byName.
    if (bannerOffer && name == *banner && offers.empty()) {
      offers.push_back(bannerOffer);
      continue;
    }
    for (const auto& o : byName)
      if (o->offerName == name) {
        offers.push_back(o);
        break;
      }
  }
  if (!lastDebugText.empty()) {
    // The override makes room for itself, as UpdateDisplayedOffers builds only kTiles tiles. A
    // pile of X, A with the override's offer D becomes A, D; without this step D would be third
    // and never appear.
    if (!offers.empty()) offers.erase(offers.begin());
    for (const auto& o : StoreManager::GetAllStoreOffers())
      if (o && o->rewardKey == lastDebugText) {
        offers.push_back(o);
        break;
      }
  }
  const bool freebie = std::any_of(info.currentStoreOffers.begin(), info.currentStoreOffers.end(), [](const auto& o) {
    return o && o->offerType == OfferType::Freebie && !o->isLocked;
  });
  if (notification)
    notification->SetActive(freebie || info.hasUnseenDailyOffersInStore || info.hasUnseenSpecialOffersInStore ||
                            info.hasUnseenLimitedOffersInStore || info.hasUnseenLimitedSaleOffersInStore);
  UpdateDisplayedOffers();
}

void StoreOfferMainMenuFolder::UpdateDisplayedOffers() {
  for (StoreOfferMainMenuFile* tile : displayedOffers)
    if (tile) engine::Destroy(&tile->gameObject());
  displayedOffers.clear();
  if (!content) return;
  for (size_t i = 0; i < offers.size() && i < kTiles; ++i) {
    StoreOfferMainMenuFile* tile = StoreOfferMainMenuFile::Make(*content, "Tile" + std::to_string(i), tileSize);
    // Listed before Initialize, which may call RemoveOffer on this very tile. The loop counts over
    // offers and not over displayedOffers, so such a removal does not upset it.
    displayedOffers.push_back(tile);
    tile->Initialize(offers[i], this);
  }
}

// Taking the tile off the list before destroying it leaves no dangling pointer for StatusLine or
// the next rebuild. A tile that is not listed is ignored, so a second call for the same one does
// nothing. The offers list keeps its entry, and the freed place stays empty until the next Fill.
void StoreOfferMainMenuFolder::RemoveOffer(StoreOfferMainMenuFile* tile) {
  const auto at = std::find(displayedOffers.begin(), displayedOffers.end(), tile);
  if (at == displayedOffers.end()) return;
  displayedOffers.erase(at);
  engine::Destroy(&tile->gameObject());
}

std::string StoreOfferMainMenuFolder::StatusLine() const {
  std::string line = "folder tiles " + std::to_string(displayedOffers.size());
  for (size_t i = 0; i < displayedOffers.size(); ++i)
    line += (i ? " | " : " ") + (displayedOffers[i] ? displayedOffers[i]->StatusLine() : std::string("-"));
  return line + " notification " + (notification && notification->activeSelf() ? "shown" : "hidden");
}

StoreOfferMainMenuFolder* StoreOfferMainMenuFolder::Make(engine::Transform& parent, engine::Vector2 position,
                                                         engine::Vector2 size) {
  engine::RectTransform* rt = widgets::Box(parent, {.name = "StoreOfferFolder", .position = position, .size = size});
  engine::RectTransform* pile = widgets::Box(*rt, {.name = "Content", .stretch = widgets::Insets{}});
  auto* row = pile->gameObject().AddComponent<engine::HorizontalLayoutGroup>();
  row->spacing = 16;
  row->childAlignment = engine::TextAnchor::MiddleCenter;
  row->childControlWidth = row->childControlHeight = false;
  row->childForceExpandWidth = row->childForceExpandHeight = false;
  engine::RectTransform* dot =
      widgets::Box(*rt, {.name = "FolderDot", .anchor = {1, 1}, .position = {-16, -16}, .size = {36, 36}});
  widgets::Panel(*dot,
                 {.sprite = "dot", .color = {1, 0.25f, 0.2f, 1}, .fallbackColor = engine::Color{1, 0.25f, 0.2f, 1}});
  // The developer's override: a reward key whose offer joins the pile last.
  engine::RectTransform* debug =
      widgets::Box(*rt, {.name = "FolderDebug", .anchor = {0.5f, 1}, .position = {0, 30}, .size = {size.x, 50}});
  widgets::Panel(*debug, {.sprite = nullptr, .color = {0.2f, 0.45f, 0.8f, 1}, .raycastTarget = true, .plain = true});
  auto* field = debug->gameObject().AddComponent<engine::InputField>();
  engine::RectTransform* fieldText = widgets::Box(*debug, {.name = "Text", .stretch = widgets::Insets{10, 0, 10, 0}});
  field->textComponent = widgets::Label(*fieldText, {.fontSize = 28});
  // Made inactive first so that its Awake sees the nodes it hides.
  rt->gameObject().SetActive(false);
  auto* folder = rt->gameObject().AddComponent<StoreOfferMainMenuFolder>();
  folder->content = pile;
  // The 16 is the row's spacing: a folder 416 wide gives two tiles of 200 with the gap between
  // them. Change both numbers together.
  folder->tileSize = {(size.x - 16) / 2, size.y - 20};
  folder->notification = &dot->gameObject();
  folder->debugNode = &debug->gameObject();
  folder->debugText = field;
  rt->gameObject().SetActive(true);
  return folder;
}
