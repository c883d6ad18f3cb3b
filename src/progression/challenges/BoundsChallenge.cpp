/*
 * Wraps another challenge and ties its attempts to a stretch of track that can recur on each lap.
 * Each frame the player's position is updated, the frame goes to the wrapped challenge, and
 * CheckCompletion then mirrors its progress or completes, fails or resets the attempt. Race and
 * career events go straight to the wrapped challenge and are followed by the same check, while
 * trick events and crashes go through Gated. Positions count from the start line; only the drawing
 * code turns them back into scene positions.
 */
#include "progression/challenges/BoundsChallenge.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Resources.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "level/LevelData.h"
#include "level/TrackData.h"
#include "level/builder/Level.h"
#include "progression/challenges/AvoidChallenges.h"
#include "progression/challenges/CompositeChallenges.h"
#include "progression/challenges/FlipChallenges.h"
#include "progression/challenges/MeasureChallenges.h"
#include "progression/challenges/TrickTimeChallenges.h"
#include "progression/challenges/WaterChallenges.h"
#include "progression/challenges/WhipScrubChallenges.h"

BoundsChallenge::BoundsChallenge(std::unique_ptr<TrackChallenge> inner, const Settings& s)
    : trackChallenge(std::move(inner)), settings(s) {}

// With no wrapped challenge the cast gives null and the answer is false.
bool BoundsChallenge::IsAvoidTimeChallenge() const {
  if (const auto* d = dynamic_cast<const DurationChallenge*>(trackChallenge.get())) return d->isAvoidType();
  return false;
}

// The comparisons are strict, so an edge belongs to neither side. For a stretch from 10 to 20, x =
// 10 is not left, inside or right, yet LeftOrInsideOfBounds holds and RightOrInsideOfBounds does
// not.
bool BoundsChallenge::Holds(BoundsRelation r, float left, float right) const {
  const float x = playerX;
  switch (r) {
    case BoundsRelation::LeftOfBounds:
      return x < left;
    case BoundsRelation::InsideBounds:
      return left < x && x < right;
    case BoundsRelation::RightOfBounds:
      return x > right;
    case BoundsRelation::LeftOrInsideOfBounds:
      return x < right;
    case BoundsRelation::RightOrInsideOfBounds:
      return x > left;
    case BoundsRelation::Anywhere:
      break;
  }
  return true;
}

// Gives the stretch for the current lap, and may move the lap index on while doing so, so it is
// more than a getter.
BoundsChallenge::LocalBounds BoundsChallenge::GetLocalBounds() {
  const float width = settings.rightBound - settings.leftBound;
  float right = settings.rightBound;
  if (Repeats()) {
    // Brings the right edge into the first lap. With laps of 100 and a stretch from 220 to 250,
    // the edge becomes 50: lap index 0 gives 20 to 50, index 1 gives 120 to 150.
    const float mod = settings.rightBound - lapLength * std::floor(settings.rightBound / lapLength);
    right = mod + lapLength * static_cast<float>(currentLapIndex);
    // The index waits while an attempt is running, so the attempt keeps its own stretch. It moves
    // one lap per call at most and stops at the last lap.
    if (!isEvaluatingChallenge && playerX > right && currentLapIndex < laps - 1) {
      ++currentLapIndex;
      right += lapLength;
    }
  }
  return {right - width, right};
}

// Once begun, an attempt stays open even if the start condition no longer holds; completion,
// failure or a reset closes it.
bool BoundsChallenge::BeginEvaluating() {
  if (!isEvaluatingChallenge) {
    const LocalBounds b = GetLocalBounds();
    if (CanStartEvaluation(b.left, b.right) && (!settings.mustStartFromGround || hasTouchedGroundInStartArea))
      isEvaluatingChallenge = true;
  }
  return isEvaluatingChallenge;
}

void BoundsChallenge::OnBeforeTrickDetection(const ChallengeFrame& f) {
  hasLevel = f.hasLevel;
  lapLength = f.lapLength;
  laps = f.laps;
  playerX = f.rearBandSceneX - f.startLineX;
  // A rider-lean challenge gets no frame until its attempt has begun, and the rest of this step,
  // CheckCompletion included, waits with it.
  if (dynamic_cast<RiderLeanDurationChallenge*>(trackChallenge.get()) && !BeginEvaluating()) return;
  trackChallenge->BeforeTrickDetection(f);
  const LocalBounds b = GetLocalBounds();
  // Must follow the frame call above, since AvoidGroundChallenge judges the contact that call has
  // just stored.
  if (b.left < playerX && playerX < b.right) trackChallenge->OnInsideBounds(playerX, b.left, b.right);
  // A touch is remembered while the player stays where an attempt may start, so jumping off there
  // still counts. Leaving the area forgets it, and coming back in the air does not restore it.
  if (settings.mustStartFromGround) {
    if (!CanStartEvaluation(b.left, b.right))
      hasTouchedGroundInStartArea = false;
    else if (!f.isAirborne)
      hasTouchedGroundInStartArea = true;
  }
  // Copied before the check below, so that the check can see the failure and apply the next-lap
  // retry.
  if (trackChallenge->hasFailed()) {
    isEvaluatingChallenge = false;
    setHasFailed(true);
  }
  CheckCompletion();
}

// The completed flag is set before the callback, so a listener already sees it. The callback must
// leave this object alive, as a member is written afterwards.
void BoundsChallenge::Complete() {
  setIsCompleted(true);
  if (onMissionCompleted) onMissionCompleted(*this);
  isEvaluatingChallenge = false;
}

void BoundsChallenge::CheckCompletion() {
  if (isCompleted()) return;
  if (hasFailed()) {
    // The previous lap index is not updated while this returns, so it keeps the lap of the
    // failure. A failure at index 0 is retried once the index reaches 1, if the setting allows it.
    if (!(settings.resetFailToTryAgainNextLap && currentLapIndex > lapIndexPreviousCheck)) return;
    SoftReset();
  } else if (!hasLevel) {
    return;
  }
  lapIndexPreviousCheck = currentLapIndex;
  const LocalBounds b = GetLocalBounds();
  if (!isEvaluatingChallenge) {
    // The player has passed the stretch without an attempt under way. An avoid-time challenge is
    // exempt here.
    if (playerX > b.right && !IsAvoidTimeChallenge()) TryToFail();
    return;
  }
  // Needed besides the frame step, because a forwarded event can fail the wrapped challenge too.
  if (trackChallenge->hasFailed()) {
    isEvaluatingChallenge = false;
    setHasFailed(true);
    return;
  }
  // While the trick goes on, progress is only mirrored; winning or losing the attempt is settled
  // after it ends.
  if (trackChallenge->isPerformingTrick()) {
    UpdateProgress(b.left, b.right);
    return;
  }
  // Won by getting past the last stretch: with 3 repeating laps that is the one at index 2.
  if (IsAvoidTimeChallenge()) {
    if (playerX > b.right && (!Repeats() || currentLapIndex >= laps - 1)) Complete();
    return;
  }
  // Both values are needed: scaling can hold this challenge's progress at 0.5 while the wrapped
  // one is already at 1.
  if (CanEndEvaluation(b.left, b.right) && currentProgress() >= 1.0f && trackChallenge->currentProgress() >= 1.0f) {
    setCurrentProgress(1);
    setStoredProgress(1);
    Complete();
    return;
  }
  switch (settings.attemptStyle) {
    // This style closes the attempt but keeps the wrapped challenge's progress for the next one.
    case AttemptStyle::MultipleAttemptsAcrossLevel:
      isEvaluatingChallenge = false;
      UpdateProgress(b.left, b.right);
      break;
    case AttemptStyle::MultipleAttemptsPerLap:
      // The attempt survives only where the player could both end it and start it; anywhere else
      // it starts over.
      if (!(CanEndEvaluation(b.left, b.right) && CanStartEvaluation(b.left, b.right))) SoftReset();
      break;
    case AttemptStyle::OneAttemptPerLap:
      // Starts over as soon as the trick has stopped short, wherever the player is.
      SoftReset();
      break;
  }
}

void BoundsChallenge::UpdateProgress(float left, float right) {
  // Both edges count as inside here, unlike in Holds.
  const bool inside = left <= playerX && playerX <= right;
  if (settings.allowProgressOutsideOfBounds || inside) {
    wasInsideBounds = true;
  } else {
    // The first update after leaving the stretch still goes through; later ones are dropped until
    // the player is back inside.
    if (!wasInsideBounds) return;
    wasInsideBounds = false;
  }
  if (settings.scaleProgressWithBounds) {
    // A zero-width stretch: nothing before it, everything past it.
    const float t =
        right > left ? std::clamp((playerX - left) / (right - left), 0.0f, 1.0f) : (playerX >= right ? 1.0f : 0.0f);
    // Halfway through a stretch from 20 to 50, at 35, t is 0.5, so a wrapped progress of 0.8 shows
    // as 0.4.
    setStoredProgress(t * trackChallenge->storedProgress());
    setCurrentProgress(t * trackChallenge->currentProgress());
  } else {
    setStoredProgress(trackChallenge->storedProgress());
    setCurrentProgress(trackChallenge->currentProgress());
  }
}

// A missed stretch is forgiven while another lap can still offer it. AvoidGroundChallenge is left
// alone, as it records its own failure on contact.
void BoundsChallenge::TryToFail() {
  if (Repeats() && currentLapIndex < laps - 1) return;
  if (dynamic_cast<AvoidGroundChallenge*>(trackChallenge.get())) return;
  setHasFailed(true);
  setStoredProgress(0);
  setCurrentProgress(0);
}

// OnReset zeroes the position and the lap index, so both are put back; otherwise a retry would
// look for the stretch on the first lap again.
void BoundsChallenge::SoftReset() {
  const float x = playerX;
  const int32_t lap = currentLapIndex;
  Reset();
  playerX = x;
  currentLapIndex = lap;
}

void BoundsChallenge::OnReset() {
  trackChallenge->Reset();
  isEvaluatingChallenge = false;
  playerX = 0;
  currentLapIndex = 0;
}

std::vector<BoundsChallenge::LocalBounds> BoundsChallenge::DebugAreas() const {
  // GetLocalBounds can change the lap index, so a separate object is measured. It reads only
  // numbers, so the probe needs no wrapped challenge.
  BoundsChallenge probe = BoundsChallenge(nullptr, settings);
  probe.lapLength = lapLength;
  probe.laps = laps;
  const LocalBounds first = probe.GetLocalBounds();
  if (!probe.Repeats()) return {first};
  std::vector<LocalBounds> areas;
  // A stretch across the start line needs one more area at the end. With 2 laps of 100 and a first
  // area from -20 to 10, the others are 80 to 110 and 180 to 210.
  const int32_t count = laps + (first.left < 0 ? 1 : 0);
  for (int32_t i = 1; i <= count; ++i) {
    const float shift = static_cast<float>(i - 1) * lapLength;
    areas.push_back({first.left + shift, first.right + shift});
  }
  return areas;
}

namespace {

// A unit box about its centre.
engine::MeshRef UnitBox() {
  auto mesh = std::make_shared<engine::Mesh>("TrackChallengeArea");
  std::vector<engine::Vector3> v;
  // The three low bits of i choose the sides in x, y and z: corner 5 is (0.5, -0.5, 0.5). The
  // triangles below depend on this numbering.
  for (int i = 0; i < 8; ++i) v.push_back({(i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f});
  mesh->SetVertices(std::move(v));
  mesh->SetTriangles(
      {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4, 2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5});
  mesh->RecalculateBounds();
  return mesh;
}

}  // namespace

void BoundsChallenge::DrawBoundsOnTrack(const Level& level) {
  // The flag is set only once track data is present, so a call that comes too early can be
  // repeated; after that the areas are drawn once.
  if (areasDrawn || !level.levelData || !level.levelData->trackData) return;
  areasDrawn = true;
  const TrackData& track = *level.levelData->trackData;
  // Taken from the track itself, so the areas do not depend on a frame having arrived.
  lapLength = track.lapLength();
  laps = track.laps;
  const float start = level.levelData->startLinePosition();
  const bool repeats = Repeats();
  const auto material = engine::Resources::Load<engine::Material>("Debug/Track Highlight Material");
  const auto mesh = UnitBox();
  int32_t lap = 0;
  for (const LocalBounds& area : DebugAreas()) {
    ++lap;
    const std::string name = "TrackChallenge_" + id + "_Area" + (repeats ? "_lap" + std::to_string(lap) : "");
    const float left = start + area.left, right = start + area.right;
    auto go = engine::GameObject::Create(name);
    go->transform().SetParent(&level.gameObject().transform(), false);
    // The box is placed by its centre, hence the half width; its height follows the ground at the
    // left edge. A depth of 20 about -10 reaches from -20 to 0.
    go->transform().SetPosition({left + (right - left) / 2, track.GetCachedElevation(left), -10});
    go->transform().SetLocalScale({right - left, 100, 20});
    go->AddComponent<engine::MeshFilter>()->sharedMesh = mesh;
    auto* renderer = go->AddComponent<engine::MeshRenderer>();
    if (material) renderer->SetSharedMaterial(material);
    engine::Log::Info(fmt::format("Challenge area {} from {:.2f} to {:.2f}", name, left, right));
  }
}

// The order decides: certain wrapped kinds show their own icon first, then wheelie-like ground
// rules, then the avoided material, and last the remaining kinds.
TrackChallenge::Icon BoundsChallenge::icon() const {
  const TrackChallenge* inner = trackChallenge.get();
  if (dynamic_cast<const AirDurationChallenge*>(inner) || dynamic_cast<const WaterDurationChallenge*>(inner) ||
      dynamic_cast<const FlipChallenge*>(inner) || dynamic_cast<const WheelieDurationChallenge*>(inner) ||
      dynamic_cast<const RiderLeanDurationChallenge*>(inner))
    return inner->icon();
  if (const auto* g = dynamic_cast<const AvoidGroundChallenge*>(inner)) {
    // Failing on rear contact means riding on the front, and the other way round below. The other
    // two conditions fall through to the material.
    if (g->failCondition == FailCondition::RearWheelTouch) return Icon::Frontwheelie;
    if (g->failCondition == FailCondition::FrontWheelTouch) return Icon::Rearwheelie;
  }
  switch (settings.avoidTrackMaterial) {
    case TrackMaterial::Packed:
      return Icon::AvoidPacked;
    case TrackMaterial::Powder:
      return Icon::AvoidPowder;
    case TrackMaterial::Ice:
      return Icon::AvoidIce;
    case TrackMaterial::Ramp:
      return Icon::AvoidRamp;
    case TrackMaterial::Water:
      return Icon::AvoidWater;
    case TrackMaterial::Void:
      break;
  }
  // The casts above all give null for a missing wrapped challenge, so it safely gets this far.
  if (!inner) return Icon::Error;
  if (dynamic_cast<const AndChallenge*>(inner) || dynamic_cast<const LapChallenge*>(inner) ||
      dynamic_cast<const MultiFlipChallenge*>(inner) || dynamic_cast<const MultipleAndChallenge*>(inner) ||
      dynamic_cast<const RepeatChallenge*>(inner) || dynamic_cast<const TrickCountChallenge*>(inner) ||
      dynamic_cast<const WhipDurationChallenge*>(inner) || dynamic_cast<const WaterSubmergeChallenge*>(inner)) {
    // The whip count, not its scrub twin.
    if (const auto* c = dynamic_cast<const TrickCountChallenge*>(inner); c && c->trick != CountedTrick::Whip)
      return Icon::Error;
    return inner->icon();
  }
  return Icon::Error;
}

// ---- events

void BoundsChallenge::OnOtherMissionCompleted() {
  // Forwarded wherever the player is; the check follows because the event may have changed the
  // wrapped challenge's state.
  trackChallenge->OnOtherMissionCompleted();
  CheckCompletion();
}
void BoundsChallenge::OnCareerRaceWon() {
  trackChallenge->OnCareerRaceWon();
  CheckCompletion();
}
void BoundsChallenge::OnDuelMatchFinished(bool won) {
  trackChallenge->OnDuelMatchFinished(won);
  CheckCompletion();
}
void BoundsChallenge::OnEventRaceWon(const RaceEvent& e) {
  trackChallenge->OnEventRaceWon(e);
  CheckCompletion();
}
void BoundsChallenge::OnPartBoxOpened() {
  trackChallenge->OnPartBoxOpened();
  CheckCompletion();
}
void BoundsChallenge::OnFinishTimesCollected(float p, float b) {
  trackChallenge->OnFinishTimesCollected(p, b);
  CheckCompletion();
}
void BoundsChallenge::OnLap(int32_t lap, int32_t totalLaps) {
  trackChallenge->OnLap(lap, totalLaps);
  CheckCompletion();
}
void BoundsChallenge::OnAbortCurrentRace(float d, MissionRaceType t, bool restart) {
  trackChallenge->OnAbortCurrentRace(d, t, restart);
  CheckCompletion();
}
// An avoid challenge can win during the forwarded call, so the check has to come after it.
void BoundsChallenge::OnCrossFinishLine(const MissionPlayer& p) {
  trackChallenge->OnCrossFinishLine(p);
  CheckCompletion();
}
void BoundsChallenge::OnFinishRace(bool won, MissionRaceType t, float d, int32_t, const std::string&) {
  // The last two arguments are replaced by fixed values, so the wrapped challenge does not see the
  // real ones.
  trackChallenge->OnFinishRace(won, t, d, -1, std::string());
  CheckCompletion();
}
void BoundsChallenge::OnAirTime(float s, const MissionPlayer& p) {
  // The lambda holds references to this call's arguments, so it must not be kept beyond the call.
  Gated([&](TrackChallenge& c) { c.OnAirTime(s, p); });
}
void BoundsChallenge::OnAirTimeCompleted(float s, const MissionPlayer& p) {
  Gated([&](TrackChallenge& c) { c.OnAirTimeCompleted(s, p); });
}
void BoundsChallenge::OnWaterTime(float s, const MissionPlayer& p) {
  Gated([&](TrackChallenge& c) { c.OnWaterTime(s, p); });
}
void BoundsChallenge::OnWaterTimeCompleted(float s, const MissionPlayer& p) {
  Gated([&](TrackChallenge& c) { c.OnWaterTimeCompleted(s, p); });
}
void BoundsChallenge::OnWaterSubmerge(float d, const MissionPlayer& p) {
  Gated([&](TrackChallenge& c) { c.OnWaterSubmerge(d, p); });
}
void BoundsChallenge::OnWheelie(float t, float dt) {
  Gated([&](TrackChallenge& c) { c.OnWheelie(t, dt); });
}
void BoundsChallenge::OnWheelieCompleted(float s) {
  Gated([&](TrackChallenge& c) { c.OnWheelieCompleted(s); });
}
void BoundsChallenge::OnNosie(float t, float dt) {
  Gated([&](TrackChallenge& c) { c.OnNosie(t, dt); });
}
void BoundsChallenge::OnNosieCompleted(float s) {
  Gated([&](TrackChallenge& c) { c.OnNosieCompleted(s); });
}
void BoundsChallenge::OnWhip(float t, float dt) {
  Gated([&](TrackChallenge& c) { c.OnWhip(t, dt); });
}
void BoundsChallenge::OnWhipCompleted(float s) {
  Gated([&](TrackChallenge& c) { c.OnWhipCompleted(s); });
}
void BoundsChallenge::OnBackflipCompleted() {
  Gated([](TrackChallenge& c) { c.OnBackflipCompleted(); });
}
void BoundsChallenge::OnFrontflipCompleted() {
  Gated([](TrackChallenge& c) { c.OnFrontflipCompleted(); });
}
// A crash takes the gated route as well, unlike the finish line and the other race events.
void BoundsChallenge::OnCrash() {
  Gated([](TrackChallenge& c) { c.OnCrash(); });
}
