/*
 * Hands over bike parts whose delivery has arrived and shows them in a popup with two screens.
 * Opening it through ShowDeliveryPopup already takes the parts: Init pops them from the
 * deliveries, saves, and fills the cards while the box screen is still in front. One button then
 * switches to the cards, and the other opens the garage at the parts that came. DeliverParts makes
 * the same hand-over without a popup.
 */
#include "menus/garage/DeliveryPopup.h"

#include <fmt/format.h>

#include "core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/localization/LocalizationManager.h"
#include "garage/BikePart.h"
#include "garage/BikeUpgradeManager.h"
#include "menus/garage/BikeMenu.h"
#include "menus/garage/BikeProgressionIcons.h"
#include "menus/garage/GarageFace.h"
#include "platform/notifications/Notifications.h"
#include "ui/framework/PopupLayout.h"
#include "ui/framework/UIResources.h"
#include "ui/widgets/WidgetArt.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/sections/Deliveries.h"
#include "userdata/sections/Equipment.h"

// Keeps the address of the part for StatusLines, so the part has to outlive the card. Texts and
// icon are each optional.
void DeliveryPopupPart::Init(const BikePart& shown) {
  part = &shown;
  if (rarity) rarity->SetText(BikePartRarityTools::GetLocalizedLevel(shown.rarity, true));
  if (type)
    type->SetText(LocalizationManager::GetTranslation("Menus/Garage/" +
                                                      BikePartTypeTools::GetLocalizationKey(shown.type).value_or("")));
  if (sled)
    sled->SetText(GarageReplaceAll(LocalizationManager::GetTranslation(DeliveryPopup::kSledTerm), "{0}",
                                   std::to_string(shown.tier)));
  if (icon) icon->ApplyIcon(shown.rarity, shown.type);
}

DeliveryPopupPart* DeliveryPopupPart::Make(engine::Transform& parent, const std::string& name) {
  engine::RectTransform* box = widgets::Box(parent, {.name = name, .size = {260, 300}});
  widgets::Panel(*box, {.color = {0.2f, 0.25f, 0.36f, 1}});
  auto* row = box->gameObject().AddComponent<DeliveryPopupPart>();
  row->icon =
      BikePartIcon::Make(*widgets::Box(*box, {.name = "Icon", .position = {0, 20}, .size = {180, 138}}), "Icon");
  auto label = [box](const char* n, float y, float size) {
    return widgets::Label(*widgets::Box(*box, {.name = n, .position = {0, y}, .size = {240, 50}}), {.fontSize = size});
  };
  row->rarity = label("Rarity", 115, 30);
  row->type = label("Type", -80, 34);
  row->sled = label("Sled", -120, 28);
  return row;
}

// The loaded flag is tested first, so the data is not asked before the section has been loaded.
bool DeliveryPopup::hasPartsToDeliver() {
  const auto& section = PlayerData().deliveries;
  return section.isLoaded && section.data.hasPartsToDeliver();
}

DeliveryPopup* DeliveryPopup::ShowDeliveryPopup() {
  DeliveryPopup* popup = Open();
  if (popup) popup->Init();
  return popup;
}

// Pops the arrived parts and saves both equipment and deliveries, so callers need no save of their
// own. Notifications are planned anew only if the pop sets notified.
std::vector<std::string> DeliveryPopup::TakeArrived() {
  UserDataManager& data = PlayerData();
  bool notified = false;
  std::vector<std::string> ids = data.deliveries.data.PopArrivedBikeParts(notified);
  data.equipment.Save();
  data.deliveries.Save();
  if (notified) platform::Notifications::RescheduleLocalNotifications();
  return ids;
}

// The ids are dropped on purpose: the hand-over itself is complete once TakeArrived returns.
void DeliveryPopup::DeliverParts() { TakeArrived(); }

void DeliveryPopup::Init() {
  if (boxScreen) boxScreen->SetActive(true);
  if (partsScreen) partsScreen->SetActive(false);
  for (const std::string& id : TakeArrived()) {
    const BikePart* part = BikeUpgrades().GetBikePart(id);
    // An id without a known part gets no card and does not count for the garage's entry point.
    if (!part) continue;
    bikeParts.push_back(part);
    // Past kMaxRows the loop goes on without cards, because bikeParts must still hold every known
    // part for OnClickGarage.
    if (rows.size() >= kMaxRows) continue;
    // The first arrival uses the card built with the popup. Later ones are made on demand and
    // named by the number of cards so far, so the second is Part1.
    DeliveryPopupPart* row = rows.empty() ? firstPart : nullptr;
    if (!row && rowsParent) row = DeliveryPopupPart::Make(*rowsParent, "Part" + std::to_string(rows.size()));
    if (!row) continue;
    row->Init(*part);
    rows.push_back(row);
  }
}

void DeliveryPopup::OnClickInfo() {
  if (boxScreen) boxScreen->SetActive(false);
  if (partsScreen) partsScreen->SetActive(true);
}

void DeliveryPopup::OnClickGarage() {
  // A copy, so that nothing below reads the popup's own list once the garage menu has been opened.
  const std::vector<const BikePart*> parts = bikeParts;
  BikeMenu* garage = Menu<BikeMenu>::Open();
  if (garage && parts.size() == 1) {
    garage->SetEntryPoint(parts[0]->tier, true, parts[0]->type);
  } else if (garage && parts.size() > 1) {
    // Several parts share an entry point only by tier. Tiers 2, 2, 2 keep 2; with 2, 3, 2 the
    // second part sets -1, and the third differs from that and leaves it at -1.
    int32_t tier = parts[0]->tier;
    for (const BikePart* p : parts)
      if (p->tier != tier) tier = -1;
    garage->SetEntryPoint(tier, false, BikePartType::Ecu);
  }
  // Closes the popup even when the garage did not open or no part was known.
  Close();
}

// Lists the cards, so arrivals beyond kMaxRows do not appear. It uses localization keys instead of
// translated texts, which keeps the lines the same in each language.
std::vector<std::string> DeliveryPopup::StatusLines() const {
  std::vector<std::string> lines;
  for (const DeliveryPopupPart* row : rows) {
    if (!row || !row->part) continue;
    lines.push_back(fmt::format("delivery Sled {} {} {}", row->part->tier,
                                BikePartTypeTools::GetLocalizationKey(row->part->type).value_or("?"),
                                BikePartRarityTools::GetLocalizationKey(row->part->rarity)));
  }
  return lines;
}

namespace {

engine::Handle<engine::GameObject> Build() {
  namespace L = PopupLayout;
  auto root = L::Root("DeliveryPopup");
  root->AddComponent<engine::CanvasGroup>();
  auto* popup = root->AddComponent<DeliveryPopup>();
  popup->useAnimator = false;
  // The interface atlas's panel, tinted dark under the white texts, opaque over the menu.
  engine::RectTransform* panel = widgets::Box(root->transform(), {.name = "Panel", .size = {1700, 760}});
  widgets::Panel(*panel, {.color = kGaragePopupTint, .raycastTarget = true});
  widgets::Label(
      *widgets::Box(*panel, {.name = "Title", .anchor = {0.5f, 1}, .position = {0, -70}, .size = {1500, 100}}),
      {.fontSize = 54, .bold = true, .term = "Popup/DeliveryPopup/Title"});
  DeliveryPopup* p = popup;
  engine::RectTransform* box = widgets::Box(*panel, {.name = "BoxScreen", .stretch = widgets::Insets{}});
  popup->boxScreen = &box->gameObject();
  GarageFace(*box, {.name = "InfoButton", .position = {0, 20}, .size = {420, 200}}, "button_primary",
             LocalizationManager::GetTranslation("Popup/DeliveryPopup/Open"))
      ->onClick.AddListener([p] { p->OnClickInfo(); });
  engine::RectTransform* parts = widgets::Box(*panel, {.name = "PartsScreen", .stretch = widgets::Insets{}});
  popup->partsScreen = &parts->gameObject();
  engine::RectTransform* list = widgets::Box(*parts, {.name = "Parts", .position = {0, 30}, .size = {1640, 320}});
  auto* layout = list->gameObject().AddComponent<engine::HorizontalLayoutGroup>();
  layout->spacing = 10;
  layout->childAlignment = engine::TextAnchor::MiddleCenter;
  // Each card keeps its own size, centred; one arrival is not stretched over the row.
  layout->childControlWidth = layout->childControlHeight = false;
  layout->childForceExpandWidth = layout->childForceExpandHeight = false;
  popup->rowsParent = list;
  // This card has no part until Init gives it one, which is why StatusLines tests for null.
  popup->firstPart = DeliveryPopupPart::Make(*list, "Part0");
  // Sits on the panel rather than on one of the screens, so it can be clicked before and after the
  // box is opened.
  GarageFace(*panel, {.name = "GarageButton", .anchor = {0.5f, 0}, .position = {0, 100}, .size = {420, 120}},
             "button_primary", LocalizationManager::GetTranslation("Popup/DeliveryPopup/Garage"))
      ->onClick.AddListener([p] { p->OnClickGarage(); });
  parts->gameObject().SetActive(false);
  return root;
}

}  // namespace

void DeliveryPopup::RegisterTemplate() { UIResources::RegisterPopup<DeliveryPopup>(&Build); }
