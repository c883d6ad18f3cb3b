/*
 * Builds a developer screen for trying out the promotion popups: a row of buttons, a text field
 * and a report panel. Register hands the builder to UIResources; the builder ties each button to
 * OnClick, which picks the action by the button's name. Only "Forward" uses the field's text, and
 * only "Missing" writes to the panel.
 */
#include "app/dev/DevPromotions.h"

#include <charconv>
#include <optional>

#include "app/dev/DevMenuScreens.h"
#include "app/dev/DevStorePopups.h"
#include "core/GameObject.h"
#include "core/Log.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "foundation/time/TimeUtil.h"
#include "menus/offers/PopupOffersManager.h"
#include "menus/offers/NoAdsPopup.h"
#include "ui/framework/UIResources.h"

namespace {

// Each name is also the key OnClick compares, so renaming one here without its branch there leaves
// a button that does nothing.
constexpr const char* kButtons[] = {"Offers", "Forward", "Missing", "NoAds"};

// Minutes: a whole number of at most a year either way.
std::optional<int32_t> Minutes(const std::string& text) {
  // from_chars takes no leading space or plus sign, and the end check refuses leftovers: "90" and
  // "-30" pass, "+5" and "90m" don't.
  int32_t value = 0;
  const char* end = text.data() + text.size();
  const auto [at, error] = std::from_chars(text.data(), end, value);
  // The limit is 365 * 24 * 60 minutes, itself still allowed.
  if (text.empty() || error != std::errc() || at != end || value < -525600 || value > 525600) return std::nullopt;
  return value;
}

engine::Handle<engine::GameObject> BuildDevPromotions() {
  engine::Handle<engine::GameObject> root;
  auto* menu = DevMenuScreens::MenuRoot<DevPromotions>(root, "DevPromotions");
  menu->field = DevMenuScreens::AddBackdropAndField(root->transform());
  int i = 0;
  for (const char* name : kButtons) {
    // The centres fall at x -600, -200, 200 and 600; at 360 wide, that leaves 40 between
    // neighbours.
    DevMenuScreens::AddButton(
        root->transform(),
        {.name = name, .position = {-600.0f + 400.0f * static_cast<float>(i), 220}, .size = {360, 110}},
        [menu, button = std::string(name)] { menu->OnClick(button); });
    ++i;
  }
  engine::GameObject* box = DevMenuScreens::AddPanel(
      root->transform(), {.name = "Report", .position = {0, -150}, .size = {1600, 400}}, DevMenuScreens::kPanelColor);
  menu->report = DevMenuScreens::AddLabel(box->transform(), "", 30);
  return root;
}

}  // namespace

void DevPromotions::BeforeEnter() {
  Menu<DevPromotions>::BeforeEnter();
  // Asked for only while there is no server time yet. The empty failure handler lets the screen
  // open without it.
  if (!ZarnothUtils::TimeUtil::hasServerTime())
    ZarnothUtils::GetServerTimeSpamProtected::SendRequest(engine::Handle<engine::Component>(this)).Fail([] {});
}

void DevPromotions::OnClick(const std::string& button) {
  const std::string text = field ? field->text() : std::string();
  if (button == "Offers") {
    PopupOffersManager::ShowOffers();
  } else if (button == "Forward") {
    // Zero and negative minutes are passed on as they are; an empty or missing field ends in the
    // warning.
    const auto minutes = Minutes(text);
    if (!minutes) {
      engine::Log::Warning("Developer promotions: \"Forward\" cannot read \"" + text + "\"");
      return;
    }
    PopupOffersManager::MoveForwardInTime(*minutes);
    engine::Log::Info("Developer promotions: moved " + std::to_string(*minutes) + " minutes forward");
  } else if (button == "Missing") {
    const std::string lines = "Starter pack: " + PopupOffersManager::GetMissingRequirementsForStarterPackPopup() +
                              "\nDaily deal: " + PopupOffersManager::GetMissingRequirementsForDailyDealPopup();
    engine::Log::Info(lines);
    if (report) report->SetText(lines);
  } else if (button == "NoAds") {
    // The offer is looked up before the popup opens, so a missing offer leaves a warning rather
    // than a popup with nothing to show.
    auto offer = DevStorePopups::FindOffer(kNoAdsOffer);
    if (!offer) {
      engine::Log::Warning(std::string("Developer promotions: no \"") + kNoAdsOffer + "\" offer");
      return;
    }
    if (auto* popup = NoAdsPopup::Open()) popup->Init(offer);
  }
}

void DevPromotions::Register() { UIResources::RegisterMenu<DevPromotions>(BuildDevPromotions); }
