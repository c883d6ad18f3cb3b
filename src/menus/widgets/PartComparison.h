#pragma once
// A won sled part against the one fitted now: the row's verdict and, per stat, the change fitting
// it would make (a part is better exactly when its rarity is higher, the equip rule's own order,
// worse when lower); and the stat rows of a catalogue comparison, each with its signed
// difference coloured better, equal or worse.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/Component.h"
#include "core/Math.h"
#include "engine/ui/Graphic.h"
#include "garage/BikePart.h"
#include "progression/store/StoreCatalogue.h"

namespace engine {
class Image;
class Text;
class Transform;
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

// One row of a stat comparison.
class StatComparisonStat : public engine::Component {
 public:
  engine::Text* statName = nullptr;
  engine::Text* statCurrent = nullptr;
  engine::Text* statDiff = nullptr;
  engine::Image* icon = nullptr;
  engine::Image* diffBackground = nullptr;
  // A row under parent, hidden.
  static StatComparisonStat* Make(engine::Transform& parent);
};

class StatComparison : public engine::Component {
 public:
  // The end-race row's one line of stat changes and its verdict.
  engine::Text* label = nullptr;
  PartComparison comparison;
  void Init(const PartComparison& compared);
  // "+2 speed -1 weight"-style text of the changes that are not 0 ("=" when none).
  std::string Text() const;

  // The row template: makes a hidden row under the given parent; none: no rows are made.
  std::function<StatComparisonStat*(engine::Transform&)> statBase;
  engine::SpriteRef statBetterBackground, statEqualBackground, statWorseBackground;
  engine::Color statBetterColor{0.3f, 0.9f, 0.3f, 1};
  engine::Color statEqualColor = engine::Color::white();
  engine::Color statWorseColor{0.95f, 0.3f, 0.25f, 1};
  bool shouldChangeBackground = true;
  bool shouldChangeTextColor = true;
  struct StatToSprite {
    BikePartStat key = BikePartStat::Speed;
    engine::SpriteRef value;
  };
  std::vector<StatToSprite> statIcon;
  std::vector<StatComparisonStat*> stats;

  // One row per stat of the comparison, in its order.
  void Init(const StoreCatalogue::PartComparison& compared);
  // The stats of all the comparisons summed per stat, in first-seen order.
  void Init(const std::vector<StoreCatalogue::PartComparison>& compared);
  void Clear();
  // "<color=#RRGGBB>text</color>".
  static std::string ColorText(const std::string& text, engine::Color colour);

  // A comparison under parent: its rows stacked from the top, the garage's stat icons.
  static StatComparison* Make(engine::Transform& parent, const std::string& name);
};
