#include "menus/accounts/profile/SelectNationPopup.h"

#include "core/Resources.h"
#include "engine/ui/RectTransform.h"
#include "core/Log.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/remote/GameABTests.h"
#include "foundation/time/TimeUtil.h"
#include "menus/accounts/profile/ProfileRules.h"
#include "ui/framework/PopupLayout.h"
#include "ui/widgets/DropdownBox.h"
#include "ui/widgets/WidgetArt.h"
#include "userdata/Analytics.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"
#include "userdata/nations/UserNation.h"

namespace {

constexpr const char* kDefaultNation = "US";

engine::Dropdown* NationDropdown(engine::RectTransform& panel) {
  return widgets::Dropdown(*widgets::Box(panel, {.name = "NationDropdown", .position = {0, 10}, .size = {640, 90}}),
                           {.captionFontSize = 40, .itemFontSize = 32, .listHeight = 420});
}

engine::Handle<engine::GameObject> Build() {
  auto parts = PopupLayout::Animated<SelectNationPopup>("SelectNationPopup", {1000, 560});
  SelectNationPopup* popup = parts.popup;
  popup->title = PopupLayout::Title(*parts.panel, -80, {920, 110},
                                    {.fontSize = 56, .bold = true, .term = "Popup/SelectNationPopup/Title"});
  widgets::Label(*widgets::Box(*parts.panel, {.name = "CountryLabel", .position = {0, 110}, .size = {640, 60}}),
                 {.fontSize = 34, .term = "Popup/SelectNationPopup/Country"});
  popup->nationDropdown = NationDropdown(*parts.panel);
  popup->continueButton = PopupLayout::Button(
      *parts.panel, {.name = "ContinueButton", .anchor = {0.5f, 0}, .position = {0, 90}, .size = {360, 110}},
      LocalizationManager::GetTranslation("Popup/SelectNationPopup/Continue"));
  const engine::Handle<SelectNationPopup> self(popup);
  popup->continueButton->onClick.AddListener([self] {
    if (self) self.Get()->OnClickContinue();
  });
  return parts.root;
}

const std::vector<std::shared_ptr<UserNation>>& Nations() {
  static const std::vector<std::shared_ptr<UserNation>> none;
  return UserNation::IsLoaded() ? UserNation::nations() : none;
}

}  // namespace

void SelectNationPopup::Start() {
  if (!nationDropdown) return;
  std::vector<std::string> names;
  for (const auto& n : Nations()) names.push_back(n->name);
  nationDropdown->ClearOptions();
  nationDropdown->AddOptions(names);
  const auto& profile = PlayerData().profile.data;
  SelectNation(profile.nation ? profile.nation->id : std::string(kDefaultNation));
  if (profile.nation) nationDropdown->SetInteractable(IsCountrySwitchingEnabled());
}

bool SelectNationPopup::IsCountrySwitchingEnabled() {
  const auto& settings = GameABTests::settings();
  std::string error;
  const bool enabled = ProfileRules::IsCountrySwitchingEnabled(
      settings.restrictCountrySwitching.Get(), settings.restrictCountrySwitchingStartDate.Get(),
      settings.restrictCountrySwitchingEndDate.Get(), ZarnothUtils::TimeUtil::serverTime(), &error);
  if (!error.empty()) engine::Log::Error(error + " (SelectNationPopup:IsCountrySwitchingEnabled())");
  return enabled;
}

std::string SelectNationPopup::StatusLine() {
  SelectNationPopup* popup = nullptr;
  for (Popup<>* p : Popup<>::popupList())
    if (auto* found = dynamic_cast<SelectNationPopup*>(p); found && !found->isDestroyed()) popup = found;
  if (!popup) return {};
  const auto nation = popup->selectedNation();
  const auto& profile = PlayerData().profile.data;
  const bool on = popup->nationDropdown && popup->nationDropdown->IsInteractable();
  return "nation " + (nation ? nation->id : std::string("none")) + " region " +
         (profile.region ? profile.region->id : std::string("none")) + " dropdowns " + (on ? "on" : "off");
}

void SelectNationPopup::SelectNation(const std::string& nationId) {
  const auto& nations = Nations();
  for (size_t i = 0; i < nations.size(); ++i)
    if (nations[i]->id == nationId && nationDropdown) {
      nationDropdown->SetValue(static_cast<int>(i));
      nationDropdown->RefreshShownValue();
      return;
    }
}

std::shared_ptr<UserNation> SelectNationPopup::selectedNation() const {
  const auto& nations = Nations();
  if (!nationDropdown || nations.empty()) return nullptr;
  const auto i = static_cast<size_t>(nationDropdown->value());
  return i < nations.size() ? nations[i] : nullptr;
}

void SelectNationPopup::OnClickContinue() {
  if (isDestroyed()) return;
  auto& section = PlayerData().profile;
  const auto nation = selectedNation();
  // Without a nation table nothing is stored, and the opener is not asked to try again.
  if (!nation) {
    Close();
    return;
  }
  {
    auto& profile = section.data;
    const bool sameNation = profile.nation && profile.nation->id == nation->id;
    if (nation->regions.empty())
      profile.region = nullptr;
    else if (!sameNation || !profile.region)
      profile.region = nation->regions.front();
    profile.nation = nation;
    Analytics::SelectNationAndRegion(nation->id, profile.region ? profile.region->id : std::string());
    section.Save();
  }
  // Taken first: the handler may open another popup of this kind.
  auto then = std::move(onContinue);
  onContinue = nullptr;
  if (then) then();
  Close();
}

void RegisterSelectNationPopup() {
  engine::Resources::Register(std::string(UIResources::kPopups) + "SelectNationPopup", &Build);
}
