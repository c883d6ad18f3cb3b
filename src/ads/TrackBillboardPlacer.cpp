/*
 * Turns the remote counts into billboard objects along the race track. Awake reads the counts,
 * Start waits frame by frame for the race's level, and Initialize then runs once: Layout works out
 * an x, a channel and an id for each board, and PlaceBillboard makes the board and sets it on the
 * ground. The counts must be in place before Initialize runs, and x is measured in the placer's
 * local frame.
 */
#include "ads/TrackBillboardPlacer.h"

#include <algorithm>
#include <cmath>

#include "ads/GadsmeZarnAdsManager.h"
#include "ads/NativeBillboardAdZarn.h"
#include "core/Resources.h"
#include "core/Routine.h"
#include "core/Transform.h"
#include "foundation/remote/GameABTests.h"
#include "level/builder/Level.h"
#include "level/builder/LevelCommons.h"
#include "race/core/GameCore.h"
#include "race/core/GameMode.h"

void TrackBillboardPlacer::Awake() {
  const auto& ads = GameABTests::nativeAds();
  startBillboardsToPlace = std::clamp<int32_t>(ads.atStartCount.Get(), 0, 10);
  trackBillboardsToPlace = std::clamp<int32_t>(ads.alongTrackCount.Get(), 0, 20);
  endBillboardsToPlace = std::clamp<int32_t>(ads.atEndCount.Get(), 0, 10);
}

void TrackBillboardPlacer::Start() {
  // The handle is a parameter, not a capture: the routine outlives this lambda, and parameters are
  // copied into the coroutine's own frame while captures would die with the lambda.
  auto wait = [](engine::Handle<TrackBillboardPlacer> self) -> engine::Routine {
    while (self && !self->level) {
      GameMode* mode = GameMode::current();
      // A placer inside another level (a menu's background) waits on: the race is not its own.
      Level* own = self->GetComponentInParent<Level>();
      if (mode && mode->gameCore && mode->gameCore->level && (!own || own == mode->gameCore->level)) {
        Level* found = mode->gameCore->level;
        self->level = engine::Handle<Level>(found);
        RaceCameraBase* raceCamera = found->raceCamera;
        GadsmeZarnAdsManager::SetMainCamera(raceCamera ? raceCamera->camera() : nullptr);
        break;
      }
      co_await engine::NextFrame{};
    }
    if (self) self->Initialize();
  };
  StartRoutine(wait(engine::Handle<TrackBillboardPlacer>(this)));
}

bool TrackBillboardPlacer::IsDrillyardMode() {
  return GameMode::current() && GameMode::current()->gameModeType() == GameModeType::Drillyard;
}

std::vector<TrackBillboardPlacer::Placement> TrackBillboardPlacer::Layout(float length, int32_t& trackCount) const {
  std::vector<Placement> out;
  // With the default offset 5 and spacing 7, three boards stand at 5, -2 and -9.
  for (int32_t i = 0; i < startBillboardsToPlace; ++i)
    out.push_back({startPlacementOffset - minSpacing * static_cast<float>(i), true, "start_" + std::to_string(i)});
  // With length 100, spacing 7 and 20 boards wanted, 140 exceeds 93, so the count becomes floor(93
  // / 7) = 13. A track shorter than one spacing gives a negative fit, which the clamp turns into
  // 0.
  if (minSpacing * static_cast<float>(trackCount) > length - minSpacing) {
    // Computed in double so a huge track cannot overflow the count.
    const double fit = std::floor((static_cast<double>(length) - minSpacing) / minSpacing);
    trackCount = static_cast<int32_t>(std::clamp(fit, 0.0, static_cast<double>(trackCount)));
  }
  // Dividing by the count plus one keeps the boards off both lines: 3 boards on length 100 stand
  // at 25, 50 and 75.
  for (int32_t i = 0; i < trackCount; ++i)
    out.push_back(
        {length / static_cast<float>(trackCount + 1) * static_cast<float>(i + 1), true, "track_" + std::to_string(i)});
  for (int32_t i = 0; i < endBillboardsToPlace; ++i)
    out.push_back(
        {length + endPlacementOffset + minSpacing * static_cast<float>(i), false, "end_" + std::to_string(i)});
  return out;
}

void TrackBillboardPlacer::Initialize() {
  if (initialized_) return;
  // Set before the checks, so a call that places nothing also uses up the single run.
  initialized_ = true;
  if (IsDrillyardMode() || !level || !level->levelData) return;
  const float start = level->levelData->startLinePosition();
  const float finish = level->levelData->finishLineWorldPosition();
  // Layout takes the count by reference, so trackBillboardsToPlace holds the reduced number
  // afterwards.
  for (const auto& p : Layout(finish - start, trackBillboardsToPlace))
    PlaceBillboard(p.x, p.channel1 ? billboardTemplate_Channel1 : billboardTemplate_NoChannel, p.id);
}

engine::GameObject* TrackBillboardPlacer::PlaceBillboard(float x, const std::string& path, const std::string& id) {
  auto copy = engine::Resources::Instantiate(path, &transform());
  if (!copy) return nullptr;
  auto& t = copy->transform();
  t.SetLocalRotation(engine::Quaternion::Euler(0, -90, 0));
  // Placed at height 0 first, because the ground lookup below starts from the copy's world
  // position.
  t.SetLocalPosition({x, 0, 0});
  if (level && level->levelData) {
    // On the ground: the track's height at the board's x.
    const engine::Vector3 inLevel = level->transform().InverseTransformPoint(t.position());
    const float ground = level->GetCachedElevation(inLevel.x);
    const engine::Vector3 world = level->transform().TransformPoint({inLevel.x, ground, inLevel.z});
    t.SetLocalPosition({x, transform().InverseTransformPoint(world).y, 0});
  }
  // The billboard's Start looks its id up in the remote map, so the id is set before the copy is
  // activated.
  if (auto* billboard = copy->GetComponent<NativeBillboardAdZarn>()) billboard->SetId(id);
  copy->name = "Billboard " + id;
  copy->SetActive(true);
  placed_.push_back(copy);
  return copy.Get();
}
