/*
 * Holds the gear being tried on and shows it as a foldout panel with one button for everything.
 * Adding an item records its decal and builds a row and a small icon for its slot. The recorded
 * decals decide the button: if one is unowned, the click goes through the buy popup, whose
 * callback leads into the same EquipAll as a direct click. EquipAll then closes the foldout, and
 * Update clears the preview when the closing time is over. Neither the count nor the button status
 * follows the maps by itself, so code that changes them has to call both updates.
 */
#include "menus/garage/CustomizationMenuPreviewSelection.h"

#include <algorithm>

#include "core/GameObject.h"
#include "core/Time.h"
#include "engine/render/QualityUtil.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/localization/LocalizationManager.h"
#include "garage/GarageStoreManager.h"
#include "menus/garage/GarageItemInfoPopup.h"
#include "menus/garage/RiderGearEquipmentCustomization.h"
#include "menus/store/CustomizationMenuBuyPopup.h"
#include "menuscene/GearIconRenderer.h"
#include "ui/widgets/ButtonTemplates.h"
#include "ui/widgets/NormalizedButton.h"
#include "ui/widgets/WidgetArt.h"
#include "userdata/Analytics.h"

namespace {

constexpr float kRowHeight = 110;

void Drop(engine::GameObject* go) {
  if (!go) return;
  go->SetActive(false);
  engine::Destroy(go);
}

// Takes the icon from the cache, or orders a render and fills the image when that is done. When
// QualityUtil turns preview decals off, the image keeps the look its builder gave it.
void AskIcon(engine::Component& host, engine::RawImage* image, const RiderGearDecal& decal) {
  if (!image || QualityUtil::doNotShowPreviewDecal()) return;
  auto cache = RiderGearIconCacheManager::Shared();
  const auto [found, texture] = cache->TryToGetIcon(RiderGearIconCacheManager::Key(decal, false));
  // A key found with an empty texture ends here too: the image stays as it is and no render is
  // ordered.
  if (found) {
    if (texture) {
      image->texture = texture;
      image->color = engine::Color::white();
    }
    return;
  }
  // The render can finish after the row was removed. The handle then gives null and the texture is
  // dropped, where a raw pointer would dangle.
  engine::Handle<engine::RawImage> target(image);
  cache->RenderIcon({}, decal, RiderGearIconCacheManager::kIconSize, RiderGearIconCacheManager::kIconSize, false)
      .Then([target](engine::TextureRef t) {
        if (engine::RawImage* img = target.Get()) {
          img->texture = t;
          img->color = engine::Color::white();
        }
      });
  (void)host;
}

}  // namespace

// ---------------------------------------------------------------- shared by rows and tiles

void RiderGearClick(const std::string& button, const RiderGearDecal& decal, bool wholeSet) {
  const RiderGearType type = wholeSet ? RiderGearType::Set : decal.type;
  Analytics::EventOnClick("customization", button, std::string(RiderGearTypeHelpers::Name(type)) + "_" + decal.id);
}

std::string RiderGearNotPurchasableText(const std::vector<const RiderGearDecal*>& decals) {
  std::vector<std::string> lines;
  for (const RiderGearDecal* d : decals) {
    if (!d) continue;
    std::string line = "<b><i>" + LocalizationManager::GetTranslation(d->localizationKey) + "</i></b>: ";
    // The table names the reason; a missing "CSV/" term falls back to the reason's own term.
    std::string why = LocalizationManager::GetTranslation("CSV/" + d->localizationIfNotPurchasable);
    // A missing term may come back empty or as the term itself, so both count as not found.
    if (why.empty() || why == "CSV/" + d->localizationIfNotPurchasable)
      why = LocalizationManager::GetTranslation(d->localizationIfNotPurchasable);
    line += why;
    if (GarageStore().GetBrandFromItem(d->id) == GarageStoreManager::BrandType::Default)
      line += LocalizationManager::GetTranslation("CSV/non_purchasable_default");
    // Whole lines are compared, name included, so the same reason under another name is kept. The
    // order of first appearance stays.
    if (std::find(lines.begin(), lines.end(), line) == lines.end()) lines.push_back(line);
  }
  std::string text;
  for (const std::string& l : lines) text += "- " + l + "\n";
  return text;
}

void ShowRiderGearExplanation(const std::vector<const RiderGearDecal*>& decals) {
  if (GarageItemInfoPopup* popup = GarageItemInfoPopup::Open()) popup->Init(RiderGearNotPurchasableText(decals));
}

// ---------------------------------------------------------------- a row

void RiderGearPreviewItem::Init(const RiderGearDecal& d,
                                std::function<void(const RiderGearDecal&, bool)> statusUpdated) {
  // Only the address is kept, here and in the purchase callback, so the decal has to outlive the
  // row.
  decal = &d;
  onItemStatusUpdated = std::move(statusUpdated);
  if (itemLabel) itemLabel->SetText(d.localizedName());
  AskIcon(*this, itemImage, d);
  if (itemButton) itemButton->ShowButton(true);
  RefreshStatus();
}

// Ownership is tested first, so an owned decal can be equipped even when it is not for sale.
void RiderGearPreviewItem::RefreshStatus() {
  if (!decal || !itemButton) return;
  using S = CustomizationMenuItemButton::ButtonStatus;
  itemButton->SetStatus(decal->isOwned() ? S::EquipAlt : decal->isPurchasable ? S::Buy : S::Info);
}

void RiderGearPreviewItem::OnClickItemButton() {
  if (!decal || !itemButton) return;
  using S = CustomizationMenuItemButton::ButtonStatus;
  const RiderGearDecal* d = decal;
  switch (itemButton->Status()) {
    case S::Buy: {
      RiderGearClick("buy_item", *d, false);
      if (CustomizationMenuBuyPopup* popup = CustomizationMenuBuyPopup::Open()) {
        // The popup reports back later, when the row may be gone, hence the handle. The false
        // tells the panel that nothing was equipped: the row stays, and just the panel's button
        // and the gear list are refreshed.
        engine::Handle<RiderGearPreviewItem> self(this);
        popup->InitRiderGear({d->id}, false, [self, d] {
          if (RiderGearPreviewItem* row = self.Get()) {
            row->RefreshStatus();
            if (row->onItemStatusUpdated) row->onItemStatusUpdated(*d, false);
          }
        });
      }
      break;
    }
    case S::Info:
      ShowRiderGearExplanation({d});
      break;
    case S::EquipAlt: {
      RiderGearClick("equip_item", *d, false);
      RiderGearEquipmentCustomization::EquipItems(*d, false);
      // The callback may destroy this row.
      auto callback = onItemStatusUpdated;
      // With true the panel removes this row, and the member function object with it. The local
      // copy keeps the running function alive, and the return skips RefreshStatus, which would
      // touch the removed row.
      if (callback) callback(*d, true);
      return;
    }
    default:
      break;
  }
  RefreshStatus();
}

void RiderGearPreviewItem::OnClickUnequip() {
  if (decal && onUnequip) onUnequip(*decal);
}

// ---------------------------------------------------------------- the panel

RiderGearType CustomizationMenuPreviewSelection::SlotKey(const RiderGearDecal& decal) {
  // Rows and icons are keyed by this slot, but previewSelectionData by the decal's own type. A
  // suit piece of type Jersey thus has its row under Monosuit and its data under Jersey.
  return decal.isMonosuit ? RiderGearType::Monosuit : decal.type;
}

// Gear already worn is not added, yet the count and button are still updated, because choosing a
// set may have emptied the preview first.
void CustomizationMenuPreviewSelection::AddItemToPreview(const RiderGearItemData* item) {
  if (!item || !item->decal) return;
  bool added = false;
  if (item->isWatchingSets) {
    // A set replaces everything tried on so far, while a single piece joins it. Choosing a set
    // that is already worn just empties the preview.
    ClearPreview();
    if (!RiderGearEquipmentCustomization::IsGearEquipped(*item->decal, true)) {
      for (const auto& piece : RiderGears().riderGearDecalBySetDict[item->decal->decalSetName]) {
        previewSelectionData[piece->type] = piece.get();
        // The data entry is written before this skip, so each suit piece is still bought and
        // equipped, but only the Jersey piece gets a row and icon. A set of helmet, suit jersey
        // and suit pants makes three data entries, two rows and a count of 2.
        if (piece->isMonosuit && piece->type != RiderGearType::Jersey) continue;
        SetupPreviewSelectionObject(*piece);
        SetupFoldoutSelectionObject(*piece);
        added = true;
      }
    }
  } else if (!RiderGearEquipmentCustomization::IsGearEquipped(*item->decal, false)) {
    SetupPreviewSelectionObject(*item->decal);
    SetupFoldoutSelectionObject(*item->decal);
    previewSelectionData[item->decal->type] = item->decal;
    added = true;
  }
  UpdateCount();
  UpdateEquipButtonStatus();
  // Runs for the first addition alone; later ones leave the rows open or closed as they are.
  if (added && !isInitialized) {
    if (foldoutTransform) foldoutTransform->gameObject().SetActive(false);
    isInitialized = true;
  }
}

// Takes away the slot's row and icon; previewSelectionData and the layout are left to the caller.
// A key without either is accepted, which ClearPreview relies on.
void CustomizationMenuPreviewSelection::Destroy(RiderGearType key) {
  if (auto it = previewSelectionObjects.find(key); it != previewSelectionObjects.end()) {
    Drop(&it->second->gameObject());
    previewSelectionObjects.erase(it);
  }
  if (auto it = foldoutSelectionObjects.find(key); it != foldoutSelectionObjects.end()) {
    Drop(it->second);
    foldoutSelectionObjects.erase(it);
  }
}

// Replaces the slot's row. A suit also drops the jersey and pants rows, and either of those drops
// the suit's. Without a container the old rows still go, but no new one is built.
void CustomizationMenuPreviewSelection::SetupPreviewSelectionObject(const RiderGearDecal& decal) {
  const RiderGearType key = SlotKey(decal);
  auto dropRow = [this](RiderGearType k) {
    if (auto it = previewSelectionObjects.find(k); it != previewSelectionObjects.end()) {
      Drop(&it->second->gameObject());
      previewSelectionObjects.erase(it);
    }
  };
  if (key == RiderGearType::Monosuit) {
    dropRow(RiderGearType::Jersey);
    dropRow(RiderGearType::Pants);
  } else if (key == RiderGearType::Jersey || key == RiderGearType::Pants) {
    dropRow(RiderGearType::Monosuit);
  }
  dropRow(key);
  if (!container) return;
  engine::RectTransform* box =
      widgets::Box(*container, {.name = "PreviewRow_" + decal.id, .anchor = {0.5f, 1}, .size = {560, 100}});
  widgets::Panel(*box, {.color = engine::Color(0.1f, 0.12f, 0.18f, 0.95f), .plain = true});
  auto* row = box->gameObject().AddComponent<RiderGearPreviewItem>();
  engine::RectTransform* pic =
      widgets::Box(*box, {.name = "Picture", .anchor = {0, 0.5f}, .position = {55, 0}, .size = {90, 90}});
  row->itemImage = pic->gameObject().AddComponent<engine::RawImage>();
  row->itemImage->raycastTarget = false;
  // Stays faint until AskIcon sets a texture and turns the colour to white.
  row->itemImage->color = engine::Color(1, 1, 1, 0.2f);
  row->itemLabel = widgets::Label(
      *widgets::Box(*box, {.name = "Name", .anchor = {0, 0.5f}, .position = {200, 0}, .size = {200, 90}}),
      {.fontSize = 26, .alignment = engine::TextAnchor::MiddleLeft, .bold = true});
  engine::RectTransform* holder =
      widgets::Box(*box, {.name = "ButtonHolder", .anchor = {1, 0.5f}, .position = {-150, 0}, .size = {160, 70}});
  auto parts = WidgetTemplates::BuildNormalizedButton(*holder, "PreviewActionButton", "",
                                                      NormalizedButton::Status::Positive, {150, 64});
  row->itemButton = parts.button->gameObject().AddComponent<CustomizationMenuItemButton>();
  row->itemButton->button = parts.button;
  row->itemButton->buttonText = parts.label;
  if (parts.label) parts.label->fontSize = 26;
  row->itemButton->openYPosition = 0;
  row->itemButton->closedYPosition = 0;
  RiderGearPreviewItem* r = row;
  parts.button->onClick.AddListener([r] { r->OnClickItemButton(); });
  widgets::Button(*box, {.box = {.name = "RemoveButton", .anchor = {1, 0.5f}, .position = {-35, 0}, .size = {56, 56}},
                         .panel = {.sprite = "button_secondary", .raycastTarget = true},
                         .label = {.fontSize = 34, .bold = true, .text = "X"}})
      ->onClick.AddListener([r] { r->OnClickUnequip(); });
  CustomizationMenuPreviewSelection* self = this;
  row->onUnequip = [self](const RiderGearDecal& d) { self->OnUnequipItem(d); };
  // Init fills the label, image and button at once, so they must be assigned before it.
  row->Init(decal, [self](const RiderGearDecal& d, bool equipped) { self->RemoveItemIfEquipped(d, equipped); });
  previewSelectionObjects[key] = row;
  LayRows();
}

// Applies the same exclusions as the rows but keeps an icon the slot already has: it is a plain
// square that shows nothing of the decal, so swapping one helmet for another needs no new one.
void CustomizationMenuPreviewSelection::SetupFoldoutSelectionObject(const RiderGearDecal& decal) {
  const RiderGearType key = SlotKey(decal);
  auto dropIcon = [this](RiderGearType k) {
    if (auto it = foldoutSelectionObjects.find(k); it != foldoutSelectionObjects.end()) {
      Drop(it->second);
      foldoutSelectionObjects.erase(it);
    }
  };
  if (key == RiderGearType::Monosuit) {
    dropIcon(RiderGearType::Jersey);
    dropIcon(RiderGearType::Pants);
  } else if (key == RiderGearType::Jersey || key == RiderGearType::Pants) {
    dropIcon(RiderGearType::Monosuit);
  }
  if (foldoutSelectionObjects.count(key) || !bottomContentContainer) return;
  engine::RectTransform* icon = widgets::Box(*bottomContentContainer, {.name = "SelectedIcon", .size = {60, 60}});
  widgets::Panel(*icon, {.color = engine::Color(0.9294118f, 0.4392157f, 0.2f, 1), .plain = true});
  foldoutSelectionObjects[key] = &icon->gameObject();
  LayRows();
}

void CustomizationMenuPreviewSelection::LayRows() {
  // The 50 is half the row height of 100, so the rows lie at -60, -170, -280 and so on, 10 apart.
  float y = -10;
  for (auto& [key, row] : previewSelectionObjects) {
    engine::AsRect(row->transform())->SetAnchoredPosition({0, y - 50});
    y -= kRowHeight;
  }
  // Centres the icons on x = -120 in steps of 70: with three, x starts at -70 and they land on
  // -190, -120 and -50. The size is cast before the subtraction because an unsigned 0 minus 1
  // would wrap.
  float x = -((static_cast<float>(foldoutSelectionObjects.size()) - 1) * 35);
  for (auto& [key, icon] : foldoutSelectionObjects) {
    engine::AsRect(icon->transform())->SetAnchoredPosition({x - 120, 0});
    x += 70;
  }
}

// Counts icons, not data entries, so a suit of two pieces counts as one.
void CustomizationMenuPreviewSelection::UpdateCount() {
  if (countLabel) countLabel->SetText(std::to_string(foldoutSelectionObjects.size()));
}

// Has to run after a change to the recorded decals or to their ownership, since OnClickButton acts
// on the stored status. An empty preview counts as all owned and gives Equip.
void CustomizationMenuPreviewSelection::UpdateEquipButtonStatus() {
  bool allOwned = true;
  for (const auto& [type, decal] : previewSelectionData)
    if (!decal->isOwned()) allOwned = false;
  status = allOwned ? ButtonStatus::Equip : ButtonStatus::Buy;
  if (equipAllButtonText)
    equipAllButtonText->SetText(
        LocalizationManager::GetTranslation(allOwned ? "General/Button/EquipAll" : "General/Button/BuyEquipAll"));
}

void CustomizationMenuPreviewSelection::OnClickButton() {
  if (status == ButtonStatus::Buy)
    OnClickBuy();
  else
    EquipAll();
}

// The preview is cleared in the callback, 0.45 + 0.2 = 0.65 seconds later. A plain self pointer is
// enough, as the callback is stored in this panel and run by its own Update.
void CustomizationMenuPreviewSelection::EquipAll() {
  for (const auto& [type, decal] : previewSelectionData) RiderGearEquipmentCustomization::EquipItems(*decal, false);
  if (gearScroller) gearScroller->RefreshActiveCellViews();
  CustomizationMenuPreviewSelection* self = this;
  CloseFoldout([self] {
    self->ClearPreview();
    self->UpdateCount();
    self->UpdateEquipButtonStatus();
  });
}

// Asks only for the unowned decals, but the callback equips the whole preview, pieces owned before
// included. If the popup does not open, nothing changes.
void CustomizationMenuPreviewSelection::OnClickBuy() {
  std::vector<std::string> ids;
  for (const auto& [type, decal] : previewSelectionData)
    if (!decal->isOwned()) ids.push_back(decal->id);
  CustomizationMenuBuyPopup* popup = CustomizationMenuBuyPopup::Open();
  if (!popup) return;
  engine::Handle<CustomizationMenuPreviewSelection> self(this);
  popup->InitRiderGear(ids, false, [self] {
    if (CustomizationMenuPreviewSelection* panel = self.Get()) panel->EquipAll();
  });
}

void CustomizationMenuPreviewSelection::RefreshPreviewSelection() {
  // Collected first, because RemoveItem erases from previewSelectionData and would invalidate a
  // loop running over it.
  std::vector<const RiderGearDecal*> worn;
  for (const auto& [type, decal] : previewSelectionData)
    if (RiderGearEquipmentCustomization::IsGearEquipped(*decal, false)) worn.push_back(decal);
  for (const RiderGearDecal* d : worn) RemoveItem(*d);
  for (auto& [key, row] : previewSelectionObjects) row->RefreshStatus();
  UpdateCount();
  UpdateEquipButtonStatus();
}

void CustomizationMenuPreviewSelection::RemoveItem(const RiderGearDecal& decal) {
  Destroy(SlotKey(decal));
  previewSelectionData.erase(decal.type);
  LayRows();
}

// Each decal that ResetItems returns leaves the preview. If it returns none, the clicked decal
// itself is removed, so its row still goes away.
void CustomizationMenuPreviewSelection::OnUnequipItem(const RiderGearDecal& decal) {
  const std::vector<const RiderGearDecal*> replaced = RiderGearEquipmentCustomization::ResetItems(decal);
  if (replaced.empty())
    RemoveItem(decal);
  else
    for (const RiderGearDecal* d : replaced) RemoveItem(*d);
  UpdateCount();
  UpdateEquipButtonStatus();
  if (gearScroller) gearScroller->RefreshActiveCellViews();
}

// Rows call this with true after equipping and with false after a purchase. A purchase keeps the
// item in the preview, but can turn the button from Buy to Equip.
void CustomizationMenuPreviewSelection::RemoveItemIfEquipped(const RiderGearDecal& decal, bool equipped) {
  if (equipped) {
    RemoveItem(decal);
    UpdateCount();
  }
  UpdateEquipButtonStatus();
  if (gearScroller) gearScroller->RefreshActiveCellViews();
}

void CustomizationMenuPreviewSelection::ClearPreview() {
  // The keys are copied because Destroy erases from these maps. A slot with row and icon appears
  // twice, and its second Destroy finds nothing.
  std::vector<RiderGearType> keys;
  for (auto& [key, row] : previewSelectionObjects) keys.push_back(key);
  for (auto& [key, icon] : foldoutSelectionObjects) keys.push_back(key);
  for (RiderGearType k : keys) Destroy(k);
  previewSelectionData.clear();
}

void CustomizationMenuPreviewSelection::OnClickFoldoutButton() {
  if (isFoldedOut)
    CloseFoldout(nullptr);
  else
    OpenFoldout();
}

void CustomizationMenuPreviewSelection::OpenFoldout() {
  isFoldedOut = true;
  // Stops a countdown that is still running, so its callback does not fire while the rows are
  // open.
  closeLeft_ = -1;
  if (foldoutTransform) foldoutTransform->gameObject().SetActive(true);
}

// Hides the rows at once; only done is delayed, and it may be null. Closing again replaces a
// waiting callback and restarts the time.
void CustomizationMenuPreviewSelection::CloseFoldout(std::function<void()> done) {
  isFoldedOut = false;
  if (foldoutTransform) foldoutTransform->gameObject().SetActive(false);
  // The slide and the arrow's turn run before the callback.
  afterClose_ = std::move(done);
  closeLeft_ = kCloseSeconds;
}

// A negative closeLeft_ means that no close is running. Unscaled time keeps the countdown going
// when game time is slowed or stopped.
void CustomizationMenuPreviewSelection::Update() {
  if (closeLeft_ < 0) return;
  closeLeft_ -= engine::Time::unscaledDeltaTime();
  if (closeLeft_ >= 0) return;
  // Moved out and cleared before the call, so that done may itself start a new close without
  // losing the callback it sets.
  std::function<void()> done = std::move(afterClose_);
  afterClose_ = nullptr;
  if (done) done();
}

CustomizationMenuPreviewSelection* CustomizationMenuPreviewSelection::Make(engine::RectTransform& parent) {
  engine::RectTransform* area = widgets::Box(parent, {.name = "PreviewSelection", .stretch = widgets::Insets{}});
  auto* panel = area->gameObject().AddComponent<CustomizationMenuPreviewSelection>();
  // The foot (icons, count, handle and button) stays on the screen; the rows above it show while
  // the foldout is open.
  engine::RectTransform* foldout =
      widgets::Box(*area, {.name = "Foldout", .anchor = {0.5f, 0}, .pivot = {0.5f, 0}, .size = {600, 560}});
  engine::RectTransform* rows = widgets::Box(
      *foldout, {.name = "Rows", .anchor = {0.5f, 0}, .pivot = {0.5f, 0}, .position = {0, 120}, .size = {580, 440}});
  widgets::Panel(*rows, {.color = engine::Color(0.04f, 0.05f, 0.09f, 0.85f), .plain = true});
  panel->container = rows;
  panel->foldoutTransform = rows;
  rows->gameObject().SetActive(false);
  engine::RectTransform* foot =
      widgets::Box(*foldout, {.name = "Foot", .anchor = {0.5f, 0}, .pivot = {0.5f, 0}, .size = {600, 120}});
  widgets::Panel(*foot, {.color = engine::Color(0.06f, 0.08f, 0.14f, 0.95f), .plain = true});
  panel->bottomContentContainer = widgets::Box(*foot, {.name = "Icons", .position = {0, 0}, .size = {10, 10}});
  panel->countLabel = widgets::Label(
      *widgets::Box(*foot, {.name = "Count", .anchor = {0, 0.5f}, .position = {30, 0}, .size = {50, 60}}),
      {.fontSize = 34, .bold = true, .text = "0"});
  CustomizationMenuPreviewSelection* p = panel;
  auto handle = widgets::Button(
      *foot, {.box = {.name = "FoldoutButton", .anchor = {0.5f, 1}, .position = {0, 30}, .size = {160, 56}},
              .panel = {.sprite = "button_secondary", .raycastTarget = true},
              .label = {.fontSize = 30, .bold = true, .text = "^"}});
  handle->onClick.AddListener([p] { p->OnClickFoldoutButton(); });
  auto parts = WidgetTemplates::BuildNormalizedButton(*foot, "EquipAllButton", "", NormalizedButton::Status::Positive,
                                                      {300, 90});
  engine::RectTransform* at = engine::AsRect(parts.button->gameObject());
  // Moves the button to the foot's right edge: 165 is half its width of 300 plus a margin of 15.
  at->SetAnchors({1, 0.5f}, {1, 0.5f});
  at->SetAnchoredPosition({-165, 0});
  panel->equipAllButtonText = parts.label;
  if (parts.label) parts.label->fontSize = 28;
  parts.button->onClick.AddListener([p] { p->OnClickButton(); });
  // The button was built with an empty text; with nothing recorded yet, this gives it the equip
  // text.
  panel->UpdateEquipButtonStatus();
  return panel;
}
