/*
 * Builds the nation and region picker and keeps its two dropdowns, the profile and the remembered
 * positions in Menus() in step. Start chooses the first selection from the profile, the device's
 * country or the remembered positions. Selections pass through OnChangeNation and OnChangeRegion,
 * which update the dropdown and the remembered index together, so the nation must be set before
 * its region. OnClickContinue then writes the shown pair to the profile, and the profile is not
 * touched before that.
 */
#include "menus/accounts/profile/SelectNationPopup.h"

#include "foundation/promise/PromiseFactory.h"
#include "core/GameObject.h"
#include "core/Resources.h"
#include "engine/ui/RectTransform.h"
#include "core/Log.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/remote/GameABTests.h"
#include "foundation/time/TimeUtil.h"
#include "menus/MenuObjects.h"
#include "menus/accounts/profile/ProfileRules.h"
#include "ui/UIServices.h"
#include "ui/framework/PopupLayout.h"
#include "ui/widgets/DropdownBox.h"
#include "ui/widgets/WidgetArt.h"
#include "userdata/Analytics.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"
#include "userdata/nations/UserNation.h"

namespace {

// Used when the lookup yields no code or one the nation table lacks. If the table lacks this id as
// well, SelectNation leaves the dropdown as it is.
constexpr const char* kDefaultNation = "US";

// Both lists come from here, so both start out with the same name and position; Build renames the
// region list and moves the two apart.
engine::Dropdown* NationDropdown(engine::RectTransform& panel) {
  return widgets::Dropdown(*widgets::Box(panel, {.name = "NationDropdown", .position = {0, 10}, .size = {640, 90}}),
                           {.captionFontSize = 40, .itemFontSize = 32, .listHeight = 420});
}

engine::Handle<engine::GameObject> Build() {
  auto parts = PopupLayout::Animated<SelectNationPopup>("SelectNationPopup", {1000, 720});
  SelectNationPopup* popup = parts.popup;
  popup->title = PopupLayout::Title(*parts.panel, -80, {920, 110},
                                    {.fontSize = 56, .bold = true, .term = "Popup/SelectNationPopup/Title"});
  engine::RectTransform* loading = widgets::Box(*parts.panel, {.name = "LoadingScreen", .size = {1000, 500}});
  widgets::Label(*widgets::Box(*loading, {.name = "Loading", .size = {880, 90}}),
                 {.fontSize = 36, .term = "General/Loading"});
  popup->loadingScreen = &loading->gameObject();
  // Hidden in the template; Start decides through ShowScreen which of the two screens is seen.
  loading->gameObject().SetActive(false);
  engine::RectTransform* select = widgets::Box(*parts.panel, {.name = "SelectScreen", .size = {1000, 720}});
  popup->selectScreen = &select->gameObject();
  widgets::Label(*widgets::Box(*select, {.name = "CountryLabel", .position = {0, 190}, .size = {640, 60}}),
                 {.fontSize = 34, .term = "Popup/SelectNationPopup/Country"});
  popup->nationDropdown = NationDropdown(*select);
  engine::AsRect(popup->nationDropdown->transform())->SetAnchoredPosition({0, 110});
  // The region list looks like the nation list; its caption sits above it.
  engine::RectTransform* regionRoot =
      widgets::Box(*select, {.name = "Region", .position = {0, -40}, .size = {640, 180}});
  widgets::Label(*widgets::Box(*regionRoot, {.name = "RegionLabel", .position = {0, 55}, .size = {640, 60}}),
                 {.fontSize = 34, .term = "Popup/SelectNationPopup/Region"});
  popup->regionDropdown = NationDropdown(*regionRoot);
  popup->regionDropdown->gameObject().name = "RegionDropdown";
  engine::AsRect(popup->regionDropdown->transform())->SetAnchoredPosition({0, -30});
  popup->continueButton = PopupLayout::Button(
      *select, {.name = "ContinueButton", .anchor = {0.5f, 0}, .position = {0, 90}, .size = {360, 110}},
      LocalizationManager::GetTranslation("Popup/SelectNationPopup/Continue"));
  const engine::Handle<SelectNationPopup> self(popup);
  popup->continueButton->onClick.AddListener([self] {
    if (self) self.Get()->OnClickContinue();
  });
  popup->nationDropdown->onValueChanged.AddListener([self](int i) {
    if (self) self.Get()->OnChangeNation(i);
  });
  popup->regionDropdown->onValueChanged.AddListener([self](int j) {
    if (self) self.Get()->OnChangeRegion(j);
  });
  return parts.root;
}

const std::vector<std::shared_ptr<UserNation>>& Nations() {
  // A static empty list, so that the returned reference stays valid when the table is not loaded,
  // and callers can loop over it or take its size without a test.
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
  // The region row stays hidden until OnChangeNation shows a nation that has regions.
  if (regionDropdown) regionDropdown->transform().parent()->gameObject().SetActive(false);
  const auto& profile = PlayerData().profile.data;
  if (profile.nation) {
    SelectNation(profile.nation->id);
    // Must follow SelectNation, because selectedNation reads the nation back from the dropdown.
    SelectRegionOf(selectedNation(), profile.region);
    ShowScreen(true);
    // The restriction is applied just to players who already have a nation; the paths below leave
    // the dropdowns usable for a first choice.
    const bool enabled = IsCountrySwitchingEnabled();
    nationDropdown->SetInteractable(enabled);
    if (regionDropdown) regionDropdown->SetInteractable(enabled);
    return;
  }
  // The first successful SelectNation replaces the -1, so later openings in this run skip the
  // lookup and its loading screen.
  if (Menus().selectNationIndex == -1) {
    ShowScreen(false);
    const engine::Handle<SelectNationPopup> self(this);
    const engine::Handle<engine::Component> host(this);
    // Without a lookup service a promise with no code takes its place, so both cases run the same
    // continuation and end on the default nation.
    const auto& findCountryCode = UIServices::Get().findCountryCode;
    (findCountryCode ? findCountryCode(host) : Tessolt::PromiseFactory::StartNew<std::optional<std::string>>(host, [] {
      return std::optional<std::string>();
    })).Then([self](const std::optional<std::string>& code) {
      SelectNationPopup* popup = self.Get();
      if (!popup) return;
      // The code must name a nation in the loaded table; otherwise SelectNation would find nothing
      // and leave the selection unset.
      const bool known = code && UserNation::IsLoaded() && UserNation::GetNation(*code);
      popup->SelectNation(known ? *code : std::string(kDefaultNation));
      popup->ShowScreen(true);
    });
    return;
  }
  // Copied first because OnChangeNation can reset the shared region index. Here the position
  // equals the remembered one, so no reset follows and the copy restores the same region.
  const int region = Menus().selectRegionIndex;
  OnChangeNation(Menus().selectNationIndex);
  OnChangeRegion(region);
  ShowScreen(true);
}

void SelectNationPopup::ShowScreen(bool select) {
  if (loadingScreen) loadingScreen->SetActive(!select);
  if (selectScreen) selectScreen->SetActive(select);
}

// Finds the region by pointer, not by id. With regions A, B, C, region C gives 2; a null region or
// one from another nation falls back to 0.
void SelectNationPopup::SelectRegionOf(const std::shared_ptr<UserNation>& nation,
                                       const std::shared_ptr<UserRegion>& region) {
  int position = 0;
  if (nation)
    for (size_t j = 0; j < nation->regions.size(); ++j)
      if (nation->regions[j] == region) position = static_cast<int>(j);
  OnChangeRegion(position);
}

// Serves both as the dropdown's handler and as the way code sets a nation. Positions outside the
// table are ignored, so the remembered index stays valid for it.
void SelectNationPopup::OnChangeNation(int position) {
  const auto& nations = Nations();
  if (!nationDropdown || position < 0 || static_cast<size_t>(position) >= nations.size()) return;
  // Read before the index is overwritten below; the last line needs it to tell a real change from
  // showing the same nation again.
  const int previous = Menus().selectNationIndex;
  // Set without notifying, since this method is itself the value-changed handler and would
  // otherwise be called again.
  nationDropdown->SetValueWithoutNotify(position);
  Menus().selectNationIndex = position;
  const auto& nation = nations[static_cast<size_t>(position)];
  // A nation without regions keeps the old options in the list; the row holding them is hidden
  // further down.
  if (regionDropdown && !nation->regions.empty()) {
    std::vector<std::string> names;
    for (const auto& r : nation->regions) names.push_back(r->name);
    regionDropdown->ClearOptions();
    regionDropdown->AddOptions(names);
  }
  nationDropdown->RefreshShownValue();
  if (regionDropdown) regionDropdown->transform().parent()->gameObject().SetActive(!nation->regions.empty());
  // Showing nation 4 again keeps region 2, while going from 4 to 5 starts at region 0. With -1
  // remembered, every valid position counts as a change.
  if (position != previous) OnChangeRegion(0);
}

void SelectNationPopup::OnChangeRegion(int position) {
  const auto nation = selectedNation();
  const size_t count = nation ? nation->regions.size() : 0;
  // With three regions, position 2 stays and 5 becomes 0. A nation without regions also stores 0,
  // so a stale index does not carry over to the next nation.
  if (position < 0 || static_cast<size_t>(position) >= count) position = 0;
  if (regionDropdown) regionDropdown->SetValueWithoutNotify(position);
  Menus().selectRegionIndex = position;
  if (count > 0 && regionDropdown) regionDropdown->RefreshShownValue();
}

// The rules report bad dates through the error text, apart from their answer, so a configuration
// mistake is logged and the answer is still used.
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
  // The loop runs to the end, so with several such popups in the list the last one not destroyed
  // is reported.
  for (Popup<>* p : Popup<>::popupList())
    if (auto* found = dynamic_cast<SelectNationPopup*>(p); found && !found->isDestroyed()) popup = found;
  if (!popup) return {};
  const auto nation = popup->selectedNation();
  std::string region = "none";
  if (nation && !nation->regions.empty() && popup->regionDropdown)
    region = nation->regions[static_cast<size_t>(popup->regionDropdown->value()) % nation->regions.size()]->id;
  const bool on = popup->nationDropdown && popup->nationDropdown->IsInteractable();
  return "nation " + (nation ? nation->id : std::string("none")) + " region " + region + " dropdowns " +
         (on ? "on" : "off");
}

// Goes through OnChangeNation, so the region list and the remembered index follow the nation. The
// first entry with the id wins.
void SelectNationPopup::SelectNation(const std::string& nationId) {
  const auto& nations = Nations();
  for (size_t i = 0; i < nations.size(); ++i)
    if (nations[i]->id == nationId) {
      OnChangeNation(static_cast<int>(i));
      return;
    }
}

std::shared_ptr<UserNation> SelectNationPopup::selectedNation() const {
  const auto& nations = Nations();
  if (!nationDropdown || nations.empty()) return nullptr;
  // A negative dropdown value turns into a huge size_t and fails the bound test below, giving no
  // nation.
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
    profile.nation = nation;
    if (nation->regions.empty()) {
      profile.region = nullptr;
    } else {
      // The index lives in shared menu state and may not fit this nation, so it is checked again
      // before it is used to read the list.
      if (Menus().selectRegionIndex < 0 || static_cast<size_t>(Menus().selectRegionIndex) >= nation->regions.size())
        Menus().selectRegionIndex = 0;
      profile.region = nation->regions[static_cast<size_t>(Menus().selectRegionIndex)];
    }
    // A nation without regions is reported with an empty region id.
    Analytics::SelectNationAndRegion(nation->id, profile.region ? profile.region->id : std::string());
    section.Save();
  }
  // Taken first: the handler may open another popup of this kind.
  auto then = std::move(onContinue);
  // A moved-from std::function may still hold something, so it is cleared explicitly and a second
  // press cannot run the handler again.
  onContinue = nullptr;
  // Runs while this popup is still open; closing comes after it.
  if (then) then();
  Close();
}

void RegisterSelectNationPopup() {
  engine::Resources::Register(std::string(UIResources::kPopups) + "SelectNationPopup", &Build);
}
