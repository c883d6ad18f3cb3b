/*
 * Builds the popup that sets a catalogue part beside the one fitted on the current sled, and fits
 * the new part on request. BuildDetailComparison lays out two mirrored halves and the buttons, and
 * RegisterTemplate hands that builder to UIResources. Init then looks up both parts, fills the
 * halves and shows either the equip or the keep button. The buttons and the back key all end in
 * OnClickBack, which closes the popup once.
 */
#include "menus/garage/DetailComparisonPopup.h"

#include <string>

#include "core/GameObject.h"
#include "core/Log.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "garage/BikeUpgradeManager.h"
#include "garage/SledEquipment.h"
#include "menus/widgets/BikePartModel.h"
#include "menus/widgets/PartComparison.h"
#include "progression/store/StoreCatalogue.h"
#include "ui/framework/PopupLayout.h"
#include "ui/framework/UIResources.h"
#include "ui/widgets/WidgetArt.h"
#include "userdata/UserDataBlob.h"
#include "userdata/UserDataManager.h"
#include "userdata/sections/Equipment.h"

namespace {

// Returns "" for blank text. Otherwise the length is last - first + 1: " ab " has first 1 and last
// 2, which gives the 2 characters "ab".
std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

engine::Handle<engine::GameObject> BuildDetailComparison() {
  namespace L = PopupLayout;
  auto built = L::Unanimated<DetailComparisonPopup>("DetailComparisonPopup", {1500, 820});
  DetailComparisonPopup* popup = built.popup;
  engine::RectTransform* panel = built.panel;
  DetailComparisonPopup* p = popup;
  // Side 0 is the fitted part on the left, side 1 the new one on the right. At x = ±370 the 600
  // wide names reach from 70 to 670 either way, so 140 stays free between them.
  for (int side = 0; side < 2; ++side) {
    const bool isNew = side == 1;
    const float x = isNew ? 370.0f : -370.0f;
    engine::RectTransform* parent = widgets::Box(
        *panel, {.name = isNew ? "NewBikePart" : "CurrentBikePart", .position = {x, 170}, .size = {420, 300}});
    engine::Text* name = widgets::Label(
        *widgets::Box(
            *panel,
            {.name = isNew ? "NewBikePartName" : "CurrentBikePartName", .position = {x, -30}, .size = {600, 90}}),
        {.fontSize = 30, .bold = true});
    StatComparison* comparison = StatComparison::Make(*panel, isNew ? "NewComparison" : "CurrentComparison");
    engine::AsRect(comparison->transform())->SetAnchoredPosition({x, -220});
    DetailComparisonPopup::Side& s = isNew ? p->newSide : p->currentSide;
    s.parent = parent;
    s.nameLabel = name;
    s.comparison = comparison;
  }
  engine::Button* equip =
      L::Button(*panel, {.name = "EquipButton", .anchor = {0.5f, 0}, .position = {370, 70}, .size = {360, 100}}, "");
  widgets::Label(*engine::AsRect(equip->transform()), {.fontSize = 34, .bold = true, .term = "General/Button/Equip"});
  equip->onClick.AddListener([p] { p->OnClickEquip(); });
  p->newPartEquipButton = &equip->gameObject();
  // Sits exactly where the equip button does. Init switches one of the two on and the other off,
  // so they don't overlap on screen.
  engine::Button* keep =
      L::Button(*panel, {.name = "KeepButton", .anchor = {0.5f, 0}, .position = {370, 70}, .size = {360, 100}}, "");
  widgets::Label(*engine::AsRect(keep->transform()), {.fontSize = 34, .bold = true, .term = "Menus/Garage/Keep"});
  keep->onClick.AddListener([p] { p->OnClickKeep(); });
  p->newPartKeepButton = &keep->gameObject();
  L::Button(*panel, {.name = "CloseButton", .anchor = {1, 1}, .position = {-60, -60}, .size = {90, 90}}, "X")
      ->onClick.AddListener([p] { p->OnClickBack(); });
  return built.root;
}

}  // namespace

// A 0 against a non-zero value still shows, because one side has the stat. For example 12 against
// 15 is red, 15 against 12 green, and 12 against 12 keeps the label's own colour.
void DetailComparisonPopup::Stat::Initialize(int32_t current, int32_t compareTo, engine::Color green,
                                             engine::Color red) {
  if (current == 0 && compareTo == 0) {
    gameObject().SetActive(false);
    return;
  }
  std::string text = BikePart::ToMenuBikeStats(current, -1);
  if (current != compareTo) text = StatComparison::ColorText(text, current < compareTo ? red : green);
  if (label) label->SetText(text);
}

void DetailComparisonPopup::ShowModel(const BikePart& part, Side& side) {
  if (side.nameLabel) side.nameLabel->SetText(part.localizedRarity() + "\n" + part.localizedName());
  // Without a parent node the side gets its name but no model. Init allows for that when it starts
  // the animations.
  if (!side.parent) return;
  BikePartModel* model = BikePartModel::Create(part, gameObject().layer, *side.parent);
  model->scaler->SetLocalScale({kModelScale, kModelScale, kModelScale});
  // Only z is changed, so the x and y that the model was created with are kept.
  engine::Vector3 at = model->transform().localPosition();
  at.z -= kModelTowardsCamera;
  model->transform().SetLocalPosition(at);
  model->StartIdleAnimation();
  side.model = model;
}

bool DetailComparisonPopup::Init(const std::string& itemId) {
  const std::string id = Trimmed(itemId);
  const BikePart* part = BikeUpgrades().GetBikePart(id);
  if (!part) {
    engine::Log::Error("Cannot find part '" + itemId + "'");
    gameObject().SetActive(false);
    return false;
  }
  newSide.part = part;
  ShowModel(*part, newSide);
  currentSide.part = BikeTools::GetPart(PlayerData().equipment.data.currentBike(), part->type);
  // Without a fitted part the new one is compared with an empty part of its type.
  BikePart none;
  none.type = part->type;
  // The empty part lives until Init returns, so it serves the two comparisons alone.
  // currentSide.part stays null in that case, which keeps a name and model from being shown for
  // it.
  const BikePart& current = currentSide.part ? *currentSide.part : none;
  // The comparison runs once in each direction, so each half rates its own part against the other.
  if (newSide.comparison) newSide.comparison->Init(StoreCatalogue::CompareParts(*part, current));
  if (currentSide.comparison) currentSide.comparison->Init(StoreCatalogue::CompareParts(current, *part));
  if (currentSide.part) ShowModel(*currentSide.part, currentSide);
  // Triggered after both models exist, so that the two animations start together.
  for (const Side* side : {&currentSide, &newSide})
    if (side->model && side->model->animator) side->model->animator->SetTrigger("show");
  // With nothing fitted this is false, so the equip button shows.
  const bool same = currentSide.part && currentSide.part->id == part->id;
  if (newPartEquipButton) newPartEquipButton->SetActive(!same);
  if (newPartKeepButton) newPartKeepButton->SetActive(same);
  return true;
}

// Equips on the sled that is current at the time of the click, and saves before closing so that
// onClose already finds the new equipment stored.
void DetailComparisonPopup::OnClickEquip() {
  if (newSide.part) {
    auto& equipment = PlayerData().equipment;
    // The equip rule refuses a lower rarity; the section is saved either way.
    BikeTools::TryEquipBikePart(equipment.data.currentBike(), *newSide.part);
    equipment.Save();
  }
  OnClickBack();
}

// The flag is set before Close, so a second press or a call made from within Close returns at once
// and onClose runs no more than once.
void DetailComparisonPopup::OnClickBack() {
  if (closed_) return;
  closed_ = true;
  Close();
  if (onClose) onClose();
}

void DetailComparisonPopup::RegisterTemplate() {
  UIResources::RegisterPopup<DetailComparisonPopup>(&BuildDetailComparison);
}
