#pragma once
// The garage dot (the top bar's garage button, the sled list): shown while some mod can be
// upgraded with the cards held, except on the garage menu. Each refresh also records, in the
// store section, the sled-part upgrade the player can afford now (engine, then track) once per
// change, for the inventory's marks.
#include <optional>
#include <string>

#include "core/Component.h"

namespace engine {
class GameObject;
}  // namespace engine

class GarageNotification : public engine::Component {
 public:
  static constexpr int32_t kHighestMarkedTier = 12;
  engine::GameObject* dot = nullptr;

  void UpdateDot();
  bool dotShown() const;
  // The next rarity of the current sled's engine, else its track, that is not owned and whose
  // soft price the wallet covers (tiers up to 12); none when neither.
  static std::optional<std::string> currentAffordableBikePart();
  // Stores a newly found affordable part (its viewed flag cleared) and saves; the same part again
  // changes nothing.
  static void RecordAffordableBikePart();
  static bool DotWanted();

 protected:
  void OnEnable() override { UpdateDot(); }
};
