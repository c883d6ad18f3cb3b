/*
 * Fills one store offer card and keeps its countdown running. Initialize looks up the reward,
 * prepares its preview unless the offer brings its own artwork, then sets title, ribbon,
 * background and pictures through a chain of promises and marks the card initialized at the end;
 * until then UpdateTimer does nothing. A card is reused for one offer after another, so the
 * background stage first switches off what the last one left on. Callbacks reach the card through
 * a handle, since it can be destroyed while a load is running.
 */
#include "menus/offers/StoreOfferMainMenu.h"

#include <cmath>

#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Time.h"
#include "engine/render/ImageFile.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "foundation/files/DownloadableAssetManager.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/promise/PromiseFactory.h"
#include "foundation/time/TimeUtil.h"
#include "menus/offers/StoreOfferMainMenuDisplay.h"
#include "menus/store/StoreMenu.h"
#include "menus/store/StorePictures.h"
#include "menus/widgets/RewardsWidget.h"
#include "progression/economy/CSVRewardManager.h"
#include "progression/economy/StoreManager.h"
#include "ui/framework/DownloadAssets.h"
#include "ui/framework/StandardPopups.h"
#include "ui/widgets/WidgetArt.h"

namespace {

using Look = StoreOfferMainMenu::Look;

Tessolt::Promise<> NextFrame() {
  return Tessolt::PromiseFactory::StartNewDeferred([](Tessolt::Deferred<> done) { done.Resolve(); });
}

// An inactive listener counts as gone too, and activeInHierarchy covers one that is itself on
// under a parent that is off.
bool Gone(const engine::Handle<engine::Component>& listener) {
  return !listener || !listener->gameObject().activeInHierarchy();
}

// Only the front item decides: Trails followed by RiderGear counts as Trails. Empty without a
// reward and for one that holds currency alone.
std::optional<GarageItemType> FirstItemType(const std::optional<Reward>& reward) {
  if (!reward || reward->itemRewards.empty()) return std::nullopt;
  return StoreManager::GetItemType(reward->itemRewards.front().first);
}

// Line breaks read as one blank on the card's single line.
std::string OneLine(std::string text) {
  for (char& c : text)
    if (c == '\n') c = ' ';
  return text;
}

}  // namespace

// The order of the tests matters: a reward of 50 hard and 1000 soft gives Gems, and one of 1000
// soft and a decal gives Coins without a look at the item. A Freebie is Free whatever its reward
// holds, and Combo is left for a reward with neither currency nor a first item.
Look StoreOfferMainMenu::LookOf(const StoreOffer* offer, const Reward* reward, std::optional<GarageItemType> first) {
  if (!reward || (offer && offer->offerType == OfferType::Freebie)) return Look::Free;
  if (reward->hard >= 1) return Look::Gems;
  if (reward->soft >= 1) return Look::Coins;
  if (!first) return Look::Combo;
  switch (*first) {
    case GarageItemType::SledDecal:
    case GarageItemType::Trails:
      return Look::BikeDecal;
    case GarageItemType::Color:
      return Look::Color;
    case GarageItemType::RiderGear:
      return Look::RiderGear;
    default:
      return Look::BikePart;
  }
}

// Padding is the total taken off the width and the height, not a margin per edge, and counts only
// when the aspect ratio is kept. Without a parent rect the size stays as it is, except that an
// image with no sprite to take a ratio from still becomes 1 by 1.
void StoreOfferMainMenu::SizeToParent(engine::Image& image, bool keepAspectRatio, SizeToParentStyle style,
                                      float paddingWidth, float paddingHeight) {
  auto* rt = engine::AsRect(image.transform());
  if (!rt) return;
  auto* parent = rt->parent() ? engine::AsRect(*rt->parent()) : nullptr;
  if (!keepAspectRatio) {
    if (!parent) return;
    const engine::Rect r = parent->rect();
    rt->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, r.width);
    rt->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, r.height);
    return;
  }
  if (!image.sprite) {
    rt->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, 1);
    rt->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, 1);
    return;
  }
  if (!parent) return;
  float w = parent->rect().width, h = parent->rect().height;
  // A quarter turn swaps the parent's sides for the fit; halves go to the even degree.
  const auto degrees = static_cast<int64_t>(std::nearbyint(rt->localEulerAngles().z));
  // The double modulo brings negative angles into range: -90 and 270 both end at 90 and swap the
  // sides, while 180 ends at 0 and keeps them.
  if (((degrees % 180) + 180) % 180 == 90) std::swap(w, h);
  const float aspect = image.sprite->rect.width / image.sprite->rect.height;
  const float availableW = w - paddingWidth, availableH = h - paddingHeight;
  // Default picks the side that runs out first, so the whole picture stays inside. A 200 by 100
  // sprite (aspect 2) in 400 by 300 would need 600 of width at full height, so Width is taken and
  // gives 400 by 200; in 800 by 300 Height gives 600 by 300.
  if (style == SizeToParentStyle::Default)
    style = availableH * aspect > availableW ? SizeToParentStyle::Width : SizeToParentStyle::Height;
  float width = 0, height = 0;
  if (style == SizeToParentStyle::Height) {
    height = availableH;
    width = height * aspect;
  } else {
    width = availableW;
    height = width / aspect;
  }
  rt->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, width);
  rt->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, height);
}

// The early exit leaves the offer, the timer and isInitialized untouched, so showing the same
// offer again reloads nothing. Past it the card holds the new offer at once, while title and
// pictures follow as the promises resolve, so a caller should switch the card on only after the
// returned promise resolves.
Tessolt::Promise<> StoreOfferMainMenu::Initialize(const engine::Handle<engine::Component>& listener,
                                                  const std::shared_ptr<StoreOffer>& storeOffer,
                                                  StoreOfferMainMenuDisplay* owner) {
  if ((offer && storeOffer && *offer == *storeOffer) || Gone(listener)) return NextFrame();
  display = owner;
  offer = storeOffer;
  // A full timer lets the next UpdateTimer call on the initialized card refresh the countdown at
  // once, even with the zero step from OnEnable, instead of after a whole period.
  updateTimer = updateFrequency;
  if (rewardsWidget) rewardsWidget->Reset();
  reward = offer ? CSVRewardManager::GetReward(offer->rewardKey) : std::nullopt;
  engine::Handle<StoreOfferMainMenu> self(this);
  auto done = [self] {
    if (self) self->isInitialized = true;
  };
  // InitializeBackground hides the rewards widget for an offer with a first artwork layer, so no
  // preview is prepared for it.
  if (offer && !offer->backgroundOverrideLayer1.empty())
    return InitializeTitlePercentOffAndBackground(listener).Then(done);
  Tessolt::Promise<> preview = NextFrame();
  if (rewardsWidget && offer && offer->offerType == OfferType::Freebie) {
    preview = rewardsWidget->InitializeFreebie(listener, RewardsWidget::ThroughMode::Cycle);
  } else if (rewardsWidget) {
    // The card's picture keeps its layout's size.
    rewardsWidget->isMainMenuOffer = true;
    const Reward* shown = reward ? &*reward : nullptr;
    engine::Handle<StoreOfferMainMenu> card(this);
    // The name label stays for a reward that holds currency and goes off for one of items alone.
    // This runs after the preview is ready, when the card or its widget may already be gone.
    preview = rewardsWidget->Initialize(shown, RewardsWidget::ThroughMode::Cycle, false).Then([card] {
      if (!card || !card->rewardsWidget || !card->rewardsWidget->itemNameText) return;
      const bool currency = card->reward && (card->reward->hard >= 1 || card->reward->soft >= 1);
      card->rewardsWidget->itemNameText->gameObject().SetActive(currency);
    });
  }
  return preview
      .Then([self, listener] {
        if (!self) return NextFrame();
        return self->InitializeTitlePercentOffAndBackground(listener);
      })
      .Then(done);
}

// Reached directly or after the preview, so the listener is tested anew: if it was switched off in
// the meantime, title and background stay as they were.
Tessolt::Promise<> StoreOfferMainMenu::InitializeTitlePercentOffAndBackground(
    const engine::Handle<engine::Component>& listener) {
  if (Gone(listener) || !offer) return NextFrame();
  if (titleText) titleText->SetText(OneLine(StoreManager::GetStoreTitle(*offer)));
  // Set both ways, as a reused card may still show the ribbon of its last offer; a percentage of
  // zero hides it.
  if (percentageRibbonParent) percentageRibbonParent->SetActive(offer->percentageOff > 0);
  if (offer->percentageOff > 0 && percentageRibbonText) {
    LocalizationParamsManager params;
    params.SetParameterValue("0", std::to_string(offer->percentageOff), false);
    percentageRibbonText->SetText(params.Apply(kRibbonTerm));
  }
  return InitializeBackground(listener);
}

// Needs an offer, which the caller has checked. Each picture comes on by itself in SetImage when
// it has loaded, while the rewards widget waits for all of them.
Tessolt::Promise<> StoreOfferMainMenu::InitializeBackground(const engine::Handle<engine::Component>& listener) {
  for (engine::GameObject* background : backgrounds)
    if (background) background->SetActive(false);
  for (engine::Image* image : {backgroundOverride, backgroundOverlay, backgroundTopCorner, backgroundBottomCorner})
    if (image) image->gameObject().SetActive(false);
  if (typeIconOverride) typeIconOverride->gameObject().SetActive(true);
  bool hideRewards = false;
  std::vector<Tessolt::Promise<>> pending;
  const auto first = FirstItemType(reward);
  const Reward* r = reward ? &*reward : nullptr;
  if (offer->backgroundOverrideLayer1.empty()) {
    look = LookOf(offer.get(), r, first);
    // Make leaves the Color entry of backgrounds null, so the index goes to BikeDecal instead; the
    // icon below still uses Color's own entry.
    engine::GameObject* background = backgrounds[static_cast<size_t>(look == Look::Color ? Look::BikeDecal : look)];
    if (background) background->SetActive(true);
    pending.push_back(NextFrame());
  } else {
    pending.push_back(SetImage(listener, backgroundOverride, offer->backgroundOverrideLayer1, true, true, false));
    hideRewards = true;
    // With its own artwork an offer is told apart only as gear or part: a reward of gems alone has
    // no first item and gets the BikePart icon.
    look = first == GarageItemType::RiderGear ? Look::RiderGear : Look::BikePart;
  }
  if (typeIconOverride) typeIconOverride->sprite = typeIcons[static_cast<size_t>(look)];
  // The main menu image wins when both are set. Either one replaces the rewards preview, even over
  // a standard background.
  const std::string overlay = !offer->mainMenuImage.empty() ? offer->mainMenuImage : offer->backgroundOverrideLayer2;
  if (!overlay.empty()) {
    // The overlay of a Color item takes the texture's pixel size; for other items it is fitted to
    // the card with its proportions kept.
    pending.push_back(SetImage(listener, backgroundOverlay, overlay, true, first != GarageItemType::Color, true));
    hideRewards = true;
  }
  if (!offer->backgroundTopCorner.empty())
    pending.push_back(SetImage(listener, backgroundTopCorner, offer->backgroundTopCorner, true, true, true));
  if (!offer->backgroundBottomCorner.empty())
    pending.push_back(SetImage(listener, backgroundBottomCorner, offer->backgroundBottomCorner, true, true, true));
  engine::Handle<StoreOfferMainMenu> self(this);
  // The preview's visibility is settled only once the pictures are in, so it does not vanish
  // before the artwork that takes its place. This also brings it back after an offer that had
  // hidden it.
  return Tessolt::Promise<>::All(listener, pending).Then([self, hideRewards] {
    if (self && self->rewardsWidget) self->rewardsWidget->gameObject().SetActive(!hideRewards);
  });
}

// Wraps the loaded texture in a new sprite that covers all of it and only then switches the image
// on, so nothing shows while the load runs or when it fails. With changeSize false the rect keeps
// the size from its layout.
Tessolt::Promise<> StoreOfferMainMenu::SetImage(const engine::Handle<engine::Component>& listener, engine::Image* image,
                                                const std::string& name, bool changeSize, bool sizeToParent,
                                                bool keepAspectRatio) {
  if (!image) return NextFrame();
  const std::string key = "Store/" + name;
  engine::Handle<engine::Component> target(image);
  return DownloadableAssetManager::LoadAsset(listener, key, "", true)
      .Then([target, key, changeSize, sizeToParent, keepAspectRatio](const DownloadableAssetPtr& asset) {
        // Not among the downloaded bundles: the store's pictures drawn into the content.
        const std::string path = asset ? asset->path : storepictures::DrawnPicturePath(key);
        auto texture = engine::LoadImageFile(path);
        if (!texture) throw std::runtime_error("Unable to load asset with key " + key + ".");
        if (!target) return;
        auto* picture = static_cast<engine::Image*>(target.Get());
        auto sprite = std::make_shared<engine::Sprite>();
        sprite->name = key;
        sprite->texture = *texture;
        sprite->rect = {0, 0, static_cast<float>((*texture)->width()), static_cast<float>((*texture)->height())};
        picture->sprite = sprite;
        picture->gameObject().SetActive(true);
        if (!changeSize) return;
        if (sizeToParent) {
          // The sprite has to be set before this call, as SizeToParent reads the aspect ratio from
          // it.
          SizeToParent(*picture, keepAspectRatio);
        } else if (auto* rt = engine::AsRect(picture->transform())) {
          rt->SetSizeDelta({static_cast<float>((*texture)->width()), static_cast<float>((*texture)->height())});
        }
      });
}

// No time passes here, so only a timer that is already full refreshes. Initialize leaves it so,
// and the countdown is written as the card is switched on.
void StoreOfferMainMenu::OnEnable() { UpdateTimer(0); }
void StoreOfferMainMenu::Update() { UpdateTimer(engine::Time::deltaTime()); }

// Works once per updateFrequency: at the default of 1 and steps of 0.25, every fourth call
// refreshes. The timer restarts from zero, so any excess is dropped.
void StoreOfferMainMenu::UpdateTimer(float dt) {
  if (!isInitialized || !offer) return;
  updateTimer += dt;
  if (updateTimer < updateFrequency) return;
  updateTimer = 0;
  // A daily deal gets no countdown here, even when it has a duration.
  if (offer->hasDuration() &&
      !StoreManager::CompareStringToSection(offer->section, StoreManager::StoreSection::DailyDeal)) {
    const ZarnothUtils::TimeSpan left = offer->endTime - StoreManager::serverTimeLocal();
    if (infoText) infoText->SetText(ZarnothUtils::TimeUtil::ToUIString(left, -10, true, false));
    // An end at MinValue would always lie in the past, so it does not count as run out. For other
    // offers the display is asked at the first refresh at or after the end, and again each period
    // while the card still holds the offer.
    if (offer->endTime != ZarnothUtils::DateTime::MinValue() && left.ticks <= 0 && display) display->UpdateOffers();
    if (infoTextParent) infoTextParent->SetActive(true);
  } else if (infoTextParent) {
    infoTextParent->SetActive(false);
  }
}

// Two waits can lie between the tap and the store, so each callback checks the handle again. The
// time request is not returned into the outer chain and therefore has its own Fail for the popup;
// a failed download ends without a message from here.
void StoreOfferMainMenu::OnClickOffer() {
  if (!offer) return;
  engine::Handle<StoreOfferMainMenu> self(this);
  DownloadAssets::EnsureDownloadCompleted(engine::Handle<engine::Component>(this), AssetBundleGroup::main, true)
      .Then([self] {
        if (!self) return;
        if (ZarnothUtils::TimeUtil::hasServerTime()) {
          self->OpenStore();
          return;
        }
        // The store's countdowns need the server's clock: ask for it before opening.
        ZarnothUtils::GetServerTimeSpamProtected::SendRequest(engine::Handle<engine::Component>(self.Get()))
            .Then([self] {
              if (self) self->OpenStore();
            })
            .Fail([](const Tessolt::Value&) {
              if (auto* popup = Popup<GenericErrorPopup>::Open())
                popup->Init(LocalizationManager::GetTranslation("Popup/GenericErrorPopup/StoreConnection"),
                            LocalizationManager::GetTranslation("Popup/GenericErrorPopup/CheckConnection"), {});
            });
      })
      .Fail([](const Tessolt::Value&) {});
}

void StoreOfferMainMenu::OpenStore() {
  // The offer is read after the waits, so a card refilled in the meantime opens the store at the
  // offer it holds now.
  if (!offer) return;
  if (StoreMenu* store = StoreMenu::Open()) store->Init(offer);
}

// The three tables follow the order of Look, so a new value needs an entry at the same place in
// each of them and a higher kLooks.
StoreOfferMainMenu* StoreOfferMainMenu::Make(engine::Transform& parent, const std::string& name, engine::Vector2 size) {
  engine::RectTransform* rt = widgets::Box(parent, {.name = name, .size = size});
  auto* card = rt->gameObject().AddComponent<StoreOfferMainMenu>();
  static constexpr const char* kNames[kLooks] = {"Free",  "Gems",      "Coins",    "BikeDecal",
                                                 "Color", "RiderGear", "BikePart", "Combo"};
  static constexpr const char* kIcons[kLooks] = {"reward_empty",      "reward_hard_1",     "reward_soft_1",
                                                 "reward_decal_icon", "reward_color_base", "reward_gear_icon",
                                                 "reward_part_icon",  "reward_void"};
  static constexpr engine::Color kTints[kLooks] = {{0.2f, 0.55f, 0.3f, 0.95f},  {0.45f, 0.2f, 0.6f, 0.95f},
                                                   {0.6f, 0.45f, 0.1f, 0.95f},  {0.15f, 0.35f, 0.6f, 0.95f},
                                                   {0.15f, 0.35f, 0.6f, 0.95f}, {0.55f, 0.25f, 0.2f, 0.95f},
                                                   {0.25f, 0.3f, 0.38f, 0.95f}, {0.3f, 0.3f, 0.45f, 0.95f}};
  for (int i = 0; i < kLooks; ++i) {
    card->typeIcons[static_cast<size_t>(i)] = RewardsWidget::PictureOf(kIcons[i]);
    if (static_cast<Look>(i) == Look::Color) continue;  // the decal background's
    engine::RectTransform* bg =
        widgets::Box(*rt, {.name = std::string(kNames[i]) + "Background", .stretch = widgets::Insets{}});
    widgets::Panel(*bg, {.sprite = nullptr, .color = kTints[i], .plain = true});
    bg->gameObject().SetActive(false);
    card->backgrounds[static_cast<size_t>(i)] = &bg->gameObject();
  }
  // Pictures start inactive and without a sprite; SetImage or InitializeBackground switches them
  // on. With raycastTarget off they do not catch taps meant for the card's button.
  auto picture = [rt](const char* n, const widgets::BoxDef& box) {
    engine::RectTransform* b = widgets::Box(*rt, box);
    b->gameObject().name = n;
    auto* image = b->gameObject().AddComponent<engine::Image>();
    image->raycastTarget = false;
    b->gameObject().SetActive(false);
    return image;
  };
  card->backgroundOverride = picture("BackgroundOverride", {.stretch = widgets::Insets{}});
  card->backgroundOverlay = picture("BackgroundOverlay", {.stretch = widgets::Insets{20, 60, 20, 60}});
  card->backgroundTopCorner = picture("TopCorner", {.anchor = {1, 1}, .position = {-50, -50}, .size = {100, 100}});
  card->backgroundBottomCorner = picture("BottomCorner", {.anchor = {0, 0}, .position = {50, 50}, .size = {100, 100}});
  card->typeIconOverride = picture("TypeIcon", {.anchor = {0, 1}, .position = {45, -45}, .size = {70, 70}});
  card->rewardsWidget = RewardsWidget::Make(*rt, "RewardsWidget");
  card->titleText = widgets::Label(
      *widgets::Box(*rt, {.name = "Title", .anchor = {0.5f, 1}, .position = {0, -30}, .size = {size.x - 100, 50}}),
      {.fontSize = 30, .bold = true});
  engine::RectTransform* info =
      widgets::Box(*rt, {.name = "Info", .anchor = {0.5f, 0}, .position = {0, 25}, .size = {size.x, 40}});
  card->infoTextParent = &info->gameObject();
  card->infoText = widgets::Label(*info, {.fontSize = 24});
  info->gameObject().SetActive(false);
  engine::RectTransform* ribbon =
      widgets::Box(*rt, {.name = "PercentageRibbon", .anchor = {1, 1}, .position = {-60, -80}, .size = {120, 44}});
  widgets::Panel(*ribbon, {.sprite = nullptr, .color = {0.85f, 0.15f, 0.15f, 1}, .plain = true});
  card->percentageRibbonParent = &ribbon->gameObject();
  card->percentageRibbonText = widgets::Label(*ribbon, {.fontSize = 24, .bold = true});
  ribbon->gameObject().SetActive(false);
  auto* button = rt->gameObject().AddComponent<engine::Button>();
  button->onClick.AddListener([card] { card->OnClickOffer(); });
  // The card stays off until its presenter switches it on after Initialize, so that OnEnable finds
  // it filled.
  rt->gameObject().SetActive(false);
  return card;
}
