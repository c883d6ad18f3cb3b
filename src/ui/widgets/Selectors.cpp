#include "ui/widgets/Selectors.h"

#include <algorithm>

#include "engine/ui/Dropdown.h"
#include "foundation/localization/LocalizationManager.h"
#include "userdata/nations/UserNation.h"

namespace {

const std::vector<std::shared_ptr<UserNation>>& Nations() {
  static const std::vector<std::shared_ptr<UserNation>> none;
  return UserNation::IsLoaded() ? UserNation::nations() : none;
}

}  // namespace

void NationSelector::Build() {
  if (!dropdown) return;
  dropdown->ClearOptions();
  std::vector<std::string> texts;
  if (allowAny) texts.push_back(LocalizationManager::GetTranslation("Teams/Teams_create_anyCountry"));
  for (const auto& n : Nations()) texts.push_back(n->name);
  dropdown->AddOptions(texts);
  dropdown->SetInteractable(true);
}

std::shared_ptr<UserNation> NationSelector::selectedNation() const {
  if (!dropdown) return nullptr;
  const int i = dropdown->value() - (allowAny ? 1 : 0);
  const auto& nations = Nations();
  if (i < 0 || i >= static_cast<int>(nations.size())) return nullptr;
  return nations[static_cast<size_t>(i)];
}

void NationSelector::SelectNation(int index) {
  if (!dropdown) return;
  dropdown->SetValue(index);
  dropdown->RefreshShownValue();
}

void NationSelector::SelectNation(const std::string& countryCode) {
  if (!dropdown) return;
  for (const auto& n : Nations()) {
    if (n->id != countryCode) continue;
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
  for (size_t i = 0; i < bikeTierPowers.size(); ++i)
    texts.push_back("Bike " + std::to_string(i + 1) + ", min pwr " + std::to_string(bikeTierPowers[i]));
  dropdown->AddOptions(texts);
  dropdown->SetInteractable(true);
}

int BikePowerSelector::selectedBikePower() const {
  const int i = dropdown ? dropdown->value() : 0;
  return bikeTierPowers[static_cast<size_t>(std::clamp(i, 0, static_cast<int>(bikeTierPowers.size()) - 1))];
}

void BikePowerSelector::SelectTier(int tier) {
  if (!dropdown || dropdown->options().empty()) return;
  dropdown->SetValue(std::clamp(tier - 1, 0, static_cast<int>(dropdown->options().size()) - 1));
  dropdown->RefreshShownValue();
}

int BikePowerSelector::GetTier(int power) {
  for (size_t i = 0; i < bikeTierPowers.size(); ++i)
    if (bikeTierPowers[i] > power) return static_cast<int>(i);
  return static_cast<int>(bikeTierPowers.size());
}
