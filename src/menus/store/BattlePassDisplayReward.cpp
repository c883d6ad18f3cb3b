/*
 * Shows the reward of one battle pass tier: a live 3D picture of rider gear, a sled part or a
 * trail, or else the rewards widget, with the tier's label and buttons. Build makes the panel and,
 * apart from it, a rig of models and cameras. Init sorts the bundle's items and picks one display;
 * the rider or sled is then dressed, faded or slid in, and its camera flies to a close-up. Show
 * switches a picture and its camera together. serial_ rises with each Init so that late work can
 * tell it is outdated, and an empty rig_ stops the previews altogether.
 */
#include "menus/store/BattlePassDisplayReward.h"

#include <cmath>
#include <memory>

#include "core/Assets.h"
#include "core/Log.h"
#include "core/Transform.h"
#include "core/tween/Tween.h"
#include "engine/render/Camera.h"
#include "engine/render/QualityUtil.h"
#include "engine/render/RenderHelpers.h"
#include "engine/render/RenderLayers.h"
#include "engine/ui/Animator.h"
#include "foundation/promise/PromiseFactory.h"
#include "garage/BikeUpgradeManager.h"
#include "garage/EffectManager.h"
#include "garage/ItemColorManager.h"
#include "garage/SledEquipment.h"
#include "menus/endrace/EndRaceView.h"
#include "menus/widgets/RewardsWidget.h"
#include "progression/battlepass/BattlePassRewardTiers.h"
#include "race/presentation/compose/SkinGenerator.h"
#include "race/presentation/graphics/PlayerGraphics.h"
#include "menuscene/GarageCameras.h"
#include "menuscene/MenuBackground.h"
#include "menuscene/MenuSledGraphics.h"
#include "menuscene/RiderAnimators.h"
#include "menuscene/TrailPreview.h"
#include "menus/store/PreviewRig.h"
#include "ui/widgets/WidgetArt.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"

using engine::Vector3;
using previewrig::Nearest;
using previewrig::Node;
using previewrig::Picture;
using previewrig::RigCamera;
using previewrig::Target;

namespace {

// Each panel's rigs stand apart from every other rig on the off-screen layer.
int gRigCount = 0;
// Wider than the 120 that a panel's three rigs span, so the last rig of one panel stays 80 from
// the first of the next.
constexpr float kRigSpacing = 200;     // between panels
constexpr float kPreviewSpacing = 60;  // between a panel's rider, sled and trail rigs

std::string CurrenciesWithSprites(const Reward& bundle) {
  return Price(bundle.soft, bundle.hard).ToStringWithSprites();
}

}  // namespace

// Makes the whole panel in code and fills its fields. The setters and Init use most of them
// without null tests, so a panel has to come from here. The caller gets it with its pictures and
// buttons hidden.
BattlePassDisplayReward* BattlePassDisplayReward::Build(engine::Transform& parent) {
  engine::RectTransform* root = widgets::Box(parent, {.name = "BattlePassDisplayReward", .size = {640, 640}});
  auto* panel = root->gameObject().AddComponent<BattlePassDisplayReward>();

  // The picture ends above the tier label, which ends above the buttons.
  auto group = [root](const char* name) {
    return widgets::Box(*root, {.name = name, .position = {0, 30}, .size = {600, 400}, .active = false});
  };
  engine::RectTransform* riderGroup = group("RiderDisplay");
  engine::RectTransform* bikeGroup = group("BikeDisplay");
  engine::RectTransform* trailGroup = group("TrailDisplay");
  panel->riderDisplay = &riderGroup->gameObject();
  panel->bikeDisplay = &bikeGroup->gameObject();
  panel->trailDisplay = &trailGroup->gameObject();
  panel->riderImage = Picture(*riderGroup);
  panel->bikeImage = Picture(*bikeGroup);
  panel->trailImage = Picture(*trailGroup);

  panel->titleText = widgets::Label(
      *widgets::Box(*root, {.name = "TitleText", .anchor = {0.5f, 1}, .position = {0, -30}, .size = {600, 50}}),
      {.fontSize = 34});
  panel->extraCurrencyRewardsLabel = widgets::Label(
      *widgets::Box(
          *root, {.name = "ExtraCurrencyRewardsLabel", .anchor = {0.5f, 1}, .position = {0, -70}, .size = {600, 36}}),
      {.fontSize = 26});
  engine::RectTransform* tierBox =
      widgets::Box(*root, {.name = "TierLabelBackground", .anchor = {0, 1}, .position = {80, -30}, .size = {140, 44}});
  panel->tierLabelBackground = widgets::Panel(*tierBox, {.color = {0.3f, 0.3f, 0.35f, 1}, .raycastTarget = true});
  panel->tierLabel = widgets::Label(
      *widgets::Box(*root, {.name = "TierLabel", .anchor = {0.5f, 0}, .position = {0, 120}, .size = {600, 36}}),
      {.fontSize = 26});
  panel->tierNrTextLabel =
      widgets::Label(*widgets::Box(*tierBox, {.name = "TierNrText", .size = {140, 44}}), {.fontSize = 28});
  panel->rewardsWidget = RewardsWidget::Make(*root, "RewardsWidget");
  // Smaller and higher than its own size: its item's name clears the tier label under it.
  if (engine::RectTransform* w = engine::AsRect(panel->rewardsWidget->transform())) {
    w->SetAnchoredPosition({0, 30});
    w->SetLocalScale({0.8f, 0.8f, 1});
  }
  panel->rewardsWidget->gameObject().SetActive(false);
  engine::RectTransform* label3d =
      widgets::Box(*root, {.name = "Preview3DLabel", .anchor = {1, 1}, .position = {-50, -30}, .size = {70, 40}});
  widgets::Label(*label3d, {.fontSize = 26, .text = "3D"});
  panel->preview3DLabel = &label3d->gameObject();
  panel->preview3DLabel->SetActive(false);
  engine::RectTransform* mark = widgets::Box(
      *root, {.name = "NotificationSymbol", .anchor = {0.5f, 0}, .position = {120, 100}, .size = {30, 30}});
  widgets::Panel(*mark, {.sprite = "dot", .raycastTarget = true, .preserveAspect = true});
  panel->notificationSymbol = &mark->gameObject();
  // The four buttons share one place, so two active at once would overlap; the setters below clear
  // all of them before showing one.
  auto button = [root](const char* name, const char* term, const char* face) {
    widgets::ButtonDef def = EndRaceView::TermButton({.name = name, .position = {0, -270}, .size = {320, 80}}, term);
    def.panel = {.sprite = face, .raycastTarget = true};
    engine::Button* b = widgets::Button(*root, def);
    b->gameObject().SetActive(false);
    return b;
  };
  panel->claimButton = button("ClaimButton", "Menus/BattlePassMenu/Claim", "button_primary");
  panel->claimedButton = button("ClaimedButton", "Menus/BattlePassMenu/Claimed", "button_disabled");
  panel->premiumOnlyButton = button("PremiumOnlyButton", "Menus/BattlePassMenu/PremiumOnly", "button_warning");
  panel->buyButton = button("BuyButton", "Menus/BattlePassMenu/Buy", "button_secondary");
  panel->buyButtonLabel = panel->buyButton->GetComponentInChildren<engine::Text>(true);
  panel->DeactivateAllButtons();

  // The rigs: far from the scenes and from every other panel's rigs.
  engine::Handle<engine::GameObject> rig = engine::GameObject::Create("BattlePassPreviewRig");
  // The rig is a root of its own, not a child of the panel, so hiding or destroying the panel does
  // not reach it; OnDisable and OnDestroy have to deal with it themselves.
  rig->layer = engine::kOffscreenRigLayer;
  // gRigCount only grows, so a place is not reused when a panel goes. The first panel's rig lands
  // at x 9000, with its sled at 9060 and its trail at 9120; the second's lands at 9200.
  rig->transform().SetPosition({9000 + kRigSpacing * static_cast<float>(gRigCount++), -6000, 0});
  panel->rig_ = rig;

  // Rider: the model on an animated pose, the whole-rider view, a target per gear type.
  engine::Transform* riderRig = Node(rig->transform(), "RiderRig");
  panel->riderDisplayObject = &Node(*riderRig, "RiderDisplayObject")->gameObject();
  // Turned as the garage's rider, whose close-ups the targets copy.
  panel->riderDisplayObject->transform().SetLocalEulerAngles({0, -20, 0});
  engine::Transform* pose = Node(panel->riderDisplayObject->transform(), "Pose");
  panel->riderAnimator = pose->gameObject().AddComponent<engine::Animator>();
  panel->riderAnimator->SetController(RiderAnimatorController());
  const std::shared_ptr<PlayerLooks> looks = MenuSledGraphics::Looks();
  panel->rider = BuildMenuRider(pose, looks ? &looks->meta : nullptr);
  // The layer is set only on objects that exist now, so this follows the building of the rider,
  // and UpdateVisualRider repeats it once the dressing is done.
  MenuBackground::SetLayerRecursively(*riderRig, engine::kOffscreenRigLayer);
  const Vector3 stand = ShopCameraManager::kRiderStand;
  panel->riderRenderCamera = RigCamera(*riderRig, "RiderRenderCamera", {0, 0.95f, 0}, {-0.6f, 0.3f, -3.6f});
  panel->riderCameraHelmetTransform =
      Target(*riderRig, "RiderCameraHelmet", GarageGearCloseUp(RiderGearType::Helmet), stand);
  panel->riderCameraGogglesTransform =
      Target(*riderRig, "RiderCameraGoggles", GarageGearCloseUp(RiderGearType::Goggles), stand);
  panel->riderCameraGlovesTransform =
      Target(*riderRig, "RiderCameraGloves", GarageGearCloseUp(RiderGearType::Gloves), stand);
  panel->riderCameraTorsoTransform =
      Target(*riderRig, "RiderCameraTorso", GarageGearCloseUp(RiderGearType::Jersey), stand);
  panel->riderCameraPantsTransform =
      Target(*riderRig, "RiderCameraPants", GarageGearCloseUp(RiderGearType::Pants), stand);
  panel->riderCameraBootsTransform =
      Target(*riderRig, "RiderCameraBoots", GarageGearCloseUp(RiderGearType::Boots), stand);

  // Sled: composed on bikeTransform, which slides to animationCenter once composed.
  engine::Transform* bikeRig = Node(rig->transform(), "BikeRig", {kPreviewSpacing, 0, 0});
  panel->bikeDisplayObject = &Node(*bikeRig, "BikeDisplayObject")->gameObject();
  panel->animationCenter = Node(panel->bikeDisplayObject->transform(), "AnimationCenter");
  // The offset of -1.5 is where the slide that UpdateVisualBike runs towards animationCenter
  // begins.
  panel->bikeTransform = Node(panel->bikeDisplayObject->transform(), "Bike", {-1.5f, 0, 0});
  panel->bikeGraphics = panel->bikeTransform->gameObject().AddComponent<MenuSledGraphics>();
  panel->bikeRenderCamera = RigCamera(*bikeRig, "BikeRenderCamera", {0, 0.5f, 0}, {0, 0.9f, -6.5f});
  panel->bikeCameraBarTransform = Target(*bikeRig, "BikeCameraBar", GaragePartCloseUp(BikePartType::Bar), {});
  panel->bikeCameraSeatTransform = Target(*bikeRig, "BikeCameraSeat", GaragePartCloseUp(BikePartType::Seat), {});
  panel->bikeCameraEcuTransform = Target(*bikeRig, "BikeCameraEcu", GaragePartCloseUp(BikePartType::Ecu), {});
  panel->bikeCameraSkisTransform = Target(*bikeRig, "BikeCameraSkis", GaragePartCloseUp(BikePartType::Skis), {});
  panel->bikeCameraTrackTransform = Target(*bikeRig, "BikeCameraTrack", GaragePartCloseUp(BikePartType::Track), {});
  panel->bikeCameraHoodTransform = Target(*bikeRig, "BikeCameraHood", GaragePartCloseUp(BikePartType::Hood), {});
  panel->bikeCameraEngineTransform = Target(*bikeRig, "BikeCameraEngine", GaragePartCloseUp(BikePartType::Engine), {});

  engine::Transform* trailRig = Node(rig->transform(), "TrailRig", {2 * kPreviewSpacing, 0, 0});
  panel->trailPreview = TrailPreview::Build(*trailRig);
  return panel;
}

void BattlePassDisplayReward::OnEnable() {
  // Hiding the panel leaves the groups' own active flags as they were, so these tell which picture
  // was up; showing it again turns its camera back on.
  for (engine::GameObject* g : {riderDisplay, bikeDisplay, trailDisplay})
    if (g && g->activeSelf()) Show(g, true);
}

void BattlePassDisplayReward::OnDisable() {
  if (!rig_) return;
  // The cameras live outside the panel's tree and would go on rendering behind a hidden panel.
  for (engine::Camera* c :
       {riderRenderCamera, bikeRenderCamera, trailPreview ? trailPreview->trailRenderCamera : nullptr})
    if (c) c->SetEnabled(false);
}

void BattlePassDisplayReward::OnDestroy() {
  // The fade and the slide are registered on the panel and the flights on each camera, so both
  // kinds of target have to be killed.
  engine::Tweens::Kill(this);
  for (engine::Camera* c : {riderRenderCamera, bikeRenderCamera}) engine::Tweens::Kill(c);
  riderTarget_.Release();
  bikeTarget_.Release();
  trailTarget_.Release();
  if (rig_) engine::Destroy(rig_.Get());
  // Callbacks that arrive later test rig_ and stop, so it is cleared at once.
  rig_ = {};
}

// ---------------------------------------------------------------- buttons

void BattlePassDisplayReward::DeactivateAllButtons() {
  for (engine::Button* b : {premiumOnlyButton, claimedButton, claimButton, buyButton})
    if (b) b->gameObject().SetActive(false);
  if (notificationSymbol) notificationSymbol->SetActive(false);
}

// Like the other setters it clears first, then shows its own button; this one alone also brings up
// the notification mark. It belongs after Init, which hides the mark again.
void BattlePassDisplayReward::SetClaimButton() {
  DeactivateAllButtons();
  claimButton->gameObject().SetActive(true);
  notificationSymbol->SetActive(true);
}

void BattlePassDisplayReward::SetClaimedButton() {
  DeactivateAllButtons();
  claimedButton->gameObject().SetActive(true);
}

void BattlePassDisplayReward::SetPremiumOnlyButton() {
  DeactivateAllButtons();
  premiumOnlyButton->gameObject().SetActive(true);
}

void BattlePassDisplayReward::SetBuyButton(const std::string& text) {
  DeactivateAllButtons();
  buyButton->gameObject().SetActive(true);
  if (buyButtonLabel) buyButtonLabel->SetText(text);
}

// ---------------------------------------------------------------- choosing the preview

void BattlePassDisplayReward::Show(engine::GameObject* group, bool shown) {
  if (!group) return;
  group->SetActive(shown);
  if (!rig_) return;
  // A picture's camera draws only while its picture shows.
  struct Pair {
    engine::GameObject* group;
    engine::Camera* camera;
    engine::RawImage* image;
    CameraImageTarget* target;
    const char* name;
  };
  const Pair pairs[] = {{riderDisplay, riderRenderCamera, riderImage, &riderTarget_, "riderPreviewTexture (Temp)"},
                        {bikeDisplay, bikeRenderCamera, bikeImage, &bikeTarget_, "bikePreviewTexture (Temp)"},
                        {trailDisplay, trailPreview ? trailPreview->trailRenderCamera : nullptr, trailImage,
                         &trailTarget_, "trailPreviewTexture (Temp)"}};
  for (const Pair& p : pairs) {
    if (p.group != group || !p.camera) continue;
    // The target is attached on the first showing and kept across later hides, so going back to a
    // picture does not attach it again.
    if (shown && !p.target->attached()) p.target->Attach(p.camera, p.image, p.name);
    p.camera->SetEnabled(shown);
  }
}

void BattlePassDisplayReward::Init(const Reward& bundle, int32_t tier) {
  // Raised before the rig test, so even an Init that gives up below retires the delayed flights of
  // the preview before it.
  ++serial_;
  if (!rig_) {
    engine::Log::Warning("The battle pass preview has lost its rigs");
    return;
  }
  // 1. The tier label.
  const int32_t next = BattlePassRewardTiers::GetNextTier();
  // With 4 as the next tier and 7 asked for, the text is "4-7", the tiers still to go. With 7 or
  // more as the next tier it is just "7".
  const std::string tiers = next < tier ? std::to_string(next) + "-" + std::to_string(tier) : std::to_string(tier);
  std::string label = LocalizationManager::GetTranslation(kUnlockTierTerm);
  // The mark is five characters long and only its first occurrence is replaced; a translation
  // without it is shown as it stands.
  if (const size_t at = label.find("{[0]}"); at != std::string::npos) label.replace(at, 5, tiers);
  tierLabel->SetText(label);

  // 2. What the bundle holds, by catalogue.
  bikeDecals.clear();
  riderDecals.clear();
  bikeTrails.clear();
  colors.clear();
  const EffectHandler* effects = Effects().effectHandler.get();
  // Each id is looked up in all four catalogues and its count is ignored. The decal and colour
  // lists hold pointers to catalogue entries, not copies, and default trails are left out. An id
  // that no catalogue knows adds to no list, so a bundle of such ids ends in the widget case
  // below.
  for (const auto& [id, count] : bundle.itemRewards) {
    if (const BikePartDecal* d = BikeUpgrades().GetBikePartDecal(id)) bikeDecals.push_back(d);
    if (const RiderGearDecal* d = RiderGears().GetRiderGearDecal(id)) riderDecals.push_back(d);
    if (effects)
      for (const auto& trail : effects->trailList)
        if (trail.id == id && !trail.isDefault()) bikeTrails.push_back(trail.id);
    if (const ItemColor* c = ItemColors().GetItemColor(id)) colors.push_back(c);
  }

  // 3. Everything hidden.
  for (engine::GameObject* g : {bikeDisplay, riderDisplay, trailDisplay}) Show(g, false);
  rewardsWidget->gameObject().SetActive(false);
  preview3DLabel->SetActive(false);
  extraCurrencyRewardsLabel->SetText("");
  rewardsWidget->isBattlePassReward = true;

  // 4. The first case that applies.
  if (!riderDecals.empty()) {
    // Rider gear wins over sled parts, and both win over trails: a bundle with a helmet decal and
    // a trail shows the helmet. Only the first entry of the winning list gives the title and the
    // close-up. Colours do not choose a case; they only change how the widget is set up and
    // titled.
    display_ = Display::Rider;
    // While the flag is up the picture stays off until the dressing ends; UpdateVisualRider then
    // shows it and lowers the flag, so later rider previews switch on at once, with the image
    // still transparent.
    if (!waitToDisplayRiderUntilEquipmentHasLoaded) Show(riderDisplay, true);
    riderDisplayObject->SetActive(true);
    bikeDisplayObject->SetActive(false);
    Show(trailDisplay, false);
    riderGearType = riderDecals.front()->type;
    InitRider(riderGearType);
    preview3DLabel->SetActive(true);
    titleText->SetText(riderDecals.front()->localizedName());
    if (bundle.soft > 0 || bundle.hard > 0) extraCurrencyRewardsLabel->SetText(CurrenciesWithSprites(bundle));
  } else if (!bikeDecals.empty()) {
    display_ = Display::Bike;
    riderDisplayObject->SetActive(false);
    bikeDisplayObject->SetActive(true);
    Show(bikeDisplay, true);
    Show(trailDisplay, false);
    bikePartType = bikeDecals.front()->type;
    InitBike(bikePartType);
    preview3DLabel->SetActive(true);
    titleText->SetText(bikeDecals.front()->localizedName());
  } else if (bikeTrails.empty()) {
    display_ = Display::Widget;
    rewardsWidget->gameObject().SetActive(true);
    rewardsWidget->Reset();
    rewardsWidget->useNativeSizeForImages = colors.empty();
    // The widget is given a pointer, so the bundle is copied into a member; the caller's reference
    // may not outlive this call.
    bundle_ = bundle;
    rewardsWidget->Initialize(&bundle_, RewardsWidget::ThroughMode::Cycle, false);
    titleText->SetText(colors.empty() ? CurrenciesWithSprites(bundle)
                                      : LocalizationManager::GetTranslation(colors.front()->localizationKey));
  } else {
    display_ = Display::Trail;
    Show(bikeDisplay, false);
    Show(riderDisplay, false);
    Show(trailDisplay, true);
    // The trail is previewed with the equipment the menu scene is showing when there is one, else
    // with a copy of the player's equipped items. The pointer reaches into the background, so it
    // is used at once and not stored.
    Equipment* preview = nullptr;
    if (MenuBackground* background = MenuBackground::current(); background && background->visualEquipment)
      preview = &*background->visualEquipment;
    const Equipment fallback(PlayerData().equipment.data, Equipment::CopySetting::OnlyEquipped);
    trailPreview->Init(this, bikeTrails.front(), preview ? *preview : fallback);
    preview3DLabel->SetActive(true);
    // effects cannot be null here: bikeTrails is filled only when it was set.
    const EffectHandler::BikeTrails& trail = effects->GetTrailEffectObject(bikeTrails.front());
    titleText->SetText(LocalizationManager::GetTranslation("CSV/" + trail.localizationKey()));
  }

  // 5. The tier's label and buttons.
  premiumOnlyButton->gameObject().SetActive(false);
  // Of the buttons only the premium-only one is reset here, along with this mark. Claim, claimed
  // and buy keep their state until the caller uses one of the setters, which belongs after Init.
  notificationSymbol->SetActive(false);
  tierNrText.SetParameterValue("0", std::to_string(tier), false);
  tierNrTextLabel->SetText(std::to_string(tier));
  const bool premium = BattlePassRewardTiers::GetTierInfo(tier).IsPremiumReward();
  tierLabelBackgroundSprite = premium ? premiumTierBackgroundSprite : freeTierBackgroundSprite;
  tierLabelBackground->color = premium ? engine::Color{0.95f, 0.7f, 0.15f, 1} : engine::Color{0.3f, 0.3f, 0.35f, 1};
  tierLabelBackground->gameObject().SetActive(tier > 0);
}

// ---------------------------------------------------------------- rider

SkinGenerator* BattlePassDisplayReward::Generator() const {
  // The panel's own generator comes first, then the menu scene's. The result is null when neither
  // exists, and it is passed on to DressRider as it is.
  if (skinGenerator) return skinGenerator;
  MenuBackground* background = MenuBackground::current();
  return background ? background->skinGenerator : nullptr;
}

void BattlePassDisplayReward::DoInTime(std::function<void()> action, float seconds) {
  // The panel is the host of the delayed action. Callers still compare serial_, since the panel
  // may be showing another preview by the time the action runs.
  Tessolt::PromiseFactory::StartNew(engine::Handle<engine::Component>(this), std::move(action), seconds);
}

void BattlePassDisplayReward::InitRider(RiderGearType type) {
  UpdateVisualRider();
  const uint64_t serial = serial_;
  // A later preview's own flight wins over this one's.
  DoInTime(
      [this, serial, type] {
        // If this flight was booked at serial 5 and a second Init has raised it to 6, the numbers
        // differ and the camera is left to the newer preview.
        if (serial != serial_ || !rig_) return;
        riderAnimator->SetBool(kShowGloves, true);
        ChangeCameraZoom(type);
      },
      kZoomDelaySeconds);
}

Tessolt::Promise<> BattlePassDisplayReward::UpdateVisualRider() {
  if (MenuBackground* background = MenuBackground::current()) background->willResetRider = true;
  const Equipment::Rider& saved = PlayerData().equipment.data.rider;
  // The preview starts from an empty rider: only the reward's gear is set, in the player's saved
  // colours for that gear type if there are any. Other types stay unset rather than copying what
  // the player wears.
  Equipment::Rider dressed;
  for (const RiderGearDecal* decal : riderDecals) {
    const int32_t type = static_cast<int32_t>(decal->type);
    dressed.riderGearDecal[type] = decal->id;
    if (auto c = saved.riderGearColor0.find(type); c != saved.riderGearColor0.end())
      dressed.riderGearColor0[type] = c->second;
    if (auto c = saved.riderGearColor1.find(type); c != saved.riderGearColor1.end())
      dressed.riderGearColor1[type] = c->second;
  }
  previewEquipment_.rider = dressed;
  // A later preview fades in when its dressing ends.
  if (riderImage) riderImage->color = {1, 1, 1, 0};
  MenuBackground* background = MenuBackground::current();
  const engine::TextureRef environment = background ? background->environmentMap : nullptr;
  SkinGenerator* generator = Generator();
  Tessolt::Promise<> dressing =
      previewrig::DressRider(*this, rider, dressed, generator, environment, riderSkins_, "battlePass");
  // Dressing may end after the panel is destroyed, so the handler goes through a handle and then
  // checks the rig too.
  engine::Handle<BattlePassDisplayReward> self(this);
  const uint64_t serial = serial_;
  dressing.Then([self, serial] {
    BattlePassDisplayReward* p = self.Get();
    if (!p || !p->rig_) return;
    MenuBackground::SetLayerRecursively(p->riderDisplayObject->transform(), engine::kOffscreenRigLayer);
    engine::Handle<engine::Component> image(p->riderImage);
    engine::Tween::Create(kRiderFadeSeconds,
                          [image](float t) {
                            if (auto* i = static_cast<engine::RawImage*>(image.Get())) i->color = {1, 1, 1, t};
                          })
        .SetEase(engine::Ease::OutSine)
        .SetTarget(p);
    p->waitToDisplayRiderUntilEquipmentHasLoaded = false;
    // Only the preview still showing the rider shows it.
    if (serial == p->serial_ && p->display_ == Display::Rider) p->Show(p->riderDisplay, true);
  });
  dressing.Fail(
      [](const Tessolt::Value&) { engine::Log::Warning("The battle pass rider preview could not be dressed"); });
  CountUpdate();
  return dressing;
}

// ---------------------------------------------------------------- sled

void BattlePassDisplayReward::InitBike(BikePartType type) {
  UpdateVisualBike();
  const uint64_t serial = serial_;
  DoInTime(
      [this, serial, type] {
        if (serial == serial_) ChangeCameraZoomBike(type);
      },
      kZoomDelaySeconds);
}

Tessolt::Promise<> BattlePassDisplayReward::UpdateVisualBike() {
  const Equipment& saved = PlayerData().equipment.data;
  // Everything but the bikes and the chosen tier is dropped, including a rider stored by an
  // earlier UpdateVisualRider.
  previewEquipment_ = Equipment();
  previewEquipment_.bikes = saved.bikes;
  previewEquipment_.bikeTier = saved.bikeTier;
  Equipment::Bike& bike = previewEquipment_.currentBike();
  const Equipment::Bike* savedBike = saved.FindBike(saved.bikeTier);
  for (const BikePartDecal* decal : bikeDecals) {
    // Part and tier are read from the saved bike of the current tier. A decal whose part is not
    // there is skipped, and without such a bike all of them are.
    const BikePart* part = savedBike ? BikeTools::GetPart(*savedBike, decal->type) : nullptr;
    if (!part) continue;
    // A decal that is already the default for the part's tier resets the part to its default; any
    // other is stored as an override by its id.
    if (BikeUpgrades().GetDefaultBikePartDecal(decal->type, part->tier) == decal)
      BikeTools::SetBikePartDecalToDefault(bike, part->id, part->tier);
    else
      BikeTools::SetOverrideBikePartDecalId(bike, part->id, decal->id, part->tier);
  }
  // Taken from the preview's bike, not the saved one, and from the first decal, the same one that
  // decides the camera's close-up in Init.
  const BikePart* highlight = bikeDecals.empty() ? nullptr : BikeTools::GetPart(bike, bikeDecals.front()->type);
  MenuBackground* background = MenuBackground::current();
  const int size = background && background->skinGenerator ? background->skinGenerator->bikeResolution
                                                           : QualityUtil::menuBikeResolution();
  // Without the sled graphics an empty action takes the composition's place, so the caller still
  // has a promise and the same handlers are attached.
  Tessolt::Promise<> composed = MenuSledGraphics::Available()
                                    ? bikeGraphics->SetEquipment(previewEquipment_, size, 0, highlight)
                                    : Tessolt::PromiseFactory::StartNew(engine::Handle<engine::Component>(this), [] {});
  engine::Handle<BattlePassDisplayReward> self(this);
  composed.Then([self] {
    BattlePassDisplayReward* p = self.Get();
    if (!p || !p->rig_) return;
    MenuBackground::SetLayerRecursively(p->bikeTransform->gameObject().transform(), engine::kOffscreenRigLayer);
    engine::Handle<engine::Component> sled(p->bikeGraphics);
    // Both ends are read when the composition is done, and only x moves; the other axes keep what
    // the sled has at each step. Going from -1.5 to 0, a t of 0.5 puts it at -0.75.
    const float from = p->bikeTransform->localPosition().x;
    const float to = p->animationCenter->localPosition().x;
    engine::Tween::Create(kSledSlideSeconds,
                          [sled, from, to](float t) {
                            if (!sled) return;
                            engine::Transform& tr = sled->transform();
                            Vector3 at = tr.localPosition();
                            at.x = from + (to - from) * t;
                            tr.SetLocalPosition(at);
                          })
        .SetEase(engine::Ease::OutCubic)
        .SetTarget(p);
  });
  composed.Fail(
      [](const Tessolt::Value&) { engine::Log::Warning("The battle pass sled preview could not be composed"); });
  CountUpdate();
  return composed;
}

void BattlePassDisplayReward::CountUpdate() {
  // Rider and sled updates share this counter, and it counts updates as they start, whether or not
  // they succeed. Were the limit 3, two calls would return here and the third would reset the
  // count and unload unused assets.
  if (++updateBikeGraphicCounter < kUnloadEveryUpdates) return;
  updateBikeGraphicCounter = 0;
  ++unloads_;
  engine::Assets::UnloadUnusedAssets();
}

// ---------------------------------------------------------------- camera flights

engine::Transform* BattlePassDisplayReward::RiderCameraTarget(RiderGearType type) const {
  // Types without a close-up give null, which Fly takes as no flight, leaving the camera where it
  // is. A new gear type needs a case here as well as a target in Build.
  switch (type) {
    case RiderGearType::Helmet:
      return riderCameraHelmetTransform;
    case RiderGearType::Goggles:
      return riderCameraGogglesTransform;
    case RiderGearType::Gloves:
      return riderCameraGlovesTransform;
    case RiderGearType::Jersey:
      return riderCameraTorsoTransform;
    case RiderGearType::Pants:
      return riderCameraPantsTransform;
    case RiderGearType::Boots:
      return riderCameraBootsTransform;
    default:
      return nullptr;
  }
}

engine::Transform* BattlePassDisplayReward::BikeCameraTarget(BikePartType type) const {
  switch (type) {
    case BikePartType::Bar:
      return bikeCameraBarTransform;
    case BikePartType::Seat:
      return bikeCameraSeatTransform;
    case BikePartType::Ecu:
      return bikeCameraEcuTransform;
    case BikePartType::Skis:
      return bikeCameraSkisTransform;
    case BikePartType::Track:
      return bikeCameraTrackTransform;
    case BikePartType::Hood:
      return bikeCameraHoodTransform;
    case BikePartType::Engine:
      return bikeCameraEngineTransform;
    default:
      return nullptr;
  }
}

void BattlePassDisplayReward::ChangeCameraZoom(RiderGearType type) { Fly(riderRenderCamera, RiderCameraTarget(type)); }

void BattlePassDisplayReward::ChangeCameraZoomBike(BikePartType type) { Fly(bikeRenderCamera, BikeCameraTarget(type)); }

void BattlePassDisplayReward::Fly(engine::Camera* camera, engine::Transform* target) {
  if (!camera || !target || !rig_) return;
  // Stops an unfinished flight of this camera; otherwise its tweens and the new ones would both
  // write the transform. The new flight starts from wherever the old one had got to.
  engine::Tweens::Kill(camera);
  engine::Handle<engine::Component> eye(camera);
  const Vector3 fromPosition = camera->transform().position(), toPosition = target->position();
  // Angles are compared in local space, which works because the camera and its targets are built
  // under the same rig node.
  const Vector3 fromAngles = camera->transform().localEulerAngles();
  const Vector3 rawTo = target->localRotation().eulerAngles();
  // The blend below is linear, so going from 10 to 350 degrees would turn 340 the long way round;
  // each axis's end is therefore chosen relative to its starting angle.
  const Vector3 toAngles{Nearest(fromAngles.x, rawTo.x), Nearest(fromAngles.y, rawTo.y),
                         Nearest(fromAngles.z, rawTo.z)};
  // Two tweens of equal length and easing move position and angles in step; both are registered on
  // the camera, which lets one Kill end them together.
  engine::Tween::Create(kCameraFlightSeconds,
                        [eye, fromPosition, toPosition](float t) {
                          if (eye) eye->transform().SetPosition(fromPosition + (toPosition - fromPosition) * t);
                        })
      .SetEase(engine::Ease::InOutSine)
      .SetTarget(camera);
  engine::Tween::Create(kCameraFlightSeconds,
                        [eye, fromAngles, toAngles](float t) {
                          if (eye) eye->transform().SetLocalEulerAngles(fromAngles + (toAngles - fromAngles) * t);
                        })
      .SetEase(engine::Ease::InOutSine)
      .SetTarget(camera);
}
