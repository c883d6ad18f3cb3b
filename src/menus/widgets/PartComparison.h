#pragma once
// A won sled part against the one fitted now: the row's verdict and, per stat, the change fitting
// it would make. Until the store's catalogue rules come, a part is better exactly when its rarity
// is higher (the equip rule's own order), worse when lower.
#include <array>
#include <cstdint>
#include <string>

#include "core/Component.h"
#include "garage/BikePart.h"

namespace engine {
class Text;
}  // namespace engine

struct PartComparison {
  enum class Verdict { Better, Worse, Same };
  Verdict verdict = Verdict::Same;
  // Speed, acceleration, traction, handling, weight: the won part's minus the fitted one's.
  std::array<int32_t, 5> statChange{};
};

namespace StoreCompare {
// Without a fitted part the won one is better.
PartComparison CompareParts(const BikePart& part, const BikePart* fitted);
}  // namespace StoreCompare

// The comparison's look: one line of stat changes.
class StatComparison : public engine::Component {
 public:
  engine::Text* label = nullptr;
  PartComparison comparison;
  void Init(const PartComparison& compared);
  // "+2 speed -1 weight"-style text of the changes that are not 0 ("=" when none).
  std::string Text() const;
};
