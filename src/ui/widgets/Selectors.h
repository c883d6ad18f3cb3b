#pragma once
// Form selectors over the toolkit's dropdowns: a nation or a language (optionally "any" first)
// and a sled power tier; a dropdown whose open list scrolls to the chosen entry, and its arrow. Their entries are built
// when they start, after the template has set them up, unless Build made them already (a form
// that selects before its first frame keeps its choice).
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Component.h"
#include "engine/ui/Dropdown.h"

namespace engine {
class RectTransform;
}
class UserNation;

class NationSelector : public engine::Component {
 public:
  engine::DropdownBase* dropdown = nullptr;
  // The first entry stands for any country.
  bool allowAny = false;

  // The selected entry's nation; none for the 'any' entry (or with no nations).
  std::shared_ptr<UserNation> selectedNation() const;
  void SelectNation(int index);
  // The entry showing the nation of that id; an unknown id changes nothing.
  void SelectNation(const std::string& countryCode);
  void Build();

 protected:
  void Start() override {
    if (!dropdown || dropdown->options().empty()) Build();
  }
};

class BikePowerSelector : public engine::Component {
 public:
  static constexpr std::array<int, 7> bikeTierPowers{0, 1093, 1849, 2287, 2720, 3086, 3409};
  engine::DropdownBase* dropdown = nullptr;

  // The selected tier's minimum power (the index clamped to the table).
  int selectedBikePower() const;
  // Tier 1 to 7, clamped to the entries.
  void SelectTier(int tier);
  // The tier a power belongs to: 1 for 0..1092, 2 from 1093, ... 7 from 3409; 0 when negative.
  static int GetTier(int power);
  void Build();

 protected:
  void Start() override {
    if (!dropdown || dropdown->options().empty()) Build();
  }
};

class LanguageSelector : public engine::Component {
 public:
  engine::DropdownBase* dropdown = nullptr;
  // The first entry stands for any language.
  bool allowAny = false;
  // The language of each data entry, in entry order.
  std::vector<std::string> languages;

  // The selected entry's language; none for the 'any' entry.
  std::optional<std::string> selectedLanguage() const;
  void SelectLanguage(int index);
  // The entry of that language; a name not in the list changes nothing.
  void SelectLanguage(const std::string& language);
  // The localisation service's languages but "Description" and "DEBUG", sorted by name.
  static std::vector<std::string> GetLanguages(bool = false);
  void Build();

 protected:
  void Start() override {
    if (!dropdown || dropdown->options().empty()) Build();
  }
};

// A rich-text dropdown whose open list, when its template holds a scroll view, scrolls to the
// chosen entry a frame after opening.
class DropdownListExt : public engine::TextDropdown {
 public:
  bool scrollToValue = true;

 protected:
  void OnListBuilt(engine::GameObject& list) override;

 private:
  engine::RoutineHandle scrolling_;
};

// Turns with its dropdown: `openRotation` while the open list hangs under it (or is shown).
class DropdownArrow : public engine::Component {
 public:
  engine::DropdownBase* dropdown = nullptr;
  float closedRotation = 0;
  float openRotation = 90;
  int defaultChildCount = 0;

  bool isOpen() const;
  float rotation() const;

 protected:
  void Awake() override;
  void Update() override;

 private:
  engine::RectTransform* dropdownRect_ = nullptr;
};
