#include "menus/garage/BikeSelectionPopup.h"

#include <algorithm>

#include "core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "garage/BikePart.h"
#include "garage/BikePartTypes.h"
#include "ui/framework/PopupLayout.h"
#include "ui/framework/UIResources.h"
#include "ui/widgets/WidgetArt.h"

namespace {

engine::Handle<engine::GameObject> BuildBikeSelection() {
  namespace L = PopupLayout;
  auto root = L::Root("BikeSelectionPopup");
  root->AddComponent<engine::CanvasGroup>();
  auto* popup = root->AddComponent<BikeSelectionPopup>();
  popup->useAnimator = false;
  engine::RectTransform* panel = L::Panel(root->transform(), {900, 560});
  widgets::Label(
      *widgets::Box(*panel, {.name = "Title", .anchor = {0.5f, 1}, .position = {0, -70}, .size = {800, 100}}),
      {.fontSize = 52, .bold = true, .text = "Choose your sled"});
  popup->icon =
      BikeIcon::Make(*widgets::Box(*panel, {.name = "BikeIcon", .position = {0, 40}, .size = {400, 120}}), "Icon");
  BikeSelectionPopup* p = popup;
  L::Button(*panel, {.name = "PreviousTierButton", .position = {-300, 40}, .size = {140, 120}}, "<")
      ->onClick.AddListener([p] { p->OnClickPreviousTier(); });
  L::Button(*panel, {.name = "NextTierButton", .position = {300, 40}, .size = {140, 120}}, ">")
      ->onClick.AddListener([p] { p->OnClickNextTier(); });
  L::Button(*panel, {.name = "RaceButton", .anchor = {0.5f, 0}, .position = {0, 110}, .size = {400, 120}}, "Race")
      ->onClick.AddListener([p] { p->OnClickRace(); });
  return root;
}

}  // namespace

void BikeSelectionPopup::Init(RaceCallback onRace, int32_t recommendedTier, BikePartRarity initialRarity,
                              bool showRarity) {
  onRace_ = std::move(onRace);
  shownRarity = initialRarity;
  if (showRarity) engine::Log::Warning("Sled choice: the rarity choice is not part of this build; the rarity stays");
  ShowTier(recommendedTier);
}

void BikeSelectionPopup::ShowTier(int32_t tier) {
  shownTier = std::clamp(tier, 1, BikePart::maxTier);
  if (icon) icon->ApplyIcon(shownTier, shownRarity);
}

void BikeSelectionPopup::OnClickRace() {
  RaceCallback race = std::move(onRace_);
  onRace_ = nullptr;
  const int32_t tier = shownTier;
  Close();
  if (race) race(tier);
}

void BikeSelectionPopup::RegisterTemplate() { UIResources::RegisterPopup<BikeSelectionPopup>(&BuildBikeSelection); }
