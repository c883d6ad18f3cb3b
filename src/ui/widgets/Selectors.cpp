/*
 * Fills dropdowns with nations, power tiers or languages and turns the chosen entry's index back
 * into the data behind it. With `allowAny` the nation and language lists carry one extra entry in
 * front, so the flag must keep its value between Build and later reads. Selecting by code or name
 * works only on entries already built. The scrolling list acts through a routine one frame after
 * it is built, while the arrow polls its dropdown each frame.
 */
#include "ui/widgets/Selectors.h"

#include <algorithm>

#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Routine.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "foundation/localization/LocalizationManager.h"
#include "userdata/nations/UserNation.h"

namespace {

// Before the nations are loaded this is an empty list, so callers can loop without a check. It is
// static because a reference to it is returned.
const std::vector<std::shared_ptr<UserNation>>& Nations() {
  static const std::vector<std::shared_ptr<UserNation>> none;
  return UserNation::IsLoaded() ? UserNation::nations() : none;
}

}  // namespace

void NationSelector::Build() {
  if (!dropdown) return;
  // Cleared first, so a second Build does not double the entries. They follow the order of
  // Nations(), on which selectedNation relies.
  dropdown->ClearOptions();
  std::vector<std::string> texts;
  if (allowAny) texts.push_back(LocalizationManager::GetTranslation("Teams/Teams_create_anyCountry"));
  for (const auto& n : Nations()) texts.push_back(n->name);
  dropdown->AddOptions(texts);
  dropdown->SetInteractable(true);
}

std::shared_ptr<UserNation> NationSelector::selectedNation() const {
  if (!dropdown) return nullptr;
  // With `allowAny`, entry 0 becomes -1 and yields null, and entry 3 is nation 2. The upper check
  // covers a nation list shorter than the entries.
  const int i = dropdown->value() - (allowAny ? 1 : 0);
  const auto& nations = Nations();
  if (i < 0 || i >= static_cast<int>(nations.size())) return nullptr;
  return nations[static_cast<size_t>(i)];
}

// The index is the dropdown's own, so it counts the "any" entry.
void NationSelector::SelectNation(int index) {
  if (!dropdown) return;
  dropdown->SetValue(index);
  dropdown->RefreshShownValue();
}

void NationSelector::SelectNation(const std::string& countryCode) {
  if (!dropdown) return;
  for (const auto& n : Nations()) {
    if (n->id != countryCode) continue;
    // Matched by the shown name, so the "any" entry needs no offset here. If two entries share a
    // name, the first is taken.
    const auto& options = dropdown->options();
    for (size_t i = 0; i < options.size(); ++i)
      if (options[i].text == n->name) {
        SelectNation(static_cast<int>(i));
        return;
      }
    return;
  }
}

void BikePowerSelector::Build() {
  if (!dropdown) return;
  dropdown->ClearOptions();
  std::vector<std::string> texts;
  // Tiers are numbered from 1, so the second entry reads "Bike 2, min pwr 1093".
  for (size_t i = 0; i < bikeTierPowers.size(); ++i)
    texts.push_back("Bike " + std::to_string(i + 1) + ", min pwr " + std::to_string(bikeTierPowers[i]));
  dropdown->AddOptions(texts);
  dropdown->SetInteractable(true);
}

int BikePowerSelector::selectedBikePower() const {
  // Without a dropdown this gives the first tier's minimum, 0.
  const int i = dropdown ? dropdown->value() : 0;
  return bikeTierPowers[static_cast<size_t>(std::clamp(i, 0, static_cast<int>(bikeTierPowers.size()) - 1))];
}

void BikePowerSelector::SelectTier(int tier) {
  // An empty list must leave here: the clamp below would get an upper bound of -1, under its lower
  // one.
  if (!dropdown || dropdown->options().empty()) return;
  // Tier 3 selects entry 2; with seven entries, tier 0 selects entry 0 and tier 9 entry 6.
  dropdown->SetValue(std::clamp(tier - 1, 0, static_cast<int>(dropdown->options().size()) - 1));
  dropdown->RefreshShownValue();
}

// The index of the first minimum above the power equals its tier, as long as the table ascends.
// For 2000 that is 2287 at index 3, so tier 3; 5000 passes them all and gets 7.
int BikePowerSelector::GetTier(int power) {
  for (size_t i = 0; i < bikeTierPowers.size(); ++i)
    if (bikeTierPowers[i] > power) return static_cast<int>(i);
  return static_cast<int>(bikeTierPowers.size());
}

// ---- LanguageSelector

std::vector<std::string> LanguageSelector::GetLanguages(bool) {
  std::vector<std::string> out;
  for (std::string& l : LocalizationManager::GetAllLanguages())
    if (l != "Description" && l != "DEBUG") out.push_back(std::move(l));
  // Sorted by the service's names, not by the translations shown, so the visible order can look
  // unsorted.
  std::sort(out.begin(), out.end());
  return out;
}

void LanguageSelector::Build() {
  if (!dropdown) return;
  dropdown->ClearOptions();
  // Kept beside the entries, because they show translations and cannot be matched back to a
  // language by text.
  languages = GetLanguages();
  std::vector<std::string> texts;
  if (allowAny) texts.push_back(LocalizationManager::GetTranslation("Teams/Teams_create_anyLanguage"));
  for (const std::string& l : languages) texts.push_back(LocalizationManager::GetTranslation("General/Languages/" + l));
  dropdown->AddOptions(texts);
  dropdown->SetInteractable(true);
}

std::optional<std::string> LanguageSelector::selectedLanguage() const {
  if (!dropdown) return std::nullopt;
  // Entry 0 becomes -1 with `allowAny`, which ends as no language.
  const int i = dropdown->value() - (allowAny ? 1 : 0);
  if (i < 0 || i >= static_cast<int>(languages.size())) return std::nullopt;
  return languages[static_cast<size_t>(i)];
}

void LanguageSelector::SelectLanguage(int index) {
  if (!dropdown) return;
  dropdown->SetValue(index);
  dropdown->RefreshShownValue();
}

void LanguageSelector::SelectLanguage(const std::string& language) {
  const auto it = std::find(languages.begin(), languages.end(), language);
  if (it == languages.end()) return;
  // Position 2 in `languages` is entry 3 when "any" comes first.
  SelectLanguage(static_cast<int>(it - languages.begin()) + (allowAny ? 1 : 0));
}

// ---- DropdownListExt

namespace {

// A frame after the list opened: the chosen entry's share of the list decides how far it is
// scrolled, centred in the view where the content allows.
engine::Routine ScrollToValue(engine::Handle<engine::ScrollRect> scroll, int value, int count) {
  co_await engine::NextFrame{};
  // Resolved only after the wait, since the list may have closed in that frame.
  engine::ScrollRect* s = scroll.Get();
  if (!s || !s->content || !s->viewport || count <= 0) co_return;
  const float f = static_cast<float>(value) / static_cast<float>(count);
  const engine::Rect c = s->content->rect(), v = s->viewport->rect();
  engine::Vector2 pos = s->content->anchoredPosition();
  // Entry 10 of 40 gives 0.25; with 1200 of content in a 300 view that is 300 - 150 = 150, within
  // 0 to 900. The sideways offset is negated because the content moves left to show what lies
  // further right. The size check keeps the clamp's upper bound above zero.
  if (s->horizontal && v.width < c.width) pos.x = -std::clamp(f * c.width - v.width / 2, 0.0f, c.width - v.width);
  if (s->vertical && v.height < c.height) pos.y = std::clamp(f * c.height - v.height / 2, 0.0f, c.height - v.height);
  // Leftover scroll speed would carry the list away from the chosen entry.
  s->StopMovement();
  s->content->SetAnchoredPosition(pos);
}

}  // namespace

void DropdownListExt::OnListBuilt(engine::GameObject& list) {
  if (!scrollToValue) return;
  auto* scroll = list.GetComponentInChildren<engine::ScrollRect>(true);
  if (!scroll || !scroll->content || !scroll->viewport) {
    engine::Log::Warning(
        "DropdownListExt: scrolling to the value needs a template with a scroll view, its content and viewport set");
    // Switched off, so the warning comes once and not at each opening.
    scrollToValue = false;
    return;
  }
  if (!gameObject().activeInHierarchy()) return;
  // Reopening within the frame leaves just the newest routine running.
  if (scrolling_) StopRoutine(scrolling_);
  scrolling_ = StartRoutine(
      ScrollToValue(engine::Handle<engine::ScrollRect>(scroll), value(), static_cast<int>(options().size())));
}

// ---- DropdownArrow

void DropdownArrow::Awake() {
  if (!dropdown) return;
  dropdownRect_ = engine::AsRect(dropdown->transform());
  // The count for a closed list; isOpen compares against it, so a child added for good later would
  // read as open.
  defaultChildCount = dropdown->transform().childCount();
}

bool DropdownArrow::isOpen() const {
  if (!dropdown) return false;
  // The open list hangs under the dropdown as an extra child, or under the root canvas.
  return dropdown->transform().childCount() != defaultChildCount || dropdown->isShown();
}

float DropdownArrow::rotation() const { return isOpen() ? openRotation : closedRotation; }

void DropdownArrow::Update() {
  const float z = rotation();
  // Written only when the angle differs, to leave the transform alone on other frames.
  if (transform().localEulerAngles().z != z) transform().SetLocalEulerAngles({0, 0, z});
}
