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

namespace {

engine::Handle<engine::GameObject> BuildBikeSelection() {
  namespace L = PopupLayout;
  auto root = L::Root("BikeSelectionPopup");
  root->AddComponent<engine::CanvasGroup>();
  auto* popup = root->AddComponent<BikeSelectionPopup>();
  popup->useAnimator = false;
  engine::RectTransform* panel = L::Panel(root->transform(), {900, 560});
  L::Label(*L::Box(*panel, "Title", {0.5f, 1}, {0, -70}, {800, 100}), 52, true, "Choose your sled");
  popup->icon = BikeIcon::Make(*L::Box(*panel, "BikeIcon", {0.5f, 0.5f}, {0, 40}, {400, 120}), "Icon");
  BikeSelectionPopup* p = popup;
  L::Button(*panel, "PreviousTierButton", {0.5f, 0.5f}, {-300, 40}, {140, 120}, "<")->onClick.AddListener([p] {
    p->OnClickPreviousTier();
  });
  L::Button(*panel, "NextTierButton", {0.5f, 0.5f}, {300, 40}, {140, 120}, ">")->onClick.AddListener([p] {
    p->OnClickNextTier();
  });
  L::Button(*panel, "RaceButton", {0.5f, 0}, {0, 110}, {400, 120}, "Race")->onClick.AddListener([p] {
    p->OnClickRace();
  });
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
