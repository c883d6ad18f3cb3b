#pragma once
// Form selectors over the toolkit's dropdowns: a nation (optionally "any country" first) and a
// sled power tier. Their entries are built when they start (or by Build), after the template
// has set them up.
#include <array>
#include <memory>
#include <string>

#include "core/Component.h"

namespace engine {
class DropdownBase;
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
  void Start() override { Build(); }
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
  void Start() override { Build(); }
};
