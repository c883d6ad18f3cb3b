/*
 * Lets the player pick a sled tier, and in one layout a rarity too, then hands the choice to a
 * callback as one number. BuildBikeSelection creates both layouts hidden and binds their buttons;
 * Init must then show one and make the first selection. showRarity and rarityListInUse_ decide
 * which images a selection repaints, so both are set before OnSelectBike runs. The race button
 * starts disabled, and OnSelectBike enables it.
 */
#include "menus/garage/BikeSelectionPopup.h"

#include <algorithm>
#include <string>

#include "core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/localization/LocalizationManager.h"
#include "ui/framework/PopupLayout.h"
#include "ui/framework/UIResources.h"
#include "ui/widgets/ButtonTemplates.h"
#include "ui/widgets/WidgetArt.h"

namespace {

// Tint of the tier images that are not chosen; the chosen one turns opaque white.
constexpr engine::Color kFaded{1, 1, 1, 0.5f};
// Hides a selection frame by alpha alone, so its object stays active and OnSelectBike only changes
// colours.
constexpr engine::Color kClear{1, 1, 1, 0};

// A row of ten tier buttons under parent; their images into images, their frames into selection
// (when given).
void TierRow(engine::RectTransform& parent, BikeSelectionPopup* popup, std::vector<engine::Image*>& images,
             std::vector<engine::Image*>* selection) {
  for (int32_t tier = 1; tier <= BikeSelectionPopup::kTiers; ++tier) {
    // Ten boxes centred on 0, from -675 to 675; at 130 wide and 150 apart they leave gaps of 20.
    const float x = -675 + 150 * static_cast<float>(tier - 1);
    engine::RectTransform* box =
        widgets::Box(parent, {.name = "Tier_" + std::to_string(tier), .position = {x, 0}, .size = {130, 130}});
    if (selection) {
      engine::RectTransform* frame =
          widgets::Box(*box, {.name = "Selected", .stretch = widgets::Insets{-8, -8, -8, -8}});
      selection->push_back(widgets::Panel(*frame, {.sprite = "tab_on", .color = kClear}));
    }
    engine::Image* image = widgets::Panel(*box, {.sprite = "tab_off", .color = kFaded, .raycastTarget = true});
    widgets::Label(*widgets::Box(*box, {.name = "Label", .stretch = widgets::Insets{}}),
                   {.fontSize = 40, .bold = true, .text = std::to_string(tier)});
    auto* button = box->gameObject().AddComponent<engine::Button>();
    button->targetGraphic = image;
    // The tier is captured by value, so each button keeps its own number after the loop moves on.
    button->onClick.AddListener([popup, tier] { popup->OnSelectBike(tier); });
    images.push_back(image);
  }
}

NormalizedButton* RaceButton(engine::RectTransform& parent, BikeSelectionPopup* popup) {
  engine::RectTransform* at =
      widgets::Box(parent, {.name = "RacePlace", .anchor = {0.5f, 0}, .position = {0, 100}, .size = {400, 120}});
  NormalizedButton* b = WidgetTemplates::BuildNormalizedButton(
                            *at, "RaceButton", LocalizationManager::GetTranslation("Popup/BikeSelectionPopup/Race"),
                            NormalizedButton::Status::Disabled, {400, 120})
                            .button;
  b->onClick.AddListener([popup] { popup->OnClickRace(); });
  return b;
}

engine::Handle<engine::GameObject> BuildBikeSelection() {
  namespace L = PopupLayout;
  auto built = L::Unanimated<BikeSelectionPopup>("BikeSelectionPopup", {1600, 760});
  BikeSelectionPopup* popup = built.popup;
  engine::RectTransform* panel = built.panel;
  L::Title(*panel, -70, {1400, 100}, {.fontSize = 52, .bold = true, .term = "Popup/BikeSelectionPopup/Title"});

  engine::RectTransform* bikes = widgets::Box(*panel, {.name = "PopupBikes", .stretch = widgets::Insets{}});
  popup->popupBikes = &bikes->gameObject();
  popup->raceText = widgets::Label(
      *widgets::Box(*bikes, {.name = "Recommended", .position = {0, 180}, .size = {1400, 60}}), {.fontSize = 34});
  TierRow(*widgets::Box(*bikes, {.name = "Bikes", .position = {0, 20}, .size = {1500, 140}}), popup, popup->bikesImages,
          &popup->bikeSelectionImages);
  popup->raceButton = RaceButton(*bikes, popup);

  engine::RectTransform* both = widgets::Box(*panel, {.name = "PopupBikesAndRarity", .stretch = widgets::Insets{}});
  popup->popupBikesAndRarity = &both->gameObject();
  engine::RectTransform* lists = widgets::Box(*both, {.name = "BikeLists", .position = {0, -20}, .size = {1500, 140}});
  std::vector<engine::Image*> ignored;
  for (int32_t r = 0; r < BikeSelectionPopup::kRarities; ++r) {
    engine::RectTransform* list =
        widgets::Box(*lists, {.name = "BikeList_" + std::to_string(r), .stretch = widgets::Insets{}});
    popup->bikeLists[r] = &list->gameObject();
    // One set of selection frames serves every rarity's list: the first list's.
    TierRow(*list, popup, popup->bikeListImages[r], r == 0 ? &popup->bikeSelectionImagesRarity : nullptr);
    const float x = -450 + 300 * static_cast<float>(r);
    engine::RectTransform* pick =
        widgets::Box(*both, {.name = "Rarity_" + std::to_string(r), .position = {x, 170}, .size = {260, 90}});
    engine::Image* look = widgets::Panel(*pick, {.sprite = "tab_off", .raycastTarget = true});
    widgets::Label(
        *widgets::Box(*pick, {.name = "Label", .stretch = widgets::Insets{}}),
        {.fontSize = 32,
         .bold = true,
         .text = LocalizationManager::GetTranslation(
             "Popup/BikeSelectionPopup/" + BikePartRarityTools::GetLocalizationKey(static_cast<BikePartRarity>(r)))});
    engine::RectTransform* marker =
        widgets::Box(*pick, {.name = "Selected", .stretch = widgets::Insets{-6, -6, -6, -6}});
    widgets::Panel(*marker, {.sprite = "tab_on"});
    popup->raritiesSelected[r] = &marker->gameObject();
    auto* button = pick->gameObject().AddComponent<engine::Button>();
    button->targetGraphic = look;
    button->onClick.AddListener([popup, r] { popup->OnSelectRarity(static_cast<BikePartRarity>(r)); });
  }
  popup->raceButtonRarity = RaceButton(*both, popup);
  // Both layouts stay hidden until Init knows which one the caller wants.
  popup->popupBikes->SetActive(false);
  popup->popupBikesAndRarity->SetActive(false);
  return built.root;
}

}  // namespace

// Returns a reference, so OnSelectBike recolours the popup's own list: the chosen rarity's in the
// rarity layout, otherwise the single row.
std::vector<engine::Image*>& BikeSelectionPopup::imagesInUse() {
  return showRarity ? bikeListImages[rarityListInUse_] : bikesImages;
}

std::vector<engine::Image*>& BikeSelectionPopup::selectionInUse() {
  return showRarity ? bikeSelectionImagesRarity : bikeSelectionImages;
}

void BikeSelectionPopup::Init(RaceCallback onClickRace, int32_t recommendedBike, BikePartRarity initialRarity,
                              bool withRarity) {
  showRarity = withRarity;
  if (popupBikes) popupBikes->SetActive(!withRarity);
  if (popupBikesAndRarity) popupBikesAndRarity->SetActive(withRarity);
  onClickRace_ = std::move(onClickRace);
  // Set before OnSelectRarity, which selects this tier again in the list it shows. That path also
  // enables the race button, so the rarity layout can return early; the recommendation text
  // belongs to the other layout.
  selectedBikeTier = recommendedBike;
  if (withRarity) {
    OnSelectRarity(initialRarity);
    return;
  }
  LocalizationParamsManager params;
  params.SetParameterValue("0", std::to_string(recommendedBike), false);
  if (raceText) raceText->SetText(params.Apply("Popup/BikeSelectionPopup/Recommended"));
  OnSelectBike(recommendedBike);
}

void BikeSelectionPopup::OnSelectRarity(BikePartRarity rarity) {
  selectedRarity = rarity;
  // Clamped to 0..3 because it indexes bikeLists and bikeListImages.
  rarityListInUse_ = std::clamp(static_cast<int32_t>(rarity), 0, kRarities - 1);
  for (int32_t r = 0; r < kRarities; ++r) {
    if (bikeLists[r]) bikeLists[r]->SetActive(r == rarityListInUse_);
    if (raritiesSelected[r]) raritiesSelected[r]->SetActive(r == rarityListInUse_);
  }
  // Each list keeps the colours of its last use, so the list now shown must be repainted to carry
  // the chosen tier over from the previous rarity.
  OnSelectBike(selectedBikeTier);
}

void BikeSelectionPopup::OnSelectBike(int32_t tier) {
  // Everything is reset first, so the previous choice need not be remembered and choosing the same
  // tier twice gives the same picture.
  for (engine::Image* image : imagesInUse())
    if (image) image->color = kFaded;
  for (engine::Image* image : selectionInUse())
    if (image) image->color = kClear;
  // Tier 1 is index 0. Tier 0 would wrap to a huge index, and the tests below keep such values
  // from reaching the lists.
  const auto index = static_cast<size_t>(tier - 1);
  if (tier >= 1 && index < imagesInUse().size() && imagesInUse()[index])
    imagesInUse()[index]->color = engine::Color::white();
  if (tier >= 1 && index < selectionInUse().size() && selectionInUse()[index])
    selectionInUse()[index]->color = engine::Color::white();
  selectedBikeTier = tier;
  if (NormalizedButton* race = showRarity ? raceButtonRarity : raceButton)
    race->SetStatus(NormalizedButton::Status::Proceed);
}

// Packs both choices into one number, with the rarity as the last digit: tier 7 with rarity 2
// gives 72, tier 10 with rarity 3 gives 103. Without rarities tier 7 is simply 7.
int32_t BikeSelectionPopup::chosenValue() const {
  return showRarity ? selectedBikeTier * 10 + static_cast<int32_t>(selectedRarity) : selectedBikeTier;
}

void BikeSelectionPopup::OnClickRace() {
  // The callback is moved out and the member cleared, so a second click cannot start the race
  // twice. The value is also read before Close, so nothing after it touches the popup's members,
  // and the callback runs once closing has been requested.
  RaceCallback race = std::move(onClickRace_);
  onClickRace_ = nullptr;
  const int32_t value = chosenValue();
  Close();
  if (race) race(value);
}

// Only logs: this override neither closes the popup nor calls the race callback.
void BikeSelectionPopup::OnClickBackButton() { engine::Log::Warning("No behaviour associated with back button"); }

void BikeSelectionPopup::RegisterTemplate() { UIResources::RegisterPopup<BikeSelectionPopup>(&BuildBikeSelection); }
