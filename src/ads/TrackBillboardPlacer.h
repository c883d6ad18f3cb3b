#pragma once
// Places a race's advert billboards once its level is known: the counts come from remote settings
// (start 0..10, along the track 0..20, end 0..10); start boards stand from 5 units past the start
// line backwards 7 apart, track boards evenly between the start and finish lines (fewer when
// they would stand closer than 7), end boards from 6 units past the finish line on. Its local
// frame's origin is the start line; each board stands on the track's height at its x. None on
// skill-school tracks. The level builder adds it (as "Ads/TrackBillboardPlacer") at the start
// line, behind the track's far edge.
#include <cstdint>
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/GameObject.h"
#include "core/Object.h"

class Level;

class TrackBillboardPlacer : public engine::Component {
 public:
  static constexpr const char* templatePath = "Ads/TrackBillboardPlacer";

  std::string billboardTemplate_NoChannel = "Ads/Billboard";
  std::string billboardTemplate_Channel1 = "Ads/BillboardChannel1";
  float startPlacementOffset = 5;
  float endPlacementOffset = 6;
  float minSpacing = 7;
  int32_t startBillboardsToPlace = 0;
  int32_t trackBillboardsToPlace = 0;
  int32_t endBillboardsToPlace = 0;
  // The race's level: set in the scene, else the running race mode's.
  engine::Handle<Level> level;

  struct Placement {
    float x = 0;
    bool channel1 = false;
    std::string id;
  };
  // Where the boards of these counts stand on a track whose finish line is `length` past the
  // start line; the along-track count comes back reduced when they would not fit.
  std::vector<Placement> Layout(float length, int32_t& trackCount) const;

  void Initialize();
  engine::GameObject* PlaceBillboard(float x, const std::string& templatePath, const std::string& id);
  static bool IsDrillyardMode();

  // The boards placed so far, in placing order.
  const std::vector<engine::Handle<engine::GameObject>>& placed() const { return placed_; }

 protected:
  void Awake() override;
  void Start() override;

 private:
  std::vector<engine::Handle<engine::GameObject>> placed_;
  bool initialized_ = false;
};
