/*
 * Shows what a store offer holds in pages, one per sled decal set, rider gear piece or set, or
 * trail, each filmed by a camera in a rig of its own. Init turns the reward's ids into pages,
 * prepares the first page of each kind and shows page 0. The arrows move currentIndex and call
 * ShowItem, which switches the view and then redraws its content. Sled and rider are built
 * asynchronously, so their callbacks hold the popup by handle and compare serial_, which Init and
 * OnDestroy raise. Leaving resets the menu background's equipment.
 */
#include "menus/store/DecalPreviewPopup.h"

#include <algorithm>
#include <set>

#include <fmt/format.h>

#include "core/Assert.h"
#include "core/Assets.h"
#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Scene.h"
#include "core/Transform.h"
#include "core/tween/Tween.h"
#include "engine/render/Camera.h"
#include "engine/render/QualityUtil.h"
#include "engine/render/RenderLayers.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/promise/PromiseFactory.h"
#include "garage/BikeUpgradeManager.h"
#include "garage/EffectManager.h"
#include "garage/SledEquipment.h"
#include "menus/garage/ColorPickerButton.h"
#include "menus/store/PreviewRig.h"
#include "menus/store/PurchaseButton.h"
#include "menus/store/StoreComponents.h"
#include "menus/store/StoreOfferWidget.h"
#include "menuscene/GarageCameras.h"
#include "menuscene/MenuBackground.h"
#include "menuscene/MenuSledGraphics.h"
#include "menuscene/RiderAnimators.h"
#include "menuscene/TrailPreview.h"
#include "progression/economy/CSVRewardManager.h"
#include "race/presentation/audio/Audio.h"
#include "race/presentation/compose/SkinGenerator.h"
#include "race/presentation/graphics/PlayerGraphics.h"
#include "ui/framework/PopupLayout.h"
#include "ui/framework/UIResources.h"
#include "ui/widgets/Paging.h"
#include "ui/widgets/WidgetArt.h"
#include "userdata/MyUserData.h"
#include "userdata/StoreOffer.h"
#include "userdata/UserDataManager.h"

using engine::Vector3;
using previewrig::Node;

namespace {

// The popup's rigs stand apart from the battle pass panels' on the off-screen layer.
constexpr Vector3 kRigPosition{-9000, -6000, 0};
// The sled rig stands at 0, the rider's at 60 and the trail's at 120, so that each camera sees its
// own model and not its neighbour's.
constexpr float kViewSpacing = 60;
// The sled slides between -4, 0 and 4; the outer two have to lie outside its camera's picture,
// since the sled jumps from one to the other.
constexpr float kAnchorSpread = 4;

void SetActive(engine::GameObject* go, bool on) {
  if (go && go->activeSelf() != on) go->SetActive(on);
}

const char* KindName(StoreManager::ItemType kind) {
  switch (kind) {
    case StoreManager::ItemType::SledDecal:
      return "SledDecal";
    case StoreManager::ItemType::RiderGear:
      return "RiderGear";
    case StoreManager::ItemType::Trails:
      return "Trails";
    default:
      return "Unknown";
  }
}

bool IsPageKind(StoreManager::ItemType kind) {
  return kind == StoreManager::ItemType::SledDecal || kind == StoreManager::ItemType::RiderGear ||
         kind == StoreManager::ItemType::Trails;
}

// Gives the whole set, also the decals the offer does not name. An empty or unknown set name gives
// just the fallback, so the result has at least one entry and callers may take front(). The
// pointers belong to the upgrade manager's lists.
std::vector<const BikePartDecal*> SledSet(const std::string& setName, const BikePartDecal& fallback) {
  std::vector<const BikePartDecal*> out;
  auto& bySet = BikeUpgrades().decalBySet;
  if (auto it = bySet.find(setName); !setName.empty() && it != bySet.end())
    for (const auto& d : it->second) out.push_back(d.get());
  if (out.empty()) out.push_back(&fallback);
  return out;
}

// The id may be a set name or a single piece's id; the set is tried first. Unlike SledSet it can
// come back empty, when the id is neither, so callers test before using front().
std::vector<const RiderGearDecal*> GearSet(const std::string& id) {
  std::vector<const RiderGearDecal*> out;
  auto& bySet = RiderGears().riderGearDecalBySetDict;
  if (auto it = bySet.find(id); it != bySet.end())
    for (const auto& d : it->second) out.push_back(d.get());
  else if (const RiderGearDecal* one = RiderGears().GetRiderGearDecal(id))
    out.push_back(one);
  return out;
}

// Zero for an unknown or empty set; BuildPages raises that to 1 before it uses it as a step.
size_t GearSetSize(const std::string& setName) {
  auto& bySet = RiderGears().riderGearDecalBySetDict;
  auto it = bySet.find(setName);
  return it == bySet.end() ? 0 : it->second.size();
}

}  // namespace

// ---------------------------------------------------------------- pages

std::vector<DecalPreviewItem> DecalPreviewPopup::BuildPages(const std::vector<std::string>& itemIds) {
  // As a set, repeated ids count once, and the pages follow the order of the game's own lists
  // instead of the reward's.
  const std::set<std::string> ids(itemIds.begin(), itemIds.end());
  std::vector<const BikePartDecal*> sled;
  for (const auto& d : BikeUpgrades().allPartDecalsList)
    if (ids.count(d->id)) sled.push_back(d.get());
  std::vector<const RiderGearDecal*> gear;
  for (const auto& d : RiderGears().allRiderGearDecalsList)
    if (ids.count(d->id)) gear.push_back(d.get());
  std::vector<std::string> trails;
  // Default trails make no page, even if the reward names one.
  if (const EffectHandler* effects = Effects().effectHandler.get())
    for (const auto& t : effects->trailList)
      if (ids.count(t.id) && !t.isDefault()) trails.push_back(t.id);

  std::vector<DecalPreviewItem> pages;
  if (!sled.empty()) {
    // A decal outside any set stands for a set of one, so the walk always moves on.
    const size_t setSize = std::max<size_t>(1, SledSet(sled.front()->decalSetName, *sled.front()).size());
    // Takes one decal per set: six decals in two sets of three are read at 0 and 3 and give two
    // pages. The step comes from the first set, so this relies on whole sets of equal size that
    // lie together in the list.
    for (size_t i = 0; i < sled.size(); i += setSize) {
      const BikePartDecal& at = *sled[i];
      DecalPreviewItem page;
      page.itemType = ItemType::SledDecal;
      page.itemId = at.decalSetName.empty() ? at.id : at.decalSetName;
      page.bikeDecalsInSet = SledSet(at.decalSetName, at);
      pages.push_back(std::move(page));
    }
  }
  // The id becomes both the page's id and the key for GearSet, so a set name yields all its pieces
  // on one page.
  auto gearPage = [&](const std::string& id) {
    DecalPreviewItem page;
    page.itemType = ItemType::RiderGear;
    page.itemId = id;
    page.riderDecalsInSet = GearSet(id);
    pages.push_back(std::move(page));
  };
  // A single piece that belongs to a set is shown as the whole set. Loose pieces get a page each,
  // decided by the first one alone. Otherwise the list is walked set by set, like the sled decals.
  if (gear.size() == 1) {
    gearPage(gear.front()->decalSetName.empty() ? gear.front()->id : gear.front()->decalSetName);
  } else if (!gear.empty() && gear.front()->decalSetName.empty()) {
    for (const RiderGearDecal* d : gear) gearPage(d->id);
  } else if (!gear.empty()) {
    const size_t setSize = std::max<size_t>(1, GearSetSize(gear.front()->decalSetName));
    for (size_t i = 0; i < gear.size(); i += setSize)
      gearPage(gear[i]->decalSetName.empty() ? gear[i]->id : gear[i]->decalSetName);
  }
  // Trails come last. Init counts on the sled pages being first: index 0 is a sled page whenever
  // there is one.
  for (const std::string& t : trails) {
    DecalPreviewItem page;
    page.itemType = ItemType::Trails;
    page.itemId = t;
    pages.push_back(std::move(page));
  }
  return pages;
}

// ---------------------------------------------------------------- opening

void DecalPreviewPopup::Init(StoreOffer& storeOffer, Equipment& equipment, StoreOfferWidget* widget) {
  // Raised first, so that callbacks still on their way from an earlier Init no longer match and
  // leave the spinner and the camera alone.
  ++serial_;
  SetActive(colorPickerContainer, false);
  // Kept by pointer and written to when a sled page is tried on, so the caller's equipment and the
  // widget must outlive the popup's use of them.
  userEquipment = &equipment;
  offerWidget = widget;
  currentIndex = 0;

  std::vector<std::string> ids;
  // An unknown reward leaves the list empty: no page is prepared or displayed below.
  if (const auto reward = CSVRewardManager::GetReward(storeOffer.rewardKey))
    for (const auto& [id, count] : reward->itemRewards) ids.push_back(id);
  previewItems = BuildPages(ids);

  if (loadingSpinner) {
    engine::Handle<engine::GameObject> spinner(loadingSpinner);
    // Turns without end, also while the spinner is hidden, so the later code only has to switch
    // the object on and off. OnClickBack and OnDestroy stop it by its target.
    engine::Tween::Create(kSpinnerTurnSeconds,
                          [spinner](float t) {
                            if (spinner) spinner->transform().SetLocalEulerAngles({0, 0, -360 * t});
                          })
        .SetEase(engine::Ease::Linear)
        .SetLoops(-1)
        .SetTarget(loadingSpinner);
    SetActive(loadingSpinner, false);
  }
  // Gives the first page of a kind, or end() when the offer has none.
  auto first = [&](ItemType kind) {
    return std::find_if(previewItems.begin(), previewItems.end(),
                        [kind](const DecalPreviewItem& p) { return p.itemType == kind; });
  };
  // Each kind in the offer is prepared now, not when its page is first reached. The sled is only
  // set off here: its page is read when the slide ends, by currentIndex, which is 0 again by then.
  if (first(ItemType::SledDecal) != previewItems.end()) MoveAndUpdateBike(Direction::Right);
  if (auto r = first(ItemType::RiderGear); r != previewItems.end()) {
    // UpdateRiderEquipment reads currentIndex instead of taking an index, so it must point at the
    // rider page while the rider is dressed.
    currentIndex = static_cast<int>(r - previewItems.begin());
    InitRider();
  }
  if (auto t = first(ItemType::Trails); t != previewItems.end() && trailPreview)
    trailPreview->Init(this, t->itemId, equipment);

  // Undoes the detour to the rider page. It has to come before ChangeItemDisplay, which reads the
  // current page to decide on the colour pickers.
  currentIndex = 0;
  if (!previewItems.empty()) ChangeItemDisplay(previewItems.front().itemType);
  if (titleText) titleText->SetText(StoreManager::GetStoreTitle(storeOffer));
  if (dots) dots->Init(0, numberOfItems());
  SetActive(dots ? &dots->gameObject() : nullptr, hasMultipleDecals());
  SetActive(arrowLeft, hasMultipleDecals());
  SetActive(arrowRight, hasMultipleDecals());
  if (button) button->Init(storeOffer);

  // A sled upgrade offer is known by one of its widget's components. From tier 10 on, the offer's
  // extra text replaces the title set above, which is why this comes after it.
  const bool sledUpgrade =
      widget && std::any_of(widget->components.begin(), widget->components.end(),
                            [](OfferBaseComponent* c) { return dynamic_cast<SledUpgradeHandler*>(c) != nullptr; });
  if (sledUpgrade && BikeUpgrades().GetBestOwnedBikeTier() >= 10 && titleText)
    titleText->SetText(LocalizationManager::GetTranslation(storeOffer.extraTextRaw));
}

// ---------------------------------------------------------------- paging

void DecalPreviewPopup::ChangeItemDisplay(ItemType kind) {
  // Switches one view on and the other two off, together with their cameras, and then the colour
  // pickers. It does not change what the views contain; ShowItem does that afterwards.
  GLIMRA_ASSERT(IsPageKind(kind), "a preview page is a sled decal, rider gear or trail page");
  const bool riderOn = kind == ItemType::RiderGear, sledOn = kind == ItemType::SledDecal;
  Show(riderDisplayObject, riderRenderCamera, riderImage, riderTarget_, "riderPreviewTexture (Temp)", riderOn);
  Show(sledDisplayObject, sledRenderCamera, sledImage, sledTarget_, "bikePreviewTexture (Temp)", sledOn);
  Show(trailDisplayObject, trailPreview ? trailPreview->trailRenderCamera : nullptr, trailImage, trailTarget_,
       "trailPreviewTexture (Temp)", kind == ItemType::Trails);
  bool label = false, primary = false, secondary = false;
  if (riderOn) {
    const DecalPreviewItem* page =
        currentIndex < numberOfItems() ? &previewItems[static_cast<size_t>(currentIndex)] : nullptr;
    // The first piece decides. A default mask hides the label and both pickers, other gear shows
    // all three, a sled page only the label and the primary picker, and a trail page none.
    const bool defaultMask = page && !page->riderDecalsInSet.empty() && page->riderDecalsInSet.front()->isDefaultMask();
    label = primary = secondary = !defaultMask;
  } else if (sledOn) {
    label = primary = true;
  }
  SetActive(colorPickerTextObject, label);
  SetActive(primaryColorPicker ? &primaryColorPicker->gameObject() : nullptr, primary);
  SetActive(secondaryColorPicker ? &secondaryColorPicker->gameObject() : nullptr, secondary);
}

// The view is switched before the content is redrawn. currentIndex must already equal index,
// because the sled and rider updates read the member and not the argument.
void DecalPreviewPopup::ShowItem(ItemType kind, int index, Direction direction) {
  GLIMRA_ASSERT(IsPageKind(kind), "a preview page is a sled decal, rider gear or trail page");
  ChangeItemDisplay(kind);
  if (kind == ItemType::SledDecal)
    MoveAndUpdateBike(direction);
  else if (kind == ItemType::RiderGear)
    UpdateVisualRider(index);
  else if (trailPreview)
    trailPreview->UpdateTrail(previewItems[static_cast<size_t>(index)].itemId);
}

void DecalPreviewPopup::OnClickChangeSkinLeft() {
  if (previewItems.empty()) return;
  if (Audio::hasInstance()) Audio::PlaySound("UI_interaction_general");
  // Wraps around: with three pages, left from 0 goes to 2. The empty list was turned away above,
  // since it would give -1 here.
  currentIndex = currentIndex == 0 ? numberOfItems() - 1 : currentIndex - 1;
  if (dots) dots->UpdateCurrentDot(currentIndex);
  ShowItem(previewItems[static_cast<size_t>(currentIndex)].itemType, currentIndex, Direction::Left);
}

void DecalPreviewPopup::OnClickChangeSkinRight() {
  if (previewItems.empty()) return;
  if (Audio::hasInstance()) Audio::PlaySound("UI_interaction_general");
  // Wraps the other way: with three pages, right from 2 goes to 0.
  currentIndex = currentIndex + 1 >= numberOfItems() ? 0 : currentIndex + 1;
  if (dots) dots->UpdateCurrentDot(currentIndex);
  ShowItem(previewItems[static_cast<size_t>(currentIndex)].itemType, currentIndex, Direction::Right);
}

// The render texture is attached the first time a view is shown and then kept, so flipping back
// needs no new one. A hidden view's camera is disabled, which saves rendering a picture nobody
// sees.
void DecalPreviewPopup::Show(engine::GameObject* view, engine::Camera* camera, engine::RawImage* image,
                             CameraImageTarget& target, const char* name, bool shown) {
  SetActive(view, shown);
  if (!camera) return;
  if (shown && !target.attached() && image) target.Attach(camera, image, name);
  camera->SetEnabled(shown);
}

// ---------------------------------------------------------------- sled

void DecalPreviewPopup::SlideSled(engine::Transform* to, float seconds, bool easeIn, std::function<void()> done) {
  // With nothing to move, the next step still runs, at once; otherwise the sled would never be
  // rebuilt.
  if (!sledTransform || !to) {
    if (done) done();
    return;
  }
  // One slide at a time may drive the position. The new one starts from where the sled is now, so
  // quick presses on the arrows do not make it jump.
  engine::Tweens::Kill(sledTransform);
  engine::Handle<engine::GameObject> sled(&sledTransform->gameObject());
  const Vector3 from = sledTransform->localPosition(), target = to->localPosition();
  auto tween = engine::Tween::Create(seconds,
                                     [sled, from, target](float t) {
                                       if (sled) sled->transform().SetLocalPosition(from + (target - from) * t);
                                     })
                   .SetEase(easeIn ? engine::Ease::InQuad : engine::Ease::OutCubic)
                   .SetTarget(sledTransform);
  if (done) tween.OnComplete(std::move(done));
}

// Sends the old sled out to one side and brings the new one in from the other. For Right it leaves
// towards 4, is put at -4 unseen, and slides to 0 once its new look is ready; for Left the signs
// swap.
void DecalPreviewPopup::MoveAndUpdateBike(Direction direction) {
  engine::Transform* out = direction == Direction::Left ? animationLeft : animationRight;
  engine::Transform* in = direction == Direction::Left ? animationRight : animationLeft;
  engine::Handle<DecalPreviewPopup> self(this);
  SlideSled(out, kSlideOutSeconds, true, [self, in] {
    // The popup may be gone by the time the slide ends, so it is looked up again through the
    // handle.
    DecalPreviewPopup* p = self.Get();
    if (!p) return;
    if (p->sledTransform && in) p->sledTransform->SetLocalPosition(in->localPosition());
    p->UpdateVisualBike();
  });
}

// Binds the primary picker to the page and starts the rebuild. It runs when the slide out is over
// and uses the page current at that moment. The pages must not be empty.
void DecalPreviewPopup::UpdateVisualBike() {
  SetActive(loadingSpinner, true);
  const DecalPreviewItem& page = previewItems[static_cast<size_t>(currentIndex)];
  if (primaryColorPicker && !page.bikeDecalsInSet.empty()) {
    Equipment& saved = PlayerData().equipment.data;
    // The picker works on the part the saved bike really has for the decal's type, taken from the
    // first decal of the set.
    if (const BikePart* part = BikeTools::GetPart(saved.currentBike(), page.bikeDecalsInSet.front()->type))
      primaryColorPicker->InitSled(*part, true);
    engine::Handle<DecalPreviewPopup> self(this);
    // The rider page uses the same picker, so each page sets this callback anew to get its own
    // redraw.
    primaryColorPicker->onColorPreview = [self] {
      if (DecalPreviewPopup* p = self.Get()) p->UpdateSledEquipment();
    };
  }
  UpdateSledEquipment();
}

// Also called for each colour preview, so it checks the page kind again and returns when the
// current page is no sled page.
void DecalPreviewPopup::UpdateSledEquipment() {
  if (currentIndex >= numberOfItems() || !userEquipment) return;
  const DecalPreviewItem& page = previewItems[static_cast<size_t>(currentIndex)];
  if (page.itemType != ItemType::SledDecal) return;
  Equipment& saved = PlayerData().equipment.data;
  MenuBackground* background = MenuBackground::current();
  Equipment::Bike& bike = userEquipment->currentBike();
  for (const BikePartDecal* decal : page.bikeDecalsInSet) {
    // The saved bike tells which part a decal goes on; the change itself is written to the trial
    // equipment. A type the bike has no part for is passed over.
    const BikePart* part = BikeTools::GetPart(saved.currentBike(), decal->type);
    if (!part) continue;
    // Marks the menu's bike for a reset before the trial look is set; OnClickBack then asks the
    // background for that reset.
    if (background) background->willResetBike = true;
    // A part's own default decal is set by going back to the default, not by storing it as an
    // override.
    if (decal->IsDefaultFor(*part))
      BikeTools::SetBikePartDecalToDefault(bike, part->id, userEquipment->bikeTier);
    else
      BikeTools::SetOverrideBikePartDecalId(bike, part->id, decal->id, userEquipment->bikeTier);
  }
  // Uses the menu background's texture size where there is one, so the preview is composed at the
  // same resolution, and the quality setting's size otherwise.
  const int size = background && background->skinGenerator ? background->skinGenerator->bikeResolution
                                                           : QualityUtil::menuBikeResolution();
  // Without sled graphics an empty promise takes its place, so the slide in and the hiding of the
  // spinner run along the same path.
  Tessolt::Promise<> composed = sledGraphics && MenuSledGraphics::Available()
                                    ? sledGraphics->SetEquipment(*userEquipment, size, 0, nullptr)
                                    : Tessolt::PromiseFactory::StartNew(engine::Handle<engine::Component>(this), [] {});
  engine::Handle<DecalPreviewPopup> self(this);
  const uint64_t serial = serial_;
  composed.Then([self, serial] {
    DecalPreviewPopup* p = self.Get();
    // A missing rig_ means OnDestroy has run, and the transforms used below went with it.
    if (!p || !p->rig_) return;
    // The layer is set again after composing, so that parts hung under the sled by then are also
    // on the layer of the rigs.
    if (p->sledTransform)
      MenuBackground::SetLayerRecursively(p->sledTransform->gameObject().transform(), engine::kOffscreenRigLayer);
    // Only now does the sled come in, so the player sees the finished look and not the old one.
    p->SlideSled(p->animationCenter, kSlideInSeconds, false, {});
    if (p->userEquipment) p->CheckForBikeEffect(*p->userEquipment);
    // A result from an earlier Init must not hide the spinner that now waits for a newer one.
    if (serial == p->serial_) SetActive(p->loadingSpinner, false);
  });
  composed.Fail([](const Tessolt::Value&) { engine::Log::Warning("The offer preview's sled could not be composed"); });
  CountRebuild();
}

// Replaces the effect on the sled to suit the decals now on it. It looks at every override of the
// bike at the current tier, not just the page's, so an effect stays while the decal that brings it
// is on.
void DecalPreviewPopup::CheckForBikeEffect(const Equipment& equipment) {
  if (bikeEffect) engine::Destroy(bikeEffect.Get());
  bikeEffect = {};
  const EffectHandler* effects = Effects().effectHandler.get();
  const Equipment::Bike* bike = equipment.FindBike(equipment.bikeTier);
  if (!effects || !bike || !sledEffectRoot) return;
  // Effects are looked up by a decal's first diffuse texture. As a set, parts that share a texture
  // ask for its effect once.
  std::set<std::string> textures;
  for (const auto& [partId, decalId] : bike->overrideBikePartDecal)
    if (const BikePartDecal* d = BikeUpgrades().GetBikePartDecal(decalId)) textures.insert(d->decalDiffuse0);
  for (const std::string& texture : textures)
    if (const EffectHandler::BikeFX* fx = effects->GetBikeEffectObject(texture)) {
      engine::Handle<engine::GameObject> made = fx->effect.Instantiate();
      if (!made) continue;
      made->transform().SetParent(sledEffectRoot, false);
      bikeEffect = made;
    }
}

// Sled and rider rebuilds share one counter. Each leaves textures behind, but unloading is slow,
// so it waits until kRebuildsPerRelease of them have been made, then starts again from zero.
void DecalPreviewPopup::CountRebuild() {
  if (++updateBikeGraphicCounter < kRebuildsPerRelease) return;
  updateBikeGraphicCounter = 0;
  ++releases_;
  engine::Assets::UnloadUnusedAssets();
}

// ---------------------------------------------------------------- rider

void DecalPreviewPopup::UpdateVisualRider(int index) {
  if (index < 0 || index >= numberOfItems()) return;
  if (MenuBackground* background = MenuBackground::current()) background->willResetRider = true;
  // Hidden until the new gear is on; the dressing callback shows it again.
  SetActive(rider.root, false);
  SetActive(loadingSpinner, true);
  const DecalPreviewItem& page = previewItems[static_cast<size_t>(index)];
  hasOnlyOneRiderGear = page.riderDecalsInSet.size() == 1;
  // A page with one piece binds the pickers to that piece's type; a set, or an empty page, binds
  // them to Set. riderGearType is kept for single pieces only, for InitRider's delayed zoom.
  const RiderGearType pickerType = hasOnlyOneRiderGear ? page.riderDecalsInSet.front()->type : RiderGearType::Set;
  if (hasOnlyOneRiderGear) riderGearType = pickerType;
  engine::Handle<DecalPreviewPopup> self(this);
  for (ColorPickerButton* picker : {primaryColorPicker, secondaryColorPicker})
    if (picker) {
      picker->InitRiderGear(pickerType);
      picker->onColorPreview = [self] {
        if (DecalPreviewPopup* p = self.Get()) p->UpdateRiderEquipment();
      };
    }
  UpdateRiderEquipment();
  // One piece gets a fixed close-up, so the button that swaps between near and far is only offered
  // for more.
  SetActive(riderZoomButton, page.riderDecalsInSet.size() > 1);
  if (hasOnlyOneRiderGear) ChangeCameraZoom(riderGearType, false);
}

// Also the target of the colour pickers' preview, so like its sled counterpart it returns unless a
// rider page is current.
void DecalPreviewPopup::UpdateRiderEquipment() {
  if (currentIndex >= numberOfItems() || !userEquipment) return;
  const DecalPreviewItem& page = previewItems[static_cast<size_t>(currentIndex)];
  if (page.itemType != ItemType::RiderGear) return;
  const Equipment::Rider& from = userEquipment->rider;
  // Starts from an empty rider and puts on only the page's pieces, so the player's other gear is
  // not carried over. The colours come from the trial equipment, and a type with no colour there
  // stays without one.
  Equipment::Rider dressed;
  for (const RiderGearDecal* decal : page.riderDecalsInSet) {
    const int32_t type = static_cast<int32_t>(decal->type);
    dressed.riderGearDecal[type] = decal->id;
    if (auto c = from.riderGearColor0.find(type); c != from.riderGearColor0.end())
      dressed.riderGearColor0[type] = c->second;
    if (auto c = from.riderGearColor1.find(type); c != from.riderGearColor1.end())
      dressed.riderGearColor1[type] = c->second;
  }
  // Made transparent at once, so the old picture does not show while the new gear is composed; the
  // fade below brings it back.
  if (riderImage) riderImage->color = {1, 1, 1, 0};
  MenuBackground* background = MenuBackground::current();
  SkinGenerator* generator = background ? background->skinGenerator : nullptr;
  const engine::TextureRef environment = background ? background->environmentMap : nullptr;
  Tessolt::Promise<> dressing =
      previewrig::DressRider(*this, rider, dressed, generator, environment, riderSkins_, "offerPreview");
  engine::Handle<DecalPreviewPopup> self(this);
  const uint64_t serial = serial_;
  dressing.Then([self, serial] {
    DecalPreviewPopup* p = self.Get();
    if (!p || !p->rig_) return;
    if (p->riderDisplayObject)
      MenuBackground::SetLayerRecursively(p->riderDisplayObject->transform(), engine::kOffscreenRigLayer);
    engine::Handle<engine::Component> image(p->riderImage);
    // Owned by the popup as its target, so OnDestroy stops it with the popup's own tweens. The
    // alpha follows t directly, from 0 to 1.
    engine::Tween::Create(kRiderFadeSeconds,
                          [image](float t) {
                            if (auto* i = static_cast<engine::RawImage*>(image.Get())) i->color = {1, 1, 1, t};
                          })
        .SetEase(engine::Ease::OutSine)
        .SetTarget(p);
    SetActive(p->rider.root, true);
    if (serial == p->serial_) SetActive(p->loadingSpinner, false);
  });
  dressing.Fail([](const Tessolt::Value&) { engine::Log::Warning("The offer preview's rider could not be dressed"); });
  CountRebuild();
}

// Dresses the first rider page and, after a short delay, moves the camera. The delay keeps the
// first zoom from being over before the popup has opened.
void DecalPreviewPopup::InitRider() {
  UpdateVisualRider(currentIndex);
  engine::Handle<DecalPreviewPopup> self(this);
  const uint64_t serial = serial_;
  Tessolt::PromiseFactory::StartNew(
      engine::Handle<engine::Component>(this),
      [self, serial] {
        DecalPreviewPopup* p = self.Get();
        // If the popup has closed or been given a new offer in the meantime, the late zoom is
        // dropped.
        if (!p || serial != p->serial_) return;
        // The single piece is framed at once, without a flight; a set goes through the zoom toggle
        // and so flies.
        if (p->riderAnimator) p->riderAnimator->SetBool(kShowGloves, true);
        if (p->hasOnlyOneRiderGear)
          p->ChangeCameraZoom(p->riderGearType, true);
        else
          p->OnClickChangeCameraZoom();
      },
      kFirstZoomDelaySeconds);
}

// Gives null for Set and types without a close-up of their own; Fly takes that as an order to stay
// where it is.
engine::Transform* DecalPreviewPopup::RiderCameraTarget(RiderGearType type) const {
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

void DecalPreviewPopup::ChangeCameraZoom(RiderGearType type, bool instant) { Fly(RiderCameraTarget(type), instant); }

// The flag flips after the target is chosen, so it names the state the camera is now heading for.
void DecalPreviewPopup::OnClickChangeCameraZoom() {
  Fly(isCameraZoomedOut ? riderCameraZoomedInTransform : riderCameraZoomedOutTransform, false);
  isCameraZoomedOut = !isCameraZoomedOut;
}

// Moves the rider camera to a target, at once or in a smooth flight. Flights in progress are
// stopped first, since two would pull at the same camera. Positions are world ones but angles
// local, which fits because the camera and its targets share the rider rig as parent.
void DecalPreviewPopup::Fly(engine::Transform* target, bool instant) {
  if (!riderRenderCamera || !target) return;
  engine::Transform& eye = riderRenderCamera->transform();
  engine::Tweens::Kill(riderRenderCamera);
  const Vector3 toPosition = target->position();
  const Vector3 rawTo = target->localRotation().eulerAngles();
  if (instant) {
    eye.SetPosition(toPosition);
    eye.SetLocalEulerAngles(rawTo);
    return;
  }
  engine::Handle<engine::Component> camera(riderRenderCamera);
  const Vector3 fromPosition = eye.position(), fromAngles = eye.localEulerAngles();
  // The blend runs over plain angle numbers: from 350 straight to 10 it would turn 340 degrees
  // back instead of 20 forward. So the end angles are first matched to the start angles.
  const Vector3 toAngles{previewrig::Nearest(fromAngles.x, rawTo.x), previewrig::Nearest(fromAngles.y, rawTo.y),
                         previewrig::Nearest(fromAngles.z, rawTo.z)};
  engine::Tween::Create(kCameraSeconds,
                        [camera, fromPosition, toPosition, fromAngles, toAngles](float t) {
                          if (!camera) return;
                          camera->transform().SetPosition(fromPosition + (toPosition - fromPosition) * t);
                          camera->transform().SetLocalEulerAngles(fromAngles + (toAngles - fromAngles) * t);
                        })
      .SetEase(engine::Ease::InOutSine)
      .SetTarget(riderRenderCamera);
}

// ---------------------------------------------------------------- buying and leaving

void DecalPreviewPopup::OnClickBuy() {
  // The purchase is left to the offer's own widget. The preview closes right after the call,
  // whatever comes of it.
  if (offerWidget) offerWidget->OnClickBuy();
  OnClickBack();
}

void DecalPreviewPopup::OnClickBack() {
  // The menu's sled and rider go back to the real equipment before the popup closes.
  if (MenuBackground* background = MenuBackground::current()) background->ResetEquipment();
  if (loadingSpinner) engine::Tweens::Kill(loadingSpinner);
  Close();
}

void DecalPreviewPopup::Update() {
  if (button) button->UpdateButton();
}

void DecalPreviewPopup::OnDestroy() {
  // Makes waiting callbacks outdated before anything they use is taken down.
  ++serial_;
  // Tweens are stopped by target, and four are in use: the popup for the rider's fade, the
  // spinner, the sled and the rider camera.
  engine::Tweens::Kill(this);
  if (loadingSpinner) engine::Tweens::Kill(loadingSpinner);
  if (sledTransform) engine::Tweens::Kill(sledTransform);
  if (riderRenderCamera) engine::Tweens::Kill(riderRenderCamera);
  // Render textures go before the rig, because the cameras they are attached to are destroyed with
  // it.
  riderTarget_.Release();
  sledTarget_.Release();
  trailTarget_.Release();
  // The rig is a root object of its own and not a child of the popup, so it would stay in the
  // scene if it were not destroyed here.
  if (rig_) engine::Destroy(rig_.Get());
  rig_ = {};
  Popup<DecalPreviewPopup>::OnDestroy();
}

// ---------------------------------------------------------------- the print

std::string DecalPreviewPopup::StatusLine() {
  const auto* p = engine::FindObjectOfType<DecalPreviewPopup>();
  if (!p) return "preview none";
  std::string kinds;
  // Each kind is named once, in page order: two sled pages and a trail print "SledDecal,Trails"
  // with a page count of 3.
  std::vector<ItemType> seen;
  for (const DecalPreviewItem& page : p->previewItems)
    if (std::find(seen.begin(), seen.end(), page.itemType) == seen.end()) {
      seen.push_back(page.itemType);
      kinds += (kinds.empty() ? "" : ",") + std::string(KindName(page.itemType));
    }
  auto shown = [](const engine::GameObject* go) { return go && go->activeSelf() ? "shown" : "hidden"; };
  return fmt::format("preview pages {} kinds {} current {} dots {} zoom {}", p->numberOfItems(),
                     kinds.empty() ? "none" : kinds, p->currentIndex, shown(p->dots ? &p->dots->gameObject() : nullptr),
                     shown(p->riderZoomButton));
}

// ---------------------------------------------------------------- the template

namespace {

engine::Button* ArrowButton(engine::RectTransform& panel, const char* name, float x, const char* text) {
  return widgets::Button(panel, {.box = {.name = name, .position = {x, 40}, .size = {100, 140}},
                                 .panel = {.sprite = "button_secondary", .raycastTarget = true},
                                 .label = {.fontSize = 60, .bold = true, .text = text}});
}

// Makes a hidden frame with its picture and hands the frame back through out. It starts inactive,
// so nothing shows until ChangeItemDisplay picks a view.
engine::RawImage* View(engine::RectTransform& panel, const char* name, engine::GameObject** out) {
  engine::RectTransform* box = widgets::Box(panel, {.name = name, .position = {0, 40}, .size = {900, 520}});
  *out = &box->gameObject();
  box->gameObject().SetActive(false);
  engine::RawImage* image = previewrig::Picture(*box);
  if (auto* rt = engine::AsRect(image->transform())) rt->SetSizeDelta({900, 520});
  return image;
}

// Builds the panel first and the rigs after it, filling in the popup's pointers along the way. The
// listeners hold the popup by plain pointer, which is sound while their buttons live on its own
// panel.
engine::Handle<engine::GameObject> BuildPreviewPopup() {
  namespace L = PopupLayout;
  auto built = L::Animated<DecalPreviewPopup>("DecalPreviewPopup", {1300, 900});
  DecalPreviewPopup* p = built.popup;
  engine::RectTransform* panel = built.panel;
  p->titleText = L::Title(*panel, 60, {1100, 80}, {.fontSize = 44, .bold = true});

  p->sledImage = View(*panel, "SledDisplay", &p->sledDisplayObject);
  p->riderImage = View(*panel, "RiderDisplay", &p->riderDisplayObject);
  p->trailImage = View(*panel, "TrailDisplay", &p->trailDisplayObject);

  engine::RectTransform* spinner =
      widgets::Box(*panel, {.name = "LoadingSpinner", .position = {0, 40}, .size = {90, 90}, .active = false});
  widgets::Panel(*spinner, {.sprite = "spinner", .preserveAspect = true});
  p->loadingSpinner = &spinner->gameObject();

  ArrowButton(*panel, "ArrowLeft", -580, "<")->onClick.AddListener([p] { p->OnClickChangeSkinLeft(); });
  ArrowButton(*panel, "ArrowRight", 580, ">")->onClick.AddListener([p] { p->OnClickChangeSkinRight(); });
  // Found again by name, so these strings must match the ones given to ArrowButton above.
  p->arrowLeft = &panel->Find("ArrowLeft")->gameObject();
  p->arrowRight = &panel->Find("ArrowRight")->gameObject();

  engine::RectTransform* dotsBox =
      widgets::Box(*panel, {.name = "Dots", .anchor = {0.5f, 0}, .position = {0, 200}, .size = {400, 30}});
  p->dots = dotsBox->gameObject().AddComponent<PaginationDots>();
  p->dots->root = dotsBox;
  p->dots->dotTemplate = PaginationDotTemplate::Build(*dotsBox, widgets::FrameworkSprite("toggle_knob"));

  // Starts hidden; UpdateVisualRider shows it for pages with more than one piece.
  engine::Button* zoom = widgets::Button(*panel, {.box = {.name = "RiderZoomButton",
                                                          .anchor = {1, 0},
                                                          .position = {-120, 280},
                                                          .size = {110, 110},
                                                          .active = false},
                                                  .panel = {.sprite = "button_secondary", .raycastTarget = true},
                                                  .label = {.fontSize = 40, .bold = true, .text = "+"}});
  zoom->onClick.AddListener([p] { p->OnClickChangeCameraZoom(); });
  p->riderZoomButton = &zoom->gameObject();

  engine::RectTransform* colours =
      widgets::Box(*panel, {.name = "ColorPickers", .anchor = {0, 0}, .position = {170, 300}, .size = {260, 160}});
  p->colorPickerContainer = &colours->gameObject();
  engine::RectTransform* colourLabel =
      widgets::Box(*colours, {.name = "ColorPickerText", .position = {0, 50}, .size = {260, 40}});
  widgets::Label(*colourLabel, {.fontSize = 26, .term = "Store/Color"});
  p->colorPickerTextObject = &colourLabel->gameObject();
  p->primaryColorPicker =
      ColorPickerButton::Make(*colours, "PrimaryColorPicker", ColorPickerButton::ColorTarget::Primary);
  engine::AsRect(p->primaryColorPicker->transform())->SetAnchoredPosition({-40, -10});
  p->secondaryColorPicker =
      ColorPickerButton::Make(*colours, "SecondaryColorPicker", ColorPickerButton::ColorTarget::Secondary);
  engine::AsRect(p->secondaryColorPicker->transform())->SetAnchoredPosition({40, -10});
  // Both pickers open this one foldout, so their colour lists cannot be open side by side.
  p->colorPickerFoldout = ColorPickerFoldout::Make(*panel);
  p->colorPickerFoldout->isPreviewOnly = true;
  p->colorPickerFoldout->side = ColorPickerFoldout::Side::Right;
  p->primaryColorPicker->colorPickerFoldout = p->colorPickerFoldout;
  p->secondaryColorPicker->colorPickerFoldout = p->colorPickerFoldout;

  engine::RectTransform* buyBox =
      widgets::Box(*panel, {.name = "Buy", .anchor = {0.5f, 0}, .position = {0, 100}, .size = {380, 120}});
  p->button = PurchaseButton::Make(*buyBox, "BuyButton");
  // The press goes to the popup and not straight to the offer, so that the preview also closes.
  if (p->button->regularOfferButton) p->button->regularOfferButton->onClick.AddListener([p] { p->OnClickBuy(); });

  widgets::Button(*panel, {.box = {.name = "CloseButton", .anchor = {1, 1}, .position = {-60, -60}, .size = {90, 90}},
                           .panel = {.sprite = "button_secondary", .raycastTarget = true},
                           .label = {.fontSize = 48, .bold = true, .text = "X"}})
      ->onClick.AddListener([p] { p->OnClickBack(); });

  // The rigs: the sled between its three slide anchors, the rider with its camera anchors, the
  // trail behind its own sled.
  engine::Handle<engine::GameObject> rig = engine::GameObject::Create("DecalPreviewRig");
  rig->layer = engine::kOffscreenRigLayer;
  rig->transform().SetPosition(kRigPosition);

  engine::Transform* sledRig = Node(rig->transform(), "SledRig");
  p->animationLeft = Node(*sledRig, "AnimationLeft", {-kAnchorSpread, 0, 0});
  p->animationCenter = Node(*sledRig, "AnimationCenter");
  p->animationRight = Node(*sledRig, "AnimationRight", {kAnchorSpread, 0, 0});
  p->sledTransform = Node(*sledRig, "Sled");
  p->sledGraphics = p->sledTransform->gameObject().AddComponent<MenuSledGraphics>();
  // A child of the sled, so an effect placed here slides along with it.
  p->sledEffectRoot = Node(*p->sledTransform, "SledEffectRoot");
  p->sledRenderCamera = previewrig::RigCamera(*sledRig, "SledRenderCamera", {0, 0.5f, 0}, {0, 0.9f, -6.5f});

  engine::Transform* riderRig = Node(rig->transform(), "RiderRig", {kViewSpacing, 0, 0});
  engine::Transform* model = Node(*riderRig, "RiderModel");
  model->SetLocalEulerAngles({0, -20, 0});
  engine::Transform* pose = Node(*model, "Pose");
  p->riderAnimator = pose->gameObject().AddComponent<engine::Animator>();
  p->riderAnimator->SetController(RiderAnimatorController());
  const std::shared_ptr<PlayerLooks> looks = MenuSledGraphics::Looks();
  p->rider = BuildMenuRider(pose, looks ? &looks->meta : nullptr);
  // Set after the rider is built, so that its whole tree gets the layer.
  MenuBackground::SetLayerRecursively(*riderRig, engine::kOffscreenRigLayer);
  const Vector3 stand = ShopCameraManager::kRiderStand;
  p->riderRenderCamera = previewrig::RigCamera(*riderRig, "RiderRenderCamera", {0, 0.95f, 0}, {-0.6f, 0.3f, -3.6f});
  p->riderCameraZoomedInTransform = Node(*riderRig, "RiderCameraZoomedIn");
  // The camera's own starting place is the near position. Local values can be copied because both
  // are children of the rider rig.
  p->riderCameraZoomedInTransform->SetLocalPosition(p->riderRenderCamera->transform().localPosition());
  p->riderCameraZoomedInTransform->SetLocalRotation(p->riderRenderCamera->transform().localRotation());
  p->riderCameraZoomedOutTransform =
      previewrig::Target(*riderRig, "RiderCameraZoomedOut", GarageCloseUp{{0, 0.9f, 0}, {-0.9f, 0.4f, -5.2f}}, {});
  using previewrig::Target;
  // These reuse the garage's gear close-ups, so they are passed the garage's rider stand as well;
  // the far view above is given for this rig and passes none.
  p->riderCameraHelmetTransform =
      Target(*riderRig, "RiderCameraHelmet", GarageGearCloseUp(RiderGearType::Helmet), stand);
  p->riderCameraGogglesTransform =
      Target(*riderRig, "RiderCameraGoggles", GarageGearCloseUp(RiderGearType::Goggles), stand);
  p->riderCameraGlovesTransform =
      Target(*riderRig, "RiderCameraGloves", GarageGearCloseUp(RiderGearType::Gloves), stand);
  p->riderCameraTorsoTransform = Target(*riderRig, "RiderCameraTorso", GarageGearCloseUp(RiderGearType::Jersey), stand);
  p->riderCameraPantsTransform = Target(*riderRig, "RiderCameraPants", GarageGearCloseUp(RiderGearType::Pants), stand);
  p->riderCameraBootsTransform = Target(*riderRig, "RiderCameraBoots", GarageGearCloseUp(RiderGearType::Boots), stand);

  engine::Transform* trailRig = Node(rig->transform(), "TrailRig", {2 * kViewSpacing, 0, 0});
  p->trailPreview = TrailPreview::Build(*trailRig);
  // Gives the finished rig to the popup, whose OnDestroy then destroys it.
  p->AdoptRig(rig);
  return built.root;
}

}  // namespace

void DecalPreviewPopup::RegisterTemplate() { UIResources::RegisterPopup<DecalPreviewPopup>(&BuildPreviewPopup); }
