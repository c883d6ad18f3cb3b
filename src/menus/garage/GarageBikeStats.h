#pragma once
// The garage's stat panel: five bars comparing the viewed sled with the equipped one against the
// best sled there is, with the equipped and the tier's best power.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "core/Component.h"
#include "core/Math.h"
#include "userdata/sections/Equipment.h"

namespace engine {
class Image;
class Slider;
class Text;
class Transform;
}  // namespace engine

class GarageBikeStatsProgressBar : public engine::Component {
 public:
  engine::Text* statsLabel = nullptr;
  engine::Slider* progressBarViewed = nullptr;
  engine::Slider* progressBarEquipped = nullptr;
  engine::Image* progressBarImageViewed = nullptr;
  engine::Image* progressBarViewedWoresSquare = nullptr;
  engine::Color betterColor{0.3f, 0.9f, 0.3f, 1};
  engine::Color worseColor{0.95f, 0.3f, 0.25f, 1};
  engine::Color equalColor = engine::Color::white();
  engine::Color nonOwnedProgressBarViewedColor{0.6f, 0.6f, 0.6f, 1};

  // subtractFromConstant -1: the label shows viewed itself, else constant - viewed.
  void UpdateGraphics(int32_t equippedStat, int32_t viewedStat, int32_t maxStat, int32_t asLegendaryStat,
                      int32_t subtractFromConstant);
  void UpdateOponentCompareGraphics(int32_t myStat, int32_t opponentStat, int32_t maxStat,
                                    int32_t subtractFromConstant);
  engine::Color GetStatTextColor(int32_t equippedStat, int32_t viewedStat) const;
  engine::Color GetOponentVsMeColor(int32_t myStat, int32_t opponentStat) const;
  // The number the label shows.
  int32_t shownValue() const { return shown_; }

  // A bar "<name>Bar" under parent: the stat's name, the two sliders and the value.
  static GarageBikeStatsProgressBar* Make(engine::Transform& parent, const char* name, const char* term, float y);

 private:
  int32_t shown_ = 0;
};

class GarageBikeStats : public engine::Component {
 public:
  static constexpr int32_t kWeightConstant = 1640;
  // The bars top to bottom.
  enum Stat { Speed, Acceleration, Handling, Traction, Weight, kStatCount };
  std::array<GarageBikeStatsProgressBar*, kStatCount> bars{};
  engine::Text* totalPowerLabel = nullptr;
  engine::Text* maxTotalPowerLabel = nullptr;
  std::optional<ZarnNet::Glimra::UserData::Equipment::Bike> bestPossibleBike;

  // The viewed sled is owned: the saved current sled against the stored equipped one.
  void UpdateSledStats();
  // A tier not owned: its saved sled against the stored equipped one.
  void UpdateNonOwnedSledStats(int32_t bikeTier);
  // What the labels show (the harness's "stats" line).
  int32_t totalPower() const { return power_; }
  int32_t maxTotalPower() const { return maxPower_; }

  // "stats power P max M speed S acceleration A handling H traction T weight W" of the panel shown,
  // else of a hidden one ("stats none" without any).
  static std::string StatusLine();
  // The panel under parent: bars "SpeedBar", "AccelerationBar", "HandlingBar", "TractionBar",
  // "WeightBar" and the two power labels.
  static GarageBikeStats* Make(engine::Transform& parent);

 protected:
  void Awake() override;

 private:
  void Show(const ZarnNet::Glimra::UserData::Equipment::Bike& viewed, int32_t legendaryTier, bool viewedPower);
  int32_t power_ = 0;
  int32_t maxPower_ = 0;
};
