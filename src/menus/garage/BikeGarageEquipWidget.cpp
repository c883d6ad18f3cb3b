/*
 * Writes the name of the decal, colour or trail on the background's preview sled into one text
 * label. UpdateEquippedText chooses between decal and colour by the panel's tab, and the two
 * per-part updates hand over to their full-set versions when the full set is selected. Every
 * result goes through Show. Where there is no preview copy to read, these updates return early and
 * the label keeps its last text.
 */
#include "menus/garage/BikeGarageEquipWidget.h"

#include "core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "foundation/localization/LocalizationManager.h"
#include "garage/BikeUpgradeManager.h"
#include "garage/EffectManager.h"
#include "garage/ItemColorManager.h"
#include "garage/SledEquipment.h"
#include "menus/garage/BikeCustomizationLists.h"
#include "menus/garage/GarageSledCustomizationPanel.h"
#include "menus/garage/GarageSledPartButtons.h"
#include "ui/widgets/WidgetArt.h"

namespace {

constexpr const char* kDefaultName = "Store/Default_Name";

std::string Tr(const std::string& term) { return LocalizationManager::GetTranslation(term); }

// A null colour stands for a part without an override, so it reads as the default name rather than
// as blank.
std::string ColorName(const ItemColor* c) { return c ? Tr(c->localizationKey) : Tr(kDefaultName); }

// The decal a part wears: its override, else the first catalogue default of the part's tier.
const BikePartDecal* WornDecal(const SledEquipment::Bike& bike, const BikePart* part) {
  if (!part) return nullptr;
  // An override wins over the catalogue. Without one, list order decides between several defaults
  // that match the part.
  if (const BikePartDecal* d = BikeTools::GetOverrideBikePartDecal(bike, part->id)) return d;
  for (const auto& d : BikeUpgrades().allPartDecalsList)
    if (d->type == part->type && d->IsDefaultFor(*part)) return d.get();
  return nullptr;
}

}  // namespace

// The text is remembered even when no label is attached.
void BikeGarageEquipWidget::Show(const std::string& text) {
  text_ = text;
  if (equippedText) equippedText->SetText(text);
}

void BikeGarageEquipWidget::UpdateEquippedText() {
  const int32_t tab = customizationPanel ? customizationPanel->GetTabIndex() : -1;
  const bool shown = tab != GarageSledCustomizationPanel::Upgrade;
  if (tab == GarageSledCustomizationPanel::Color)
    UpdateEquippedColor(true);
  else if (shown)
    UpdateEquippedDecal();
  // The label sits under this object, so the upgrade tab hides it with its old text intact.
  // SetActive is called only when the state changes.
  if (gameObject().activeSelf() != shown) gameObject().SetActive(shown);
}

void BikeGarageEquipWidget::UpdateEquippedColor(bool primary) {
  // This comes first because a full set has no single part to look up. The primary flag is dropped
  // here, as the full-set version reads only the first colour.
  if (partButtons && partButtons->IsFullSetSelected()) return UpdateFullSetColor();
  if (partButtons && partButtons->IsModsSelected()) return;
  SledEquipment* preview = GaragePreviewEquipment();
  if (!preview || !partButtons) return;
  const SledEquipment::Bike& bike = preview->currentBike();
  const BikePart* part = BikeTools::GetPart(bike, partButtons->GetSelectedPart());
  // A missing part keeps the previous text, unlike UpdateEquippedDecal, which blanks the label.
  if (!part) return;
  Show(ColorName(primary ? BikeTools::GetOverrideBikePartColor0(bike, part->id)
                         : BikeTools::GetOverrideBikePartColor1(bike, part->id)));
}

void BikeGarageEquipWidget::UpdateEquippedDecal() {
  if (partButtons && partButtons->IsFullSetSelected()) return UpdateFullSetDecal();
  if (partButtons && partButtons->IsModsSelected()) return;
  SledEquipment* preview = GaragePreviewEquipment();
  if (!preview || !partButtons) return;
  const SledEquipment::Bike& bike = preview->currentBike();
  const BikePartDecal* d = WornDecal(bike, BikeTools::GetPart(bike, partButtons->GetSelectedPart()));
  Show(d ? d->localizedName() : "");
}

// The hood's decal names the candidate set, and its name is shown only if the preview wears every
// decal of that set. With three decals in the set and two worn, the label asks for a brand and set
// instead. A set name absent from the map skips the check.
void BikeGarageEquipWidget::UpdateFullSetDecal() {
  SledEquipment* preview = GaragePreviewEquipment();
  if (!preview) return;
  const SledEquipment::Bike& bike = preview->currentBike();
  const SledEquipment::Bike& saved = GarageSavedEquipment().currentBike();
  const BikePartDecal* hood = WornDecal(bike, BikeTools::GetPart(bike, BikePartType::Hood));
  if (!hood) return Show(Tr("Menus/BikeMenu/SelectBrandAndSet"));
  auto set = BikeUpgrades().decalBySet.find(hood->decalSetName);
  if (set != BikeUpgrades().decalBySet.end())
    for (const auto& d : set->second) {
      // The saved sled says which part fills the slot, while the preview says what that part
      // wears.
      const BikePart* on = BikeTools::GetPart(saved, d->type);
      if (!on || WornDecal(bike, on) != d.get()) return Show(Tr("Menus/BikeMenu/SelectBrandAndSet"));
    }
  Show(hood->localizedName());
}

void BikeGarageEquipWidget::UpdateFullSetColor() {
  SledEquipment* preview = GaragePreviewEquipment();
  if (!preview) return;
  const SledEquipment::Bike& bike = preview->currentBike();
  const SledEquipment::Bike& saved = GarageSavedEquipment().currentBike();
  const BikePart* hood = BikeTools::GetPart(bike, BikePartType::Hood);
  const ItemColor* color = hood ? BikeTools::GetOverrideBikePartColor0(bike, hood->id) : nullptr;
  // All fitted parts must share the hood's first colour, and empty slots are skipped. Null counts
  // as a value too: no overrides anywhere gives the default name, but one coloured part beside an
  // uncoloured hood gives the prompt.
  for (BikePartType type : kAllBikePartTypes) {
    const std::string* id = saved.PartId(static_cast<int32_t>(type));
    if (id && BikeTools::GetOverrideBikePartColor0(bike, *id) != color) return Show(Tr("Menus/BikeMenu/SelectColor"));
  }
  Show(ColorName(color));
}

void BikeGarageEquipWidget::UpdateFullSetEquipped() {
  if (customizationPanel && customizationPanel->GetTabIndex() == GarageSledCustomizationPanel::Color)
    UpdateFullSetColor();
  else
    UpdateFullSetDecal();
}

void BikeGarageEquipWidget::UpdateEquippedTrailColor() {
  SledEquipment* preview = GaragePreviewEquipment();
  if (!preview) return;
  const std::string& id = preview->currentBike().equippedTrailColorId;
  if (id.empty()) return;
  Show(ColorName(ItemColors().GetItemColor(id)));
}

void BikeGarageEquipWidget::UpdateEquippedTrail() {
  SledEquipment* preview = GaragePreviewEquipment();
  const auto& handler = Effects().effectHandler;
  // The trail lookup yields an object rather than a pointer to test, so an empty list has to be
  // ruled out beforehand.
  if (!preview || !handler || handler->trailList.empty()) return;
  Show(Tr("CSV/" + handler->GetTrailEffectObject(preview->currentBike().equippedTrailId).localizationKey()));
}

void BikeGarageEquipWidget::UpdateSelectFont() { Show(Tr("Menus/BikeMenu/PlateTutorial")); }
void BikeGarageEquipWidget::UpdateSelectEngine() { Show(Tr("Menus/BikeMenu/SelectEngineType")); }

// Both pointers are kept without ownership and may be null. Without partButtons the per-part
// updates leave the label alone.
BikeGarageEquipWidget* BikeGarageEquipWidget::Make(engine::Transform& parent, GarageSledPartButtons* partButtons,
                                                   GarageSledCustomizationPanel* panel) {
  engine::RectTransform* box = widgets::Box(parent, {.name = "EquippedLabel", .size = {700, 60}});
  auto* w = box->gameObject().AddComponent<BikeGarageEquipWidget>();
  w->partButtons = partButtons;
  w->customizationPanel = panel;
  w->equippedText = widgets::Label(*box, {.fontSize = 34, .bold = true, .shadow = true});
  return w;
}
