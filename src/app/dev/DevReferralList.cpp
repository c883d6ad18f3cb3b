/*
 * Builds a menu around the referral rewards list in which two text fields drive the numbers it
 * works with. Typed text passes through Count; the referral number goes into the list itself and
 * raises its update flag, while the claimed number goes into the player data's stats, after which
 * the list is refreshed. Text that Count turns away changes nothing. The claim button runs through
 * a ReferralPage on the same root, which points at the same list.
 */
#include "app/dev/DevReferralList.h"

#include <cstdlib>
#include <optional>

#include "app/dev/DevMenuScreens.h"
#include "core/GameObject.h"
#include "core/Scene.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "foundation/localization/LocalizationManager.h"
#include "menus/accounts/options/ReferralPage.h"
#include "menus/offers/ReferralRewardsScroller.h"
#include "ui/widgets/ButtonTemplates.h"
#include "ui/widgets/NormalizedButton.h"
#include "ui/framework/UIResources.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/sections/Stats.h"

namespace {

// A whole number of at least 0 in the text, else nothing.
std::optional<int> Count(const std::string& text) {
  // At most six characters, so the largest value is 999999, which fits an int and keeps strtol far
  // from overflow. Length counts, not value: "0000012" is turned away although it means 12.
  if (text.empty() || text.size() > 6) return std::nullopt;
  char* end = nullptr;
  const long n = std::strtol(text.c_str(), &end, 10);
  // strtol stops at the first character it cannot use, so only text read to its very end passes:
  // "12" gives 12, while "12a" and "-3" give nothing.
  if (*end != '\0' || n < 0) return std::nullopt;
  return static_cast<int>(n);
}

engine::InputField* AddField(engine::Transform& root, const char* name, float y) {
  engine::GameObject* go = DevMenuScreens::AddPanel(root, {.name = name, .position = {-620, y}, .size = {360, 80}},
                                                    DevMenuScreens::kButtonColor);
  auto* field = go->AddComponent<engine::InputField>();
  auto label = engine::CreateUIObject("Text", &go->transform());
  engine::AsRect(*label)->Stretch(10, 0, 10, 0);
  field->textComponent = label->AddComponent<engine::Text>();
  field->textComponent->fontSize = 36;
  field->textComponent->raycastTarget = false;
  engine::GameObject* caption = DevMenuScreens::AddPanel(
      go->transform(), {.name = "Caption", .position = {0, 70}, .size = {360, 50}}, DevMenuScreens::kPanelColor);
  DevMenuScreens::AddLabel(caption->transform(), name, 28);
  return field;
}

engine::Handle<engine::GameObject> BuildDevReferralList() {
  engine::Handle<engine::GameObject> root;
  auto* menu = DevMenuScreens::MenuRoot<DevReferralList>(root, "DevReferralList");
  DevMenuScreens::AddPanel(root->transform(), {.name = "Backdrop", .size = {1920, 1080}}, DevMenuScreens::kPanelColor)
      ->GetComponent<engine::Image>()
      ->raycastTarget = false;
  AddField(root->transform(), "Referrals", 150)->onValueChanged.AddListener([menu](const std::string& t) {
    menu->SetReferrals(t);
  });
  AddField(root->transform(), "Claimed", -100)->onValueChanged.AddListener([menu](const std::string& t) {
    menu->SetClaimed(t);
  });
  menu->list = ReferralRewardsScroller::Make(*engine::AsRect(root->transform()), 1000, 860);
  engine::AsRect(menu->list->transform())->SetAnchoredPosition({250, 0});
  // The referral page claims what the list shows.
  auto* page = root->AddComponent<ReferralPage>();
  // The page and the two fields must work on this one list, or a claim would act on other numbers
  // than those on show.
  page->scroller = menu->list;
  page->claimButton =
      WidgetTemplates::BuildNormalizedButton(*engine::AsRect(root->transform()), "ClaimButton",
                                             LocalizationManager::GetTranslation("Popup/ReferralPopup/Claim"),
                                             NormalizedButton::Status::Disabled, {360, 110})
          .button;
  engine::AsRect(page->claimButton->transform())->SetAnchoredPosition({-620, -330});
  page->claimButton->onClick.AddListener([page] { page->OnClickClaimRewards(); });
  return root;
}

}  // namespace

void DevReferralList::OnEnter() {
  Menu<DevReferralList>::OnEnter();
  if (list) list->Refresh();
}

void DevReferralList::SetReferrals(const std::string& text) {
  // An empty or malformed field keeps the last accepted count, so clearing the field does not
  // bring the list back to 0; typing 0 does.
  if (const auto n = Count(text); n && list) {
    list->friendReferrals = *n;
    list->referralsUpdated = true;
  }
}

void DevReferralList::SetClaimed(const std::string& text) {
  if (const auto n = Count(text)) {
    // The stats are written even without a list to show them, and before the refresh, so that the
    // refresh runs with the new number in place.
    PlayerData().stats.data.claimedReferrals = *n;
    if (list) list->Refresh();
  }
}

std::string DevReferralList::StatusLine() {
  // The loop only serves to take the first list found: its body returns at once, and the fallback
  // is reached when the search comes back empty.
  for (ReferralRewardsScroller* list : engine::FindObjectsOfType<ReferralRewardsScroller>(false))
    return list->StatusLine();
  return "referrals none";
}

void DevReferralList::Register() { UIResources::RegisterMenu<DevReferralList>(BuildDevReferralList); }
