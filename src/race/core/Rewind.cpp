/*
 * Records the current participant's sled states during the race, then lets the player scrub a
 * frozen race and resume from an earlier moment. Open pauses the core, stops time and collects one
 * replay per participant; Tick poses the sleds, camera, rival arrow and HUD for the slider's
 * moment and leaves it in displayTime. RewindToPositionAndClose and
 * RevertToCurrentPositionAndClose both end in GoBackToRace, which empties the replay map, so
 * whatever needs that map has to run before it.
 */
#include "race/core/Rewind.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/Log.h"
#include "core/Time.h"
#include "level/builder/Level.h"
#include "race/core/GameMode.h"
#include "race/core/PlayerInput.h"
#include "race/core/RaceButtons.h"
#include "race/core/hud/HUD.h"
#include "race/core/EndRaceScreen.h"
#include "race/presentation/graphics/effects/SledEffects.h"
#include "race/presentation/camera/RaceCamera.h"
#include "race/participant/Player.h"
#include "race/participant/PhysicsScaleWrapper.h"
#include "race/presentation/graphics/PlayerGraphics.h"
#include "race/replay/PlayerReplay.h"
#include "race/presentation/audio/Audio.h"
#include "userdata/UserDataManager.h"
#include "userdata/MyUserData.h"
#include "userdata/sections/Nitro.h"
#include "userdata/Wallet.h"

RaceCamera* Rewind::camera() const {
  // The cast gives null for a level camera of another type, so users of camera() test the result.
  return mode_.level ? dynamic_cast<RaceCamera*>(mode_.level->raceCamera) : nullptr;
}

ReplayRef Rewind::OwnReplay(const Player& p) const {
  if (p.replay && p.replay->replay) return p.replay->replay;
  return p.recording;
}

ReplayRef Rewind::ScrubReplayOfCurrent() const {
  Player* p = mode_.currentPlayer();
  if (!p) return nullptr;
  // The map is filled by Open and emptied by GoBackToRace, so with the view closed this finds
  // nothing and Tick() returns early.
  const auto it = playerReplaysDict.find(p);
  return it == playerReplaysDict.end() ? nullptr : it->second;
}

int64_t Rewind::rewindAmount() const {
  return rewinds.amount ? rewinds.amount() : PlayerData().wallet().rewindAmount();
}

void Rewind::Record() {
  Player* p = mode_.currentPlayer();
  // Nothing is recorded while the race stands still or a replay is watched, so the pool holds
  // states of live driving only.
  if (isShowing || !mode_.isRewindEnabled() || !mode_.gameCore || mode_.gameCore->isPaused() ||
      mode_.isWatchingReplay || !p || !p->physics)
    return;
  const RaceCamera* cam = camera();
  physicsStatePool.Record(*p->physics, p->raceTime(), cam ? cam->errorOffset : engine::Vector3{},
                          PlayerData().nitro.data.nitroLeftInTank);
}

void Rewind::ResetRecording() {
  // Race times start at 0, so cutting back to -1 leaves no state in the pool.
  physicsStatePool.Restart(-1);
  displayTime = 0;
}

namespace {
// The sleds' snow and effects stand still while the race is frozen behind the view.
void SetSledParticlesEnabled(const GameMode& mode, bool enabled) {
  for (Player* p : mode.players)
    if (p->sledEffects) p->sledEffects->SetEnabled(enabled);
}

HUDGame* ShownRacingHud() {
  return HUD::hasInstance() && HUD::instance()->isShowingGame() ? HUD::instance()->existingGame() : nullptr;
}
}  // namespace

void Rewind::Open() {
  if (isShowing) return;
  isShowing = true;
  engine::Log::Debug("Rewind: open");
  // The view can be opened from the end-of-race screen with the racing HUD hidden; it is shown
  // first, because the calls below reach it only while it shows.
  if (!HUD::instance()->isShowingGame()) HUD::instance()->ShowGame(&mode_);
  if (mode_.gameCore) {
    mode_.gameCore->allowPlayerInput = false;
    mode_.gameCore->isPaused(true);
  }
  if (HUDGame* racing = ShownRacingHud()) {
    // Raised with player input refused: what listens to the pause hears it, no popup opens.
    racing->OnClickPause();
    racing->SetRaceButtonsVisible(false);
    racing->SetTopBarWarningState(false);
  }
  // A wait for the resuming touch may still be pending from an earlier pause or rewind. It is
  // dropped here, and GoBackToRace sets it again.
  mode_.gameInput.SetIsWaitingForInputToResume(false);
  mode_.gameInput.SetIsResuming(false);
  engine::Time::SetTimeScale(0);
  InitReplays();
  if (view.show) view.show();
  Audio::OnPause();
  SetSledParticlesEnabled(mode_, false);
  mode_.HideNameTags(0);
  if (RaceCamera* cam = camera()) {
    // Read before OnRestart, so what is kept is the offset of the moment the race was frozen; a
    // revert puts it back.
    currentCameraOffset = cam->errorOffset;
    cam->OnRestart();
  }
}

void Rewind::InitReplays() {
  playerReplaysDict.clear();
  for (Player* p : mode_.players) {
    ReplayRef r = OwnReplay(*p);
    if (!r) continue;
    if (p == mode_.currentPlayer()) {
      // A copy that ends exactly at the present, so scrubbing to 1 shows where the race stopped.
      r = std::make_shared<::Replay>(*r);
      if (!r->isFinalized && p->raceTime() > r->recordingLength()) {
        PlayerSnapshot now = p->snapshot;
        now.timestamp = p->raceTime();
        // Due at once, whatever the frame rate's spacing says.
        r->lastFrameTime = std::min(r->lastFrameTime, p->raceTime() - r->header.secondsPerFrame);
        r->Record(now, p->inputState.nitroSnapshot, p->raceTime());
      }
    }
    playerReplaysDict[p] = std::move(r);
  }
}

void Rewind::Tick() {
  if (!mode_.gameCore || !mode_.gameCore->hasRaceStarted) return;
  const ReplayRef scrub = ScrubReplayOfCurrent();
  if (!scrub) return;
  // The slider's 0..1 is a share of the run: 0.5 of a 30 second replay scrubs to 15 seconds.
  // Without a view it stays at 1, the end.
  const float position = view.position ? view.position() : 1.0f;
  Tick(position * scrub->recordingLength());
}

void Rewind::Tick(float t) {
  if (playerReplaysDict.empty()) return;
  // Taken before displayTime is overwritten at the end. It is negative when scrubbing backwards,
  // hence the absolute value given to the camera.
  const float delta = t - displayTime;
  Player* me = mode_.currentPlayer();
  const float start = mode_.gameCore && mode_.gameCore->track ? mode_.gameCore->track->startLinePosition() : 0.0f;
  float myDistance = 0, shownTime = t;
  engine::Vector3 myRider;
  std::vector<float> others;
  float furthest = -std::numeric_limits<float>::infinity();
  engine::Vector3 furthestRider;
  for (auto& [p, replay] : playerReplaysDict) {
    const PlayerSnapshot& s = replay->Play(t);
    // Scrubbing back to before a crash has to end the ragdoll, or the rider would stay thrown
    // while the snapshot shows it driving.
    if (p->isRagdolling() && !s.isCrashing) p->SwitchRagdollsToPlaying();
    if (p->graphics) p->graphics->UpdateGraphics(s);
    // The foremost of ski and rear wheel counts, so a sled turned round is still measured by its
    // leading end.
    const float distance = std::max(s.snowmobile.frontSki.position.x, s.snowmobile.rearBand.rearWheelPosition.x);
    if (p == me) {
      myDistance = distance;
      // Snapshot positions are relative to the start line; adding `start` turns them into world
      // positions for the camera and the arrow.
      myRider = {s.rider.position.x + start, s.rider.position.y, 0};
      isCrashing = replay->IsTimeCloseToCrash(t, crashDistance);
      shownFinished = false;
      if (replay->header.didFinish) {
        // Past the finish the shown clock stops at the finish time, although the replay may run
        // on.
        shownTime = std::min(t, replay->header.finishTime);
        shownFinished = s.hasCrossedFinishLine;
      }
    } else {
      others.push_back(distance);
      if (distance > furthest) {
        furthest = distance;
        furthestRider = {s.rider.position.x + start, s.rider.position.y, p->centerOfMass().z};
      }
    }
  }
  shownPlace =
      1 + static_cast<int>(std::count_if(others.begin(), others.end(), [&](float d) { return d > myDistance; }));
  if (RaceCamera* cam = camera(); cam && me) cam->Follow(std::fabs(delta), myRider);
  // Called after shownPlace is set, because the arrow's leading or trailing form is chosen from
  // it.
  UpdateRivalArrow(shownFinished, furthest, furthestRider, myRider);
  const RaceTrack* track = mode_.gameCore ? mode_.gameCore->track.get() : nullptr;
  // At least 1, as std::clamp below needs its upper bound not to be under its lower one.
  const int laps = track ? std::max(1, track->laps()) : 1;
  // One lap's length, between two lap lines (the first lap's offset is no part of it).
  const float lapLength = track ? track->GetNextLapLinePositionX(0) - track->GetPreviousLapLinePositionX(0) : 0.0f;
  // With laps 200 long, a distance of 450 gives floor(2.25) + 1 = 3. Distances before the start or
  // past the last lap are brought into 1..laps when shown.
  const int lap = lapLength > 0 ? static_cast<int>(std::floor(myDistance / lapLength)) + 1 : 1;
  if (HUDGame* racing = HUD::instance()->isShowingGame() ? HUD::instance()->existingGame() : nullptr) {
    racing->SetPosition(shownPlace, static_cast<int>(mode_.players.size()));
    racing->SetTime(shownTime);
    racing->SetLap(std::clamp(lap, 1, laps), laps);
  }
  displayTime = t;
}

void Rewind::UpdateRivalArrow(bool finished, float furthest, engine::Vector3 target, engine::Vector3 mine) {
  HUDGame* racing = HUD::instance()->isShowingGame() ? HUD::instance()->existingGame() : nullptr;
  HUDGameOpponentArrows* arrows = racing ? racing->opponentArrows : nullptr;
  RaceCamera* cam = camera();
  if (!arrows || !cam) return;
  const auto& list = mode_.players;
  // `furthest` is still minus infinity when no rival was in the replay map. The size test comes
  // before the two list reads it protects.
  if (finished || !std::isfinite(furthest) || list.size() < 2 || !list[0]->isShown() || !list[1]->isShown()) {
    arrows->SetLeadArrows(HUDGameOpponentArrows::Side::None);
    return;
  }
  const bool leading = shownPlace == 1;
  const RaceTrack* track = mode_.gameCore ? mode_.gameCore->track.get() : nullptr;
  if (!leading && track) {
    const float line = track->startLinePosition() + track->finishLinePosition();
    // A rival beyond the finish is pointed at on the finish line itself, at the ground's height
    // there.
    if (target.x > line) target = {line, track->GetCachedElevation(line), target.z};
  }
  // Both points are put at the same depth, so the arrow compares them along the track and in
  // height only.
  mine.z = target.z;
  GameMode::ShowRivalArrow(*arrows, *cam, mine, target, leading);
}

Rewind::RewindState Rewind::GetAvailableState() const {
  // The first failing test names the state: at 0.5 seconds with no rewinds left the answer is
  // ErrorNoRewinds, not ErrorTooCloseToStart.
  if (GameMode::current() != &mode_ || !mode_.isRewindEnabled() || !isShowing) return RewindState::Disabled;
  if (rewindAmount() < 1) return RewindState::ErrorNoRewinds;
  if (displayTime <= minTimeFromStart) return RewindState::ErrorTooCloseToStart;
  if (isCrashing) return RewindState::ErrorInvalidPosition;
  return IsValidRaceTime(displayTime) ? RewindState::CanRewind : RewindState::ErrorInvalidPosition;
}

bool Rewind::IsValidRaceTime(float t) const {
  if (t < minTimeFromStart) return false;
  const ReplayRef scrub = ScrubReplayOfCurrent();
  // A run finished at 42 seconds can be resumed from any moment before 41. An unfinished run has
  // the start limit only.
  if (scrub && scrub->header.didFinish) return t < scrub->header.finishTime - minTimeBeforeFinish;
  return true;
}

float Rewind::GetClosestValidScrollPosition(float position) {
  Player* p = mode_.currentPlayer();
  const ReplayRef own = p ? OwnReplay(*p) : nullptr;
  const float length = own ? own->recordingLength() : 0.0f;
  // An empty run has no length to divide by; the slider then rests at the present.
  if (length <= 0) return 1;
  RaceCamera* cam = camera();
  const float wanted = position * length;
  // Beyond the newest recorded state there is nothing to snap to, so the slider goes to the
  // present, with the camera offset saved by Open.
  if (physicsStatePool.latestStateTime() < wanted) {
    if (cam) cam->errorOffset = currentCameraOffset;
    return 1;
  }
  if (cam) cam->errorOffset = physicsStatePool.GetCameraOffsetAtTime(wanted, cam->errorOffset);
  // In a 30 second run, position 0.5 wants 15 seconds; if the nearest state is at 14.7 the slider
  // rests at 0.49. The camera offset has been changed by then too, so this is more than a query.
  return std::clamp(physicsStatePool.GetClosestStateTime(wanted) / length, 0.0f, 1.0f);
}

// Restores the sled, cuts pool and recording to that moment, sets clock and participants to match,
// then spends a rewind. GetAvailableState is not asked here, so the caller has to have checked
// canRewind().
void Rewind::RewindToPositionAndClose() {
  Player* p = mode_.currentPlayer();
  const ReplayRef own = p ? OwnReplay(*p) : nullptr;
  if (!p || !own) return;
  // A copy, so it keeps its values while the recording and the replays are replaced and played
  // below.
  const PlayerSnapshot s = own->Play(displayTime);
  const float start = p->level ? p->level->startLinePosition() : 0.0f;
  p->SetStartConstraintsEnabledState(false);
  // The respawn places the sled from the snapshot; the recorded physics state is then restored
  // over it. When the pool has no state for the time, the snapshot's place stands.
  if (p->physicsWrapper) p->physicsWrapper->Respawn({s.centerOfMass.x + start, s.centerOfMass.y});
  if (p->physics) {
    if (const auto restored = physicsStatePool.RestoreBikeToTime(*p->physics, displayTime)) {
      if (RaceCamera* cam = camera()) cam->errorOffset = restored->cameraOffset;
      PlayerData().nitro.data.nitroLeftInTank = restored->nitroLeftInTank;
      if (PlayerData().nitro.isLoaded) PlayerData().nitro.Save();
    }
  }
  physicsStatePool.Restart(displayTime);
  // From here on the pool's own end counts, not displayTime: if the view shows 15.03 and the pool
  // ends at 15.02, then clock, laps and recording all take 15.02, so they agree.
  const float restoredTime = physicsStatePool.recordingLength();

  auto recording = std::make_shared<::Replay>(*own);
  recording->Restart(restoredTime);
  // The cut keeps the first snapshot after the time, a moment of the run given up: the run goes
  // on from the restored state, so it ends there.
  while (recording->snapshots.size() > 1 && recording->snapshots.back().timestamp > restoredTime)
    recording->snapshots.pop_back();
  if (!recording->snapshots.empty()) {
    // The frame spacing and the index have to follow the shortened list. With snapshots at 14.9,
    // 15.0 and 15.1 and a restored time of 15.02, the last is dropped and recording goes on from
    // 15.0.
    recording->lastFrameTime = recording->snapshots.back().timestamp;
    recording->snapshotIndex = static_cast<int32_t>(recording->snapshots.size()) - 1;
  }
  p->recording = std::move(recording);
  // OwnReplay prefers the replay driver over the recording, so the driver must go, and the
  // participant becomes Local to be driven by the player again.
  p->replay.reset();
  p->type = Player::Type::Local;
  if (mode_.gameCore) mode_.gameCore->raceClock.Restore(restoredTime, restoredTime);
  p->laps.raceTime = restoredTime;

  p->SetSnapshot(s);
  p->snapshot.timestamp = s.timestamp;
  p->laps.hasCrossedFinishLine = false;
  p->physicsState.canRespawnAfterCrash = true;
  if (p->graphics) p->graphics->SetIsCollided(false);
  for (auto& [other, replay] : playerReplaysDict) {
    if (other == p) continue;
    // Rivals are put at the same moment as the player, from the replays GoBackToRace is about to
    // drop.
    other->SetSnapshot(replay->Play(s.timestamp));
  }
  for (Player* each : mode_.players)
    if (each->graphics) each->graphics->UpdateGraphics(each->snapshot);

  // Worked out from the cut recording, so nitro used after the restored moment no longer counts.
  PlayerInput::didUseNitro = p->recording->hasUsedNitro();
  // The race goes on instead of the end-of-race screen it was opened from.
  if (openedFromEndRaceMenu) {
    openedFromEndRaceMenu = false;
    if (EndRaceScreen* screen = EndRaceScreen::live()) screen->Close();
    HUD::instance()->ShowGame(&mode_);
    PlayerInput::SetMultiTouchEnabled(true);
  }
  // The run goes on from the restored moment: its sounds start again, the race music back.
  Audio::OnRestartRace();
  Audio::ChangeMusicPlaylist(Audio::PlayLists::RaceMusic, 1, 0.5f, true, 1);
  // The run is no longer finished: its place is computed again.
  mode_.RewindWasActivated();
  mode_.ResetTraceToPlayerPositions();
  if (mode_.gameCore) mode_.gameCore->allowPlayerToThrottle = true;
  if (HUDGame* racing = ShownRacingHud()) {
    racing->isRestartButtonEnabled(mode_.canRestart());
    if (racing->raceButtonHandler) racing->raceButtonHandler->UpdateNitroDisplay(true);
  }
  if (rewinds.spend) {
    rewinds.spend(1);
  } else {
    PlayerData().wallet().SpendRewind(1);
  }
  PlayModeBase::DeactivateFinishLineEffects(mode_);
  GoBackToRace();
}

void Rewind::RevertToCurrentPositionAndClose() {
  if (view.setPosition) view.setPosition(1);
  if (RaceCamera* cam = camera()) cam->errorOffset = currentCameraOffset;
  Player* p = mode_.currentPlayer();
  // Poses everybody at the end of the run; Tick needs the replay map, so this comes before
  // GoBackToRace.
  if (const ReplayRef own = p ? OwnReplay(*p) : nullptr) Tick(own->recordingLength());
  GoBackToRace();
  // Back to the end-of-race screen the view was opened from.
  if (openedFromEndRaceMenu) {
    openedFromEndRaceMenu = false;
    // GoBackToRace has just allowed input and asked for a resuming touch, and it needs the racing
    // HUD showing to bring the buttons back. Hiding the HUD and undoing the rest therefore follow
    // it.
    HUD::instance()->Hide();
    // The race stays over: no input, and no touch to wait for.
    if (mode_.gameCore) mode_.gameCore->allowPlayerInput = false;
    mode_.gameInput.Unpause();
    if (EndRaceScreen* screen = EndRaceScreen::live()) screen->Unstash();
  }
}

void Rewind::GoBackToRace() {
  if (!isShowing) return;
  isShowing = false;
  engine::Log::Debug("Rewind: back to race");
  if (mode_.gameCore) {
    mode_.gameCore->allowPlayerInput = true;
    // The core is released here while the time scale stays 0, so the race still does not move.
    mode_.gameCore->isPaused(false);
  }
  if (HUDGame* racing = ShownRacingHud()) racing->SetRaceButtonsVisible(true);
  if (view.hide) view.hide();
  // The racing HUD draws on the screen's own overlay: it has no camera to switch off and on.
  // Frozen (time scale 0) until the player's next touch resumes.
  mode_.gameInput.SetIsWaitingForInputToResume(true);
  mode_.gameInput.SetIsResuming(true);
  Player* current = mode_.currentPlayer();
  Audio::OnUnpause(current ? &current->audioView() : nullptr);
  SetSledParticlesEnabled(mode_, true);
  playerReplaysDict.clear();
}
