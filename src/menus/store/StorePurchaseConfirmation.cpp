/*
 * Shows what a purchase brought: a general popup, with either a rewards widget or the offer's
 * picture, and three simpler popups with one picture each. All keep their content under a hidden
 * fade object, load pictures through promises and reveal the fade once the needed pictures are in;
 * a failed load goes to OnFail instead. The general popup starts loading in InitializeColor or
 * InitializeOffer, so one of them has to be called, while the simple ones start in BeforeEnter.
 * Load callbacks hold handles, since the popup may be gone when they run. The builders at the end
 * make the object trees and are registered per popup type.
 */
#include "menus/store/StorePurchaseConfirmation.h"

#include <functional>
#include <memory>

#include "core/Application.h"
#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Scene.h"
#include "core/tween/Tween.h"
#include "engine/render/ImageFile.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/util/StringExt.h"
#include "menus/store/BattlePassMenu.h"
#include "menus/store/StorePictures.h"
#include "menus/store/StoreRewardEquip.h"
#include "menus/widgets/RewardsWidget.h"
#include "progression/battlepass/BattlePassInfo.h"
#include "progression/economy/StoreManager.h"
#include "ui/framework/PopupLayout.h"
#include "ui/framework/StandardPopups.h"
#include "ui/framework/TopBarView.h"
#include "ui/framework/UIResources.h"
#include "ui/widgets/WidgetArt.h"

namespace {

// Accepts null, so callers can pass optional parts unchecked, and leaves an object alone when it
// is already in the wanted state.
void SetActive(engine::GameObject* go, bool on) {
  if (go && go->activeSelf() != on) go->SetActive(on);
}

// Loads the picture into the image; done(false) when it could not be had. Nothing runs once the
// listener is gone.
void LoadPicture(engine::Component& listener, const std::string& key, engine::Image* image,
                 std::function<void(bool, DownloadableAssetPtr)> done) {
  // Two handles, because the two can vanish separately: without the listener nothing runs, while
  // without the image the load still reports success and only the sprite is skipped.
  engine::Handle<engine::Component> self(&listener);
  engine::Handle<engine::Component> target(image);
  auto loaded = DownloadableAssetManager::LoadAsset(self, key, "", true);
  loaded.Then([self, target, key, done](const DownloadableAssetPtr& asset) {
    if (!self) return;
    // Not among the downloadable assets: the pictures glimra-uiart draws into the content's UI.
    const std::string path = asset ? asset->path : storepictures::DrawnPicturePath(key);
    auto texture = engine::LoadImageFile(path);
    if (!texture) {
      // The asset is passed on even though its picture could not be read, so the backgrounds'
      // callbacks store it before they call OnFail.
      engine::Log::Warning("Purchase confirmation: no picture at " + key);
      done(false, asset);
      return;
    }
    if (auto* picture = static_cast<engine::Image*>(target.Get())) {
      auto sprite = std::make_shared<engine::Sprite>();
      sprite->name = key;
      sprite->texture = *texture;
      // Covers the whole texture in pixels; InitializeOffer takes the picture's proportions from
      // this rect.
      sprite->rect = {0, 0, static_cast<float>((*texture)->width()), static_cast<float>((*texture)->height())};
      picture->sprite = sprite;
    }
    // Runs after the sprite is in place, because the offer picture's callback measures it.
    done(true, asset);
  });
  // A rejected load ends here as a failure; the drawn picture is tried only when the load succeeds
  // with a null asset.
  loaded.Fail([self, done](const Tessolt::Value&) {
    if (self) done(false, nullptr);
  });
}

void Reveal(engine::GameObject* fade, engine::Animator* animator) {
  SetActive(fade, true);
  if (animator) animator->SetTrigger(purchaseconfirmation::kShow);
}

}  // namespace

// ---------------------------------------------------------------- the general one

StorePurchaseConfirmationGeneral::RewardType StorePurchaseConfirmationGeneral::GetRewardType(const Reward& bought) {
  // Counts entries, not quantities: the count of an entry is ignored, so one decal held five times
  // adds 1 to decals.
  int gear = 0, decals = 0;
  for (const auto& [id, count] : bought.itemRewards) {
    const auto type = StoreManager::GetItemType(id);
    gear += type == StoreManager::ItemType::RiderGear;
    decals += type == StoreManager::ItemType::SledDecal;
  }
  // Gear is tested first, so one piece of gear with three decals is RiderGear. A reward with
  // neither kind, or with more than kMaxDecalsForEquip decals, falls through to BikeDecalBundle,
  // for which InitializeOffer offers the garage instead of Equip.
  if (gear > 0) return RewardType::RiderGear;
  if (decals >= 1 && decals <= kMaxDecalsForEquip) return RewardType::BikeDecals;
  return RewardType::BikeDecalBundle;
}

// Shared first step of both Initialize methods. The reward is kept in the popup because the
// rewards widget is given its address and OnClickEquip needs it later; the title loses its rich
// text tags before it is shown.
void StorePurchaseConfirmationGeneral::Store(const Reward& bought, const StoreOffer& boughtOffer) {
  reward = bought;
  offer = boughtOffer;
  if (titleLabel)
    titleLabel->SetText(ZarnothUtils::StringUtil::StripRichTextTags(StoreManager::GetStoreTitle(boughtOffer)));
}

// The variant without an offer picture: the reveal waits for the background and the shine alone,
// and the button is Garage whatever the reward holds.
void StorePurchaseConfirmationGeneral::InitializeColor(const Reward& bought, const StoreOffer& boughtOffer) {
  Store(bought, boughtOffer);
  if (rewardsWidget) {
    SetActive(&rewardsWidget->gameObject(), true);
    // Points at the member, not at the caller's argument, so Store has to run before this.
    rewardsWidget->Initialize(&reward, RewardsWidget::ThroughMode::Cycle, false);
  }
  SetActive(backgroundFade, false);
  wantsOfferImage_ = false;
  LoadBackgrounds();
  SetActive(offerImage ? &offerImage->gameObject() : nullptr, false);
  SetActive(garageButton, true);
  SetActive(findItemsInGarageLabel, true);
  SetActive(equipButton, false);
  SetActive(findItemsInCustomizationLabel, false);
  SetActive(EquipBikeDecalLabel, false);
  SetActive(EquipdRiderGearLabel, false);
}

// The variant with the offer's own picture in place of the rewards widget. The reveal waits for
// three loads: background, shine and offer picture.
void StorePurchaseConfirmationGeneral::InitializeOffer(const Reward& bought, const StoreOffer& boughtOffer) {
  Store(bought, boughtOffer);
  SetActive(rewardsWidget ? &rewardsWidget->gameObject() : nullptr, false);
  // Set before any load starts, because CheckReveal reads it from the load callbacks and would
  // otherwise reveal without waiting for the offer picture.
  wantsOfferImage_ = true;
  LoadBackgrounds();
  SetActive(offerImage ? &offerImage->gameObject() : nullptr, false);
  engine::Handle<StorePurchaseConfirmationGeneral> self(this);
  LoadPicture(*this, std::string(DownloadableImagesPath) + "/" + boughtOffer.offerName, offerImage,
              [self](bool ok, const DownloadableAssetPtr&) {
                StorePurchaseConfirmationGeneral* p = self.Get();
                if (!p) return;
                // Without its picture it would never reveal and the back key cannot close it.
                if (!ok) return p->OnFail();
                if (p->offerImage) {
                  SetActive(&p->offerImage->gameObject(), true);
                  // Fitted to its frame by height.
                  auto* rt = engine::AsRect(p->offerImage->transform());
                  auto* frame = rt && rt->parent() ? engine::AsRect(*rt->parent()) : nullptr;
                  // The height check keeps the division below from dividing by zero. With a frame
                  // 520 high, a 1600 by 800 picture becomes 520 * 1600 / 800 = 1040 wide and 520
                  // high, so a wide picture may reach past the frame's sides.
                  if (rt && frame && p->offerImage->sprite && p->offerImage->sprite->rect.height > 0) {
                    const auto& r = p->offerImage->sprite->rect;
                    const float h = frame->rect().height;
                    rt->SetSizeDelta({h * r.width / r.height, h});
                  }
                }
                // Set even when there is no image object to fill, so that a missing one cannot
                // hold back the reveal.
                p->offerImageComplete = true;
                p->CheckReveal();
              });
  // The type picks one button and the matching texts. RiderGear: Equip, the customization label
  // and the gear label. BikeDecals: Equip, the garage label and the decal label. BikeDecalBundle:
  // Garage and the garage label, with no equip text.
  const RewardType type = GetRewardType(bought);
  SetActive(garageButton, type == RewardType::BikeDecalBundle);
  SetActive(equipButton, type != RewardType::BikeDecalBundle);
  SetActive(findItemsInGarageLabel, type != RewardType::RiderGear);
  SetActive(findItemsInCustomizationLabel, type == RewardType::RiderGear);
  SetActive(EquipBikeDecalLabel, type == RewardType::BikeDecals);
  SetActive(EquipdRiderGearLabel, type == RewardType::RiderGear);
  SetActive(backgroundFade, false);
}

// Starts both loads without waiting for either. They may finish in any order, so each callback
// sets its own flag and then asks CheckReveal whether it was the last.
void StorePurchaseConfirmationGeneral::LoadBackgrounds() {
  engine::Handle<StorePurchaseConfirmationGeneral> self(this);
  LoadPicture(*this, backgroundImageReference, backgroundImage, [self](bool ok, const DownloadableAssetPtr& asset) {
    StorePurchaseConfirmationGeneral* p = self.Get();
    if (!p) return;
    // Stored before the failure check and held until OnDestroy resets it.
    p->backgroundImageOperationHandle = asset;
    if (!ok) return p->OnFail();
    p->backgroundComplete = true;
    p->CheckReveal();
  });
  LoadPicture(*this, backgroundShineImageReference, backgroundShine,
              [self](bool ok, const DownloadableAssetPtr& asset) {
                StorePurchaseConfirmationGeneral* p = self.Get();
                if (!p) return;
                p->backgroundShineOperationHandle = asset;
                if (!ok) return p->OnFail();
                if (p->backgroundShine) {
                  // The turning object gets its own handle, so a tween step that comes after the
                  // object is gone does nothing.
                  engine::Handle<engine::GameObject> shine(&p->backgroundShine->gameObject());
                  // Turns the shine without end. At t = 0.25 the angle is -90, and at t = 1 it is
                  // -360, the same position as at 0, so the repeat shows no jump; linear easing
                  // keeps the speed even across it. The popup is the tween's target so that
                  // OnDestroy can kill it.
                  engine::Tween::Create(kShineTurnSeconds,
                                        [shine](float t) {
                                          if (shine) shine->transform().SetLocalEulerAngles({0, 0, -360 * t});
                                        })
                      .SetEase(engine::Ease::Linear)
                      .SetLoops(-1)
                      .SetTarget(p);
                }
                p->shineComplete = true;
                p->CheckReveal();
              });
}

// Called after each successful load; only the call that finds all needed flags set gets through.
// For an offer, background and shine alone still return here until the offer picture arrives. The
// revealed_ flag keeps the show trigger from firing twice.
void StorePurchaseConfirmationGeneral::CheckReveal() {
  if (revealed_ || !backgroundComplete || !shineComplete || (wantsOfferImage_ && !offerImageComplete)) return;
  revealed_ = true;
  Reveal(backgroundFade, openAnimator);
}

void StorePurchaseConfirmationGeneral::OnClickGarage() {
  Close();
  // Without an existing top bar the button just closes the popup.
  if (TopBarView* bar = TopBarView::Existing()) bar->OnClickBikesMenu(false);
}

void StorePurchaseConfirmationGeneral::OnClickEquip() {
  Close();
  // Reads the stored reward after Close, so this order relies on the popup object outliving that
  // call.
  StoreMenuStatics::EquipReward(reward, false);
}

// Leaves the popup open: it is the popup's buttons that call Close.
void StorePurchaseConfirmationGeneral::OnClickBackButton() { engine::Log::Warning(purchaseconfirmation::kBackWarning); }

void StorePurchaseConfirmationGeneral::OnDestroy() {
  // The shine tween loops without end, so it has to be stopped here by its target, the popup.
  engine::Tweens::Kill(this);
  backgroundImageOperationHandle.reset();
  backgroundShineOperationHandle.reset();
  Popup<StorePurchaseConfirmationGeneral>::OnDestroy();
}

// ---------------------------------------------------------------- the one-picture ones

template <class T>
void StorePurchaseConfirmationSimple<T>::OnClickBackButton() {
  engine::Log::Warning(purchaseconfirmation::kBackWarning);
}

// The single-picture popups need no purchase data, and their picture key was set by the builder,
// so loading can start as soon as the popup enters.
template <class T>
void StorePurchaseConfirmationSimple<T>::BeforeEnter() {
  Popup<T>::BeforeEnter();
  SetActive(backgroundFade, false);
  engine::Handle<engine::Component> self(this);
  LoadPicture(*this, backgroundImageReference, backgroundImage, [self](bool ok, const DownloadableAssetPtr& asset) {
    // The handle is typed to the base Component, so the pointer is cast back; it was made from
    // this object, which makes the cast valid.
    auto* p = static_cast<StorePurchaseConfirmationSimple<T>*>(self.Get());
    if (!p) return;
    p->operationHandle = asset;
    if (!ok) return p->OnFail();
    // One picture is all this popup waits for, so it reveals directly, with no flags to combine.
    p->revealed_ = true;
    Reveal(p->backgroundFade, p->openAnimator);
  });
}

template <class T>
void StorePurchaseConfirmationSimple<T>::OnDestroy() {
  operationHandle.reset();
  Popup<T>::OnDestroy();
}

// The template's member bodies stand in this source file, so each popup type built on it must be
// instantiated here. A new one needs its own line, or its members will be missing at link time.
template class StorePurchaseConfirmationSimple<StorePurchaseConfirmationRemoveAds>;
template class StorePurchaseConfirmationSimple<StorePurchaseConfirmationSeasonXpBoost>;
template class StorePurchaseConfirmationSimple<StorePurchaseConfirmationSeasonPass>;

// Opens the battle pass menu, or an explaining alert when the game version does not support the
// pass; this popup closes either way.
void StorePurchaseConfirmationSeasonPass::OnClickSeasonPass() {
  if (BattlePassInfo::hasSupportedGameVersion())
    BattlePassMenu::OpenIfLoaded();
  else
    AlertPopup::Show(DialogType::Ok, "Popup/StorePurchaseConfirmationSeasonPass/SeasonPass",
                     "Popup/StorePurchaseConfirmationSeasonPass/BattlePassVersionDescription", std::nullopt);
  Close();
}

// ---------------------------------------------------------------- the print

std::string StorePurchaseConfirmationStatusLine() {
  // Gives one line such as "confirmation General revealed no". The types are looked up in a fixed
  // order and the first one found is reported, so a General popup hides any other that exists
  // beside it.
  auto line = [](const char* kind, bool revealed) {
    return std::string("confirmation ") + kind + " revealed " + (revealed ? "yes" : "no");
  };
  if (auto* p = engine::FindObjectOfType<StorePurchaseConfirmationGeneral>()) return line("General", p->revealed());
  if (auto* p = engine::FindObjectOfType<StorePurchaseConfirmationRemoveAds>()) return line("RemoveAds", p->revealed());
  if (auto* p = engine::FindObjectOfType<StorePurchaseConfirmationSeasonPass>())
    return line("SeasonPass", p->revealed());
  if (auto* p = engine::FindObjectOfType<StorePurchaseConfirmationSeasonXpBoost>())
    return line("SeasonXpBoost", p->revealed());
  return "confirmation none";
}

// ---------------------------------------------------------------- the templates

namespace {

constexpr engine::Vector2 kScreen{1920, 1080};

// The full-screen root, its fade (hidden until the reveal) and the background picture under it.
template <class T>
PopupLayout::Parts<T> Frame(const char* name, engine::Image** background, engine::GameObject** fade,
                            engine::Animator** animator) {
  // The fade fills the panel and the picture box is its child, so switching the fade object on or
  // off shows or hides the picture with it.
  auto built = PopupLayout::Animated<T>(name, kScreen);
  engine::RectTransform* fadeBox = widgets::Box(*built.panel, {.name = "BackgroundFade", .stretch = widgets::Insets{}});
  // Black at 80 percent opacity; as a raycast target it takes the clicks that would otherwise
  // reach what lies behind the popup.
  widgets::Panel(*fadeBox, {.color = {0, 0, 0, 0.8f}, .raycastTarget = true, .plain = true});
  *fade = &fadeBox->gameObject();
  engine::RectTransform* pictureBox = widgets::Box(*fadeBox, {.name = "BackgroundImage", .size = {1600, 900}});
  *background = widgets::Panel(*pictureBox, {.color = engine::Color::white(), .preserveAspect = true});
  *animator = built.root->template GetComponent<engine::Animator>();
  return built;
}

engine::Text* Label(engine::RectTransform& parent, const char* name, float y, const char* term, float size) {
  engine::RectTransform* box = widgets::Box(parent, {.name = name, .position = {0, y}, .size = {1400, 70}});
  return widgets::Label(*box, {.fontSize = size, .term = term});
}

// Anchored to the bottom centre of the parent, with x as the shift from the middle.
engine::Button* TermButton(engine::RectTransform& parent, const char* name, float x, const char* term) {
  return widgets::Button(parent, {.box = {.name = name, .anchor = {0.5f, 0}, .position = {x, 140}, .size = {420, 120}},
                                  .panel = {.sprite = "button_primary", .raycastTarget = true},
                                  .label = {.fontSize = 40, .bold = true, .term = term}});
}

engine::Handle<engine::GameObject> BuildGeneral() {
  using G = StorePurchaseConfirmationGeneral;
  G* p = nullptr;
  engine::Image* background = nullptr;
  engine::GameObject* fade = nullptr;
  engine::Animator* animator = nullptr;
  auto built = Frame<G>("StorePurchaseConfirmationGeneral", &background, &fade, &animator);
  p = built.popup;
  p->backgroundImage = background;
  p->backgroundFade = fade;
  p->openAnimator = animator;
  // All that follows is parented to the fade, so it stays unseen until Reveal activates that one
  // object.
  engine::RectTransform* content = engine::AsRect(fade->transform());
  engine::RectTransform* shineBox = widgets::Box(*content, {.name = "BackgroundShine", .size = {1000, 1000}});
  p->backgroundShine = widgets::Panel(*shineBox, {.color = engine::Color::white(), .preserveAspect = true});
  p->titleLabel = widgets::Label(
      *widgets::Box(*content, {.name = "TitleLabel", .anchor = {0.5f, 1}, .position = {0, -110}, .size = {1400, 100}}),
      {.fontSize = 60, .bold = true});
  // The frame is separate from the picture because InitializeOffer resizes the picture and reads
  // the target height from the frame, which keeps its 520.
  engine::RectTransform* offerFrame = widgets::Box(*content, {.name = "OfferImageFrame", .size = {1000, 520}});
  p->offerImage = widgets::Panel(*widgets::Box(*offerFrame, {.name = "OfferImage", .size = {1000, 520}}),
                                 {.color = engine::Color::white(), .preserveAspect = true});
  p->rewardsWidget = RewardsWidget::Make(*content, "RewardsWidget");
  // The two find labels share y -300 and the two equip labels share y -350. They do not overlap on
  // screen, because the Initialize methods show at most one of each pair.
  p->findItemsInGarageLabel =
      &Label(*content, "FindInGarage", -300, "Popup/StorePurchaseConfirmation/general/FindInGarage", 34)->gameObject();
  p->findItemsInCustomizationLabel =
      &Label(*content, "FindInCustomization", -300, "Popup/StorePurchaseConfirmation/general/FindInCostumization", 34)
           ->gameObject();
  p->EquipBikeDecalLabel =
      &Label(*content, "EquipBikeDecals", -350, "Popup/StorePurchaseConfirmation/general/EquipBikeDecals", 30)
           ->gameObject();
  p->EquipdRiderGearLabel =
      &Label(*content, "EquipRiderGear", -350, "Popup/StorePurchaseConfirmation/general/EquipRiderGear", 30)
           ->gameObject();
  // Garage and Equip sit at the same spot, x 0; each Initialize method activates exactly one of
  // them.
  engine::Button* garage = TermButton(*content, "GarageButton", 0, "Popup/StorePurchaseConfirmation/general/Garage");
  // A raw pointer is used here, unlike in the load callbacks, since the button belongs to the
  // popup's own object tree.
  garage->onClick.AddListener([p] { p->OnClickGarage(); });
  p->garageButton = &garage->gameObject();
  engine::Button* equip = TermButton(*content, "EquipButton", 0, "Popup/StorePurchaseConfirmation/general/Equip");
  equip->onClick.AddListener([p] { p->OnClickEquip(); });
  p->equipButton = &equip->gameObject();
  fade->SetActive(false);
  return built.root;
}

// Builds a popup with a title, a description and one button. The picture argument becomes the key
// that BeforeEnter loads, so it is set here, before the popup enters. The pressed callback
// receives the typed popup, which lets each variant decide what its button does.
template <class T>
engine::Handle<engine::GameObject> BuildSimple(const char* name, const char* picture, const char* title,
                                               const char* description, const char* button,
                                               std::function<void(T*)> pressed) {
  engine::Image* background = nullptr;
  engine::GameObject* fade = nullptr;
  engine::Animator* animator = nullptr;
  auto built = Frame<T>(name, &background, &fade, &animator);
  T* p = built.popup;
  p->backgroundImageReference = picture;
  p->backgroundImage = background;
  p->backgroundFade = fade;
  p->openAnimator = animator;
  engine::RectTransform* content = engine::AsRect(fade->transform());
  Label(*content, "TitleLabel", 330, title, 60);
  Label(*content, "DescriptionLabel", -250, description, 34);
  // The callback is captured by copy, because the parameter ends with this call while the button
  // keeps the listener.
  TermButton(*content, "GotItButton", 0, button)->onClick.AddListener([p, pressed] { pressed(p); });
  fade->SetActive(false);
  return built.root;
}

}  // namespace

void StorePurchaseConfirmationGeneral::RegisterTemplate() {
  // Hands over the builder function itself; no popup is built at this point.
  UIResources::RegisterPopup<StorePurchaseConfirmationGeneral>(&BuildGeneral);
}

// Registers all four confirmations. A popup type left out here would have no builder registered by
// this code.
void RegisterStorePurchaseConfirmations() {
  using RemoveAds = StorePurchaseConfirmationRemoveAds;
  using SeasonPass = StorePurchaseConfirmationSeasonPass;
  using XpBoost = StorePurchaseConfirmationSeasonXpBoost;
  StorePurchaseConfirmationGeneral::RegisterTemplate();
  // The lambda wraps BuildSimple because the registration takes a builder without arguments, while
  // BuildSimple needs the names, the picture and the texts.
  UIResources::RegisterPopup<RemoveAds>([] {
    return BuildSimple<RemoveAds>("StorePurchaseConfirmationRemoveAds", purchaseconfirmation::kRemoveAds,
                                  "Popup/StorePurchaseConfirmation/RemoveAds/Title",
                                  "Popup/StorePurchaseConfirmation/RemoveAds/Description",
                                  "Popup/StorePurchaseConfirmation/RemoveAds/GotIt", [](RemoveAds* p) { p->Close(); });
  });
  // The one simple variant whose button does more than close: it goes through OnClickSeasonPass,
  // which also closes the popup.
  UIResources::RegisterPopup<SeasonPass>([] {
    return BuildSimple<SeasonPass>(
        "StorePurchaseConfirmationSeasonPass", purchaseconfirmation::kSeasonPass,
        "Popup/StorePurchaseConfirmationSeasonPass/Title", "Popup/StorePurchaseConfirmationSeasonPass/Description",
        "Popup/StorePurchaseConfirmationSeasonPass/SeasonPass", [](SeasonPass* p) { p->OnClickSeasonPass(); });
  });
  UIResources::RegisterPopup<XpBoost>([] {
    return BuildSimple<XpBoost>("StorePurchaseConfirmationSeasonXpBoost", purchaseconfirmation::kXpBoost,
                                "Popup/StorePurchaseConfirmation/XpBoost/Title",
                                "Popup/StorePurchaseConfirmation/XpBoost/Description",
                                "Popup/StorePurchaseConfirmation/XpBoost/GotIt", [](XpBoost* p) { p->Close(); });
  });
}
