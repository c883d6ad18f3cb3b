/*
 * Each fixed step turns the followed rider's position into a camera position. FixedTick advances
 * the animator, picks the point to follow and hands it to Follow, which smooths it, adds the zoom
 * and clip offsets, lifts the camera off the ground and refreshes the speed lines. Awake must have
 * run before ApplyAsset, since the asset is written through the animator it creates. The tracked
 * players are raw pointers shared by targeting, name tags and spectating, and several methods
 * re-sort that list. Start animations may wait for the loading screen; the view queries and the
 * log only read the result.
 */
#include "race/presentation/camera/RaceCamera.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/GameObject.h"
#include "core/Preferences.h"
#include "core/Time.h"
#include "core/Transform.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Camera.h"
#include "level/LevelData.h"
#include "level/TrackData.h"
#include "level/builder/Level.h"
#include "level/builder/StartingLine.h"
#include "level/effects/WeatherParticles.h"
#include "race/core/hud/HUD.h"
#include "ui/framework/LoadingScreen.h"
#include "race/presentation/camera/CameraLog.h"

namespace {

constexpr float kDegToRad = 3.14159265358979f / 180.0f;

// std::clamp returns a NaN unchanged, and each follow step builds on the last, so a single NaN
// would otherwise stay in followPosition.
float OrZero(float v) { return std::isnan(v) ? 0.0f : v; }

// Lands exactly on the goal instead of overshooting: from 0.9 to 1 with a step of 0.2 gives 1. The
// step must not be negative, or the value would move away.
float MoveTowards(float from, float to, float maxDelta) {
  if (std::fabs(to - from) <= maxDelta) return to;
  return from + (to > from ? maxDelta : -maxDelta);
}

engine::ParticleSystem* MakeConfetti(engine::Transform& parent, const RaceCameraConfetti& c, int index) {
  using engine::MinMaxCurve;
  using engine::MinMaxGradient;
  auto go = engine::GameObject::Create("Confetti " + std::to_string(index + 1));
  go->transform().SetParent(&parent, false);
  go->transform().SetLocalPosition(c.position);
  go->transform().SetLocalRotation(engine::Quaternion::Euler(-90, 0, 0));  // opening upwards
  auto* ps = go->AddComponent<engine::ParticleSystem>();
  ps->main.looping = false;
  ps->main.duration = 1.0f;
  ps->main.playOnAwake = false;
  ps->main.startLifetime = MinMaxCurve::Between(2.0f, 3.0f);
  ps->main.startSpeed = MinMaxCurve::Between(5, 9);
  ps->main.startSize = MinMaxCurve::Between(0.12f, 0.22f);
  ps->main.startColor = MinMaxGradient::Between(c.colorA, c.colorB);
  ps->main.simulationSpace = engine::ParticleSystemSimulationSpace::World;
  // With no steady rate, the particles come from the single burst below, so one Play gives one
  // shower.
  ps->emission.rateOverTime = 0;
  ps->emission.bursts = {engine::ParticleBurst{0, static_cast<float>(c.count), 1, 0.01f, 1}};
  ps->shape.shapeType = engine::ParticleSystemShapeType::Cone;
  ps->shape.angle = 30;
  ps->shape.radius = 0.5f;
  ps->velocityOverLifetime.enabled = true;
  ps->velocityOverLifetime.space = engine::ParticleSystemSimulationSpace::World;
  // The downward speed grows along the curve from 0 to -8, in world space, so the pieces fall down
  // however the camera is pitched.
  ps->velocityOverLifetime.y = MinMaxCurve::FromCurve(engine::AnimationCurve::Linear(0, 0, 1, -8));
  return ps;
}

}  // namespace

// Gives null when the level has no camera to replace. ApplyAsset can only come after AddComponent,
// because it needs the animator made in Awake.
RaceCamera* RaceCamera::Attach(Level& level, const RaceCameraAsset& asset) {
  RaceCameraBase* plain = level.raceCamera;
  if (!plain) return nullptr;
  // A second call returns the existing race camera and ignores the asset passed to it.
  if (auto* already = dynamic_cast<RaceCamera*>(plain)) return already;
  auto* cam = plain->gameObject().AddComponent<RaceCamera>();
  cam->level = &level;
  cam->ApplyAsset(asset);
  level.raceCamera = cam;
  if (level.weatherParticles) level.weatherParticles->raceCamera = cam;
  // Destroyed last, once the level and its weather particles point at the new camera.
  engine::Destroy(plain);
  return cam;
}

void RaceCamera::Awake() {
  cameraShake = gameObject().AddComponent<CameraShake>();
  camAnimScript = gameObject().AddComponent<RaceCameraAnimator>();
  camAnimScript->raceCamera = this;

  auto lines = engine::GameObject::Create("NitroSpeedLines");
  lines->transform().SetParent(&transform(), false);
  // In front of the camera, streaming towards it.
  lines->transform().SetLocalPosition({0, 0, 14});
  lines->transform().SetLocalRotation(engine::Quaternion::Euler(0, 180, 0));
  nitroSpeedLines = lines->AddComponent<engine::ParticleSystem>();
  nitroSpeedLines->main.playOnAwake = true;
  nitroSpeedLines->main.startLifetime = 0.35f;
  nitroSpeedLines->main.startSpeed = 40.0f;
  nitroSpeedLines->main.startSize = 0.06f;
  nitroSpeedLines->main.maxParticles = 200;
  nitroSpeedLines->shape.shapeType = engine::ParticleSystemShapeType::Box;
  nitroSpeedLines->shape.boxSize = {16, 9, 0.1f};
  nitroSpeedLines->emission.rateOverTime = 0;
  // Starts inactive; UpdateSpeedLines switches it on when there is something to show.
  lines->SetActive(false);

  // Gives the camera a complete setup before Attach applies its own asset. It must follow the
  // creation of the animator and the speed lines, which it writes to.
  ApplyAsset(RaceCameraAsset{});
  SetMode(Mode::Player);
  zoomOutProgressionTime = 0;
}

void RaceCamera::OnDestroy() { CloseCameraLog(); }

// Can be called again at any time after Awake: plain values are overwritten and the confetti is
// rebuilt from the new lists.
void RaceCamera::ApplyAsset(const RaceCameraAsset& asset) {
  offset = asset.offset;
  offsetZoomedIn = asset.offsetZoomedIn;
  zoomOutAnimation = asset.zoomOutAnimation;
  targetFollowPlayerVertically = asset.targetFollowPlayerVertically;
  targetVerticalMarginLower = asset.targetVerticalMarginLower;
  targetVerticalMarginUpper = asset.targetVerticalMarginUpper;
  targetVerticalSampleLimit = asset.targetVerticalSampleLimit;
  // TargetHeight divides by the count minus one, so fewer than two samples would divide by zero.
  targetSampleCount = std::max(2, asset.targetSampleCount);
  targetSampleRange = asset.targetSampleRange;
  clampToTrackOffsetRestoreSpeed = asset.clampToTrackOffsetRestoreSpeed;
  teleportDistanceOnReset = asset.teleportDistanceOnReset;
  speedLinesRate = asset.speedLinesRate;
  baseFieldOfView = asset.fieldOfView;
  maxHeightAboveTrack = asset.maxHeightAboveTrack;
  // The frontmost depth the follow offsets reach: with the header's defaults, the larger of -12 -
  // 32 = -44 and -12 - 22 = -34, so -34.
  maxZ = std::max(z + offset.z, z + offsetZoomedIn.z);
  clips_ = asset.clips;
  // The animator points at the camera's own copy, so the asset may be a temporary, as it is in
  // Awake.
  camAnimScript->clips = &clips_;
  if (engine::Camera* cam = camera()) cam->fieldOfView = baseFieldOfView;
  transform().SetLocalRotation(engine::Quaternion::Euler(asset.pitch, 0, 0));
  if (nitroSpeedLines) nitroSpeedLines->main.startColor = engine::MinMaxGradient(asset.speedLinesColor);

  // The old systems go before the lists are cleared, so applying another asset does not pile up
  // confetti.
  for (auto* list : {&firstPlaceConfetti, &secondOrThirdPlaceConfetti})
    for (engine::ParticleSystem* ps : *list) engine::Destroy(ps->gameObject());
  firstPlaceConfetti.clear();
  secondOrThirdPlaceConfetti.clear();
  auto root = [this](const char* name) {
    auto go = engine::GameObject::Create(name);
    go->transform().SetParent(&transform(), false);
    return go;
  };
  // The two roots are made once and kept; only the systems beneath them are replaced.
  if (!confettiFirstPlaceRoot_) confettiFirstPlaceRoot_ = root("confettiFX_firstPlace").Get();
  if (!confettiSecondOrThirdRoot_) confettiSecondOrThirdRoot_ = root("confettiFX_secondOrThirdPlace").Get();
  for (size_t i = 0; i < asset.firstPlaceConfetti.size(); ++i)
    firstPlaceConfetti.push_back(
        MakeConfetti(confettiFirstPlaceRoot_->transform(), asset.firstPlaceConfetti[i], static_cast<int>(i)));
  for (size_t i = 0; i < asset.secondOrThirdPlaceConfetti.size(); ++i)
    secondOrThirdPlaceConfetti.push_back(MakeConfetti(confettiSecondOrThirdRoot_->transform(),
                                                      asset.secondOrThirdPlaceConfetti[i], static_cast<int>(i)));
  StopConfettiFX();
}

// --- participants ------------------------------------------------------------------------------

void RaceCamera::SetMode(Mode mode) {
  // Only SpectatePlayer changes the followed target at once. Player and SpectateLeader wait for
  // the next round of UpdateTarget, and SpectateAction keeps whatever is followed.
  mode_ = mode;
  if (!spectatePlayer && !players.empty()) spectatePlayer = players.front();
  if (mode == Mode::SpectatePlayer && spectatePlayer) currentTarget = spectatePlayer;
}

// A null or already tracked player is not added, but the list is still put back in depth order.
// That order lasts until a spectating method sorts by distance or race order.
void RaceCamera::Track(RaceCameraTarget* player) {
  if (player && std::find(players.begin(), players.end(), player) == players.end()) players.push_back(player);
  SortPlayers([](const RaceCameraTarget* a, const RaceCameraTarget* b) { return a->sledDepth() < b->sledDepth(); });
}

// Clears every pointer the camera holds to the player, since it may be destroyed right after. With
// no current target, FixedTick frames the start line until another is chosen.
void RaceCamera::Untrack(RaceCameraTarget* player) {
  std::erase(players, player);
  if (currentTarget == player) currentTarget = nullptr;
  if (currentPlayer == player) currentPlayer = nullptr;
  if (spectatePlayer == player) spectatePlayer = nullptr;
  SortPlayers([](const RaceCameraTarget* a, const RaceCameraTarget* b) { return a->sledDepth() < b->sledDepth(); });
}

// Stable, so players that compare equal keep their places and do not swap from one sort to the
// next.
void RaceCamera::SortPlayers(const Comparison& comparison) {
  std::stable_sort(players.begin(), players.end(), comparison);
}

// Sorted by rising distance, the previous entry is the next rider behind: among 120, 150 and 180,
// going back from 150 picks 120. At the rearmost rider nothing changes; there is no wrap-around.
void RaceCamera::PreviousPlayer() {
  if (players.size() < 2 || !spectatePlayer) return;
  SortPlayers([](const RaceCameraTarget* a, const RaceCameraTarget* b) {
    return a->distanceTravelled() < b->distanceTravelled();
  });
  auto it = std::find(players.begin(), players.end(), spectatePlayer);
  if (it == players.end() || it == players.begin()) return;
  spectatePlayer = *(it - 1);
  currentTarget = spectatePlayer;
}

void RaceCamera::NextPlayer() {
  if (players.size() < 2 || !spectatePlayer) return;
  SortPlayers([](const RaceCameraTarget* a, const RaceCameraTarget* b) {
    return a->distanceTravelled() < b->distanceTravelled();
  });
  auto it = std::find(players.begin(), players.end(), spectatePlayer);
  // Checked before stepping, so the rider furthest ahead stays selected.
  if (it == players.end() || it + 1 == players.end()) return;
  spectatePlayer = *(it + 1);
  currentTarget = spectatePlayer;
}

// Takes the first match in the current list order; an unknown name leaves the target as it was.
void RaceCamera::FollowName(const std::string& username) {
  if (players.size() < 2 || !spectatePlayer) return;
  for (RaceCameraTarget* p : players)
    if (p->userName() == username) {
      spectatePlayer = p;
      currentTarget = p;
      return;
    }
}

// Finished riders come first by race time, then the others by distance. Times of 61 and 64 come
// before riders still racing at 900 and 850, in that order.
void RaceCamera::SortByRaceOrder() {
  SortPlayers([](const RaceCameraTarget* a, const RaceCameraTarget* b) {
    if (a->hasFinished() != b->hasFinished()) return a->hasFinished();
    if (a->hasFinished()) return a->raceTime() < b->raceTime();
    return a->distanceTravelled() > b->distanceTravelled();
  });
}

void RaceCamera::UpdateTarget(float deltaTime) {
  cameraUpdateTimer += deltaTime;
  if (cameraUpdateTimer < cameraUpdateInterval) return;
  // Subtracting keeps the remainder, so the half-second rhythm does not drift: 0.49 plus a step of
  // 0.02 leaves 0.01 rather than 0.
  cameraUpdateTimer -= cameraUpdateInterval;
  switch (mode_) {
    case Mode::Player:
      if (currentPlayer) currentTarget = currentPlayer;
      break;
    case Mode::SpectatePlayer:
      // Refills the choice only when it is empty, for example after Untrack; a rider picked by
      // hand is kept.
      if (!spectatePlayer && !players.empty()) {
        spectatePlayer = players.front();
        currentTarget = spectatePlayer;
      }
      break;
    case Mode::SpectateLeader:
      if (!players.empty()) {
        SortByRaceOrder();
        // The second test also brings the camera back to the leader after ChangeTarget pointed it
        // elsewhere.
        if (players.front() != spectatePlayer || currentTarget != spectatePlayer) {
          spectatePlayer = players.front();
          currentTarget = spectatePlayer;
        }
      }
      break;
    case Mode::SpectateAction:
      break;
  }
}

// --- the follow step ---------------------------------------------------------------------------

float RaceCamera::StartLineX() const {
  // The level's track data comes first here and the track member is the fallback; TopSurfaceLevel
  // looks them up the other way round.
  if (level && level->levelData && level->levelData->trackData) return level->levelData->startLinePosition();
  return track ? track->startExtentLength() : 0.0f;
}

bool RaceCamera::IsStartGateOpen() const { return level && level->startingLine && level->startingLine->isOpen(); }

// Without a track or its height cache the ground counts as height 0.
float RaceCamera::TopSurfaceLevel(float x) const {
  const TrackData* t = track;
  if (!t && level && level->levelData) t = level->levelData->trackData.get();
  if (!t || !t->hasCache()) return 0.0f;
  return t->GetCachedTopSurfaceLevel(x);
}

// Blends the average ground height around the rider with the rider's own height, then limits the
// result so the rider stays framed. With the header's defaults, a rider at 10 over ground at 0
// gives 0 + 10 * 0.7 = 7.
float RaceCamera::TargetHeight(engine::Vector3 p) const {
  // Half the view's height at the follow distance: tan(20 degrees) * 32 is about 11.6 by default.
  // It uses the base field of view, so a clip that changes the lens does not shift the framing.
  const float h = std::tan(baseFieldOfView * 0.5f * kDegToRad) * std::fabs(offset.z);
  const int n = std::max(2, targetSampleCount);
  const float step = targetSampleRange / static_cast<float>(n - 1);
  // Ground deeper than this counts as this deep, so a chasm cannot drag the average down without
  // limit.
  const float floor = p.y - h * targetVerticalSampleLimit;
  float sum = 0;
  for (int i = 0; i < n; ++i) {
    const float x = p.x + targetSampleRange * 0.5f - step * static_cast<float>(i);
    sum += std::max(floor, TopSurfaceLevel(x));
  }
  const float g = sum / static_cast<float>(n);
  const float ty = g + (p.y - g) * targetFollowPlayerVertically;
  // With the defaults the target stays between 0.6 h below the rider and 0.1 h above, about 7.0
  // and 1.2 units.
  const float low = p.y - h * (1 - targetVerticalMarginLower);
  const float high = p.y + h * (1 - targetVerticalMarginUpper);
  return std::min(std::max(ty, low), high);
}

void RaceCamera::FixedTick(float deltaTime) {
  // Advanced first, so Follow reads this step's clip offsets.
  camAnimScript->Advance(deltaTime);
  engine::Vector3 p{StartLineX(), TopSurfaceLevel(StartLineX()), -10};
  if (currentTarget && currentTarget->hasFinishedLoading()) {
    p = currentTarget->riderPosition();
    didLoadPlayer = true;
    // The zoom-out clock runs only while the gate is open and the target is loaded. A negative
    // time is raised to 0 first, so it causes no delay.
    if (IsStartGateOpen()) zoomOutProgressionTime = std::max(0.0f, zoomOutProgressionTime) + deltaTime;
  }
  Follow(deltaTime, p);
  if (log_ && log_->isOpen()) {
    const engine::Camera* cam = camera();
    log_->Write(zoomOutProgressionTime, transform().position(), cam ? cam->fieldOfView : baseFieldOfView, {p.x, p.y});
  }
}

void RaceCamera::Follow(float deltaTime, engine::Vector3 p) {
  // Runs after p was read, so a newly chosen target is followed from the next step on.
  UpdateTarget(deltaTime);
  const float tx = p.x;
  const float ty = TargetHeight(p);
  engine::Vector3& f = followPosition;
  float xCandidate;
  if (!didLoadPlayer) {
    // Until a rider has loaded, the follow point sits right on p instead of gliding there.
    f.y = ty;
    xCandidate = p.x;
  } else if (restartTimeDuration > 0) {
    // Closes only 5% of the gap per step, gentler than the usual 15% and 30%.
    f.x += (tx - f.x) * 0.05f;
    f.y += (ty - f.y) * 0.05f;
    xCandidate = f.x;
    restartTimeDuration -= engine::Time::fixedDeltaTime();
  } else if (isGameCorePaused) {
    // Steers for the target minus the lag of the last running step, so pausing does not let the
    // camera catch up: with a lag of 2 and a target at 100 it settles at 98.
    f.y += (ty - f.y - errorOffset.y) * followTargetProportional.y;
    xCandidate = f.x + (tx - f.x - errorOffset.x) * followTargetProportional.x;
  } else {
    f.y += (ty - f.y) * followTargetProportional.y;
    xCandidate = f.x + (tx - f.x) * followTargetProportional.x;
    // The lag left after this step. A rider moving a steady 0.3 per step settles at 0.3 * 0.85 /
    // 0.15 = 1.7.
    errorOffset.x = tx - xCandidate;
    errorOffset.y = ty - f.y;
  }
  // Bounds the lag however fast the target moves: with the target at 100, a candidate of 95
  // becomes 97.
  f.x = std::clamp(OrZero(xCandidate), OrZero(p.x) + slackXMin, OrZero(p.x) + slackXMin + slackWidth);
  f.y = std::clamp(OrZero(f.y), OrZero(ty) + slackYMin, OrZero(ty) + slackYMin + slackHeight);
  f.z = z;

  // 0 is fully zoomed in and 1 fully out. One second after the gate opens, the default curve gives
  // 0.5 and an offset of (0, 2.05, -27).
  const float l = std::clamp(zoomOutAnimation.Evaluate(zoomOutProgressionTime), 0.0f, 1.0f);
  const engine::Vector3 o = offsetZoomedIn + (offset - offsetZoomedIn) * l;
  engine::Vector3 local = f + o + camAnimScript->PositionOffset();
  // Set once before the ground test, which needs the resulting world position without any push.
  transform().SetLocalPosition(local);

  // The push out of the ground rises at once but sinks back at a limited speed, and only while the
  // current player is still racing. Easing comes before the test below, so the height needed now
  // always wins.
  if (gameMode && currentPlayer && !currentPlayer->hasCrossedFinishLine())
    clampToTrackOffset = MoveTowards(clampToTrackOffset, 0, std::fabs(deltaTime) * clampToTrackOffsetRestoreSpeed);
  const engine::Vector3 world = transform().position();
  // The camera keeps half its height offset above the ground beneath it. With ground at 10 and an
  // offset of 2.5 the limit is 11.25, so a camera at 10.5 is pushed up by 0.75.
  const float m = o.y * 0.5f + TopSurfaceLevel(world.x);
  if (world.y < m) clampToTrackOffset = std::max(clampToTrackOffset, m - world.y);
  local.y += clampToTrackOffset;
  transform().SetLocalPosition(local);
  // The shake's rest position has to move along with the camera.
  cameraShake->originalPos = local;
  // Built from the base value each step, so clip offsets do not add up.
  if (engine::Camera* cam = camera()) cam->fieldOfView = baseFieldOfView + camAnimScript->FieldOfViewOffset();

  UpdateSpeedLines();
}

// Runs on unscaled time, so the lines fade at the same pace in slow motion.
void RaceCamera::UpdateSpeedLines() {
  const float dt = engine::Time::unscaledDeltaTime();
  if (cameraShake->shakeDuration > 0) {
    speedLinesAmount = 0;
  } else {
    float goal = 0;
    if (currentTarget && currentTarget->isProtagonist()) {
      const float bonus = currentTarget->landingBonusAmount();
      // Bonuses from 0 to 0.7 count as none. A negative one passes through to the animator but
      // emits no lines.
      if (bonus > 0.7f || bonus < 0) goal = bonus;
    }
    speedLinesAmount = MoveTowards(speedLinesAmount, goal, 2 * dt);
    // Applied on top of the step above: from 0 with a frame of 0.02 s, nitro gives 0.1, then 0.1 -
    // 0.04 + 0.1 = 0.16, up to 1.
    if (currentTarget && currentTarget->isBurningNitro())
      speedLinesAmount = MoveTowards(speedLinesAmount, 1, dt / 0.2f);
  }
  camAnimScript->SetFloat("speedBoost", speedLinesAmount);
  if (nitroSpeedLines) {
    const bool show = speedLinesAmount > 0;
    nitroSpeedLines->emission.rateOverTime = std::max(0.0f, speedLinesAmount) * speedLinesRate;
    if (nitroSpeedLines->gameObject().activeSelf() != show) nitroSpeedLines->gameObject().SetActive(show);
  }
}

void RaceCamera::OnRestart() {
  if (!currentTarget || !didLoadPlayer) return;
  StopConfettiFX();
  // While this flag is set, Advance would start the finish clip again.
  camAnimScript->SetBool(kFinishState, false);
  if (camAnimScript->state() == kFinishState) camAnimScript->Stop();
  engine::Vector2 q;
  if (auto com = currentTarget->centerOfMass()) {
    const TrackData* t = track;
    if (!t && level && level->levelData) t = level->levelData->trackData.get();
    // The centre of mass is counted from the start line, so the start extent is added to get a
    // track position.
    q = {com->x + (t ? t->startExtentLength() : 0.0f), com->y};
  } else {
    const engine::Vector3 r = currentTarget->riderPosition();
    q = {r.x, r.y};
  }
  const engine::Vector3 at = transform().position();
  const float dx = q.x - at.x, dy = q.y - at.y;
  // Depth is left out of the distance. Offsets of 24 and 18 give exactly 30, which by default is
  // not yet far enough to jump.
  if (std::sqrt(dx * dx + dy * dy) > teleportDistanceOnReset) {
    followPosition = {q.x + teleportDistanceOnReset, q.y, transform().localPosition().z};
    transform().SetLocalPosition(followPosition);
    cameraShake->originalPos = followPosition;
    restartTimeDuration = 1;
  }
}

// --- start, finish, confetti, name tags --------------------------------------------------------

void RaceCamera::AfterLoadingScreen(std::function<void()> action) {
  if (LoadingScreen::hasInstance() && LoadingScreen::weakInstance() && LoadingScreen::weakInstance()->isShowing()) {
    // The camera may be destroyed before the fade ends; the handle then drops the action, which
    // captures this.
    engine::Handle<RaceCamera> self(this);
    LoadingScreen::weakInstance()->AddOnFadeOutComplete([self, action = std::move(action)] {
      if (self.IsAlive()) action();
    });
    return;
  }
  action();
}

void RaceCamera::PlayStartAnimation(RaceCameraGameMode* mode, RaceCameraAnimator::RaceCamAnimationType type,
                                    std::function<void()> onStart) {
  if (engine::Preferences::GetInt(kStartAnimationPreference, 1) == 0) {
    // No fly-in: the race must still be able to start.
    ShowHUD();
    // Calling an empty std::function throws, hence the test.
    if (onStart) onStart();
    return;
  }
  gameMode = mode;
  camAnimScript->animatorEnabled = true;
  camAnimScript->speed = 1.35f;
  camAnimScript->SetBool(kFinishState, false);
  AfterLoadingScreen([this, type, onStart = std::move(onStart)] {
    camAnimScript->speed = 1.35f;
    // Set before the clip plays, since its CheckForLoadedOpponents event reads the style.
    camAnimScript->SetRaceCamAnimStyle(static_cast<int>(type));
    camAnimScript->Play(kStartState);
    if (!players.empty()) players.front()->HideNameTag();
    if (onStart) onStart();
  });
}

void RaceCamera::PlayStartAnimation(std::function<void()> onStart, std::optional<float> speedOverride) {
  if (engine::Preferences::GetInt(kStartAnimationPreference, 1) == 0) {
    ShowHUD();
    if (onStart) onStart();
    return;
  }
  camAnimScript->animatorEnabled = true;
  // Without an override the speed is 0, so Advance adds no time to the clip.
  camAnimScript->speed = speedOverride.value_or(0.0f);
  // Held on its first frame until the loading screen has gone.
  camAnimScript->Play(kStartNoBillboardState);
  AfterLoadingScreen([this, speedOverride, onStart = std::move(onStart)] {
    // Played again from the start, because with an override the clip has already been running
    // behind the loading screen.
    camAnimScript->Play(kStartNoBillboardState);
    camAnimScript->speed = speedOverride.value_or(1.0f);
    if (onStart) onStart();
  });
}

void RaceCamera::SkipStartAnimation() {
  camAnimScript->animatorEnabled = true;
  // Jumps to the clip's final pose and passes over its events, so a ShowHUD among them is not
  // raised.
  camAnimScript->Play(kStartNoBillboardState, 1);
}

// Only sets the flag; the next Advance starts the clip, if the asset has one.
void RaceCamera::PlayFinishLineAnimation() { camAnimScript->SetBool(kFinishState, true); }

void RaceCamera::StartConfettiFX(int placement) {
  std::vector<engine::ParticleSystem*>* systems = nullptr;
  if (placement < 1) {
    systems = &firstPlaceConfetti;
  } else if (placement == 1 || placement == 2) {
    systems = &secondOrThirdPlaceConfetti;
  } else {
    return;
  }
  for (engine::ParticleSystem* ps : *systems) {
    ps->gameObject().SetActive(true);
    // Removes particles left from an earlier run before the new burst.
    ps->Clear();
    ps->Play();
  }
}

void RaceCamera::StopConfettiFX() {
  for (auto* list : {&firstPlaceConfetti, &secondOrThirdPlaceConfetti})
    for (engine::ParticleSystem* ps : *list) ps->gameObject().SetActive(false);
}

void RaceCamera::HideNameTagOnLocalPlayer() {
  if (!players.empty()) players.front()->HideNameTag();
}

void RaceCamera::ShowNameTagOnFocusedPlayer(bool focusOnLocalPlayer, bool remainVisible) {
  if (players.empty()) return;
  if (focusOnLocalPlayer) {
    players.front()->ShowNameTagBriefly(true, remainVisible);
  } else if (players.size() >= 2) {
    // Any focus other than the local player means the second in the list; with a single player
    // nothing is shown.
    players[1]->ShowNameTagBriefly(false, remainVisible);
  }
}

void RaceCamera::ShowHUD() {
  if (HUDGame* game = HUD::instance()->existingGame()) game->SetHidden(false);
}

// --- view queries ------------------------------------------------------------------------------

std::optional<engine::Vector3> RaceCamera::ViewCenterInWorld(float atDepth) const {
  const engine::Vector3 origin = transform().position();
  const engine::Vector3 dir = transform().forward();
  // The direction is a unit vector: parallel within a relative 1e-6.
  if (std::fabs(dir.z) <= std::max(1e-6f, 8 * std::numeric_limits<float>::min())) return std::nullopt;
  // Distance along the ray to the plane. From (5, 10, -40) looking along (0, -0.6, 0.8) to depth 0
  // it is 50, which meets the plane at (5, -20, 0).
  const float t = (atDepth - origin.z) / dir.z;
  if (t < 0) return std::nullopt;
  return engine::Vector3{origin.x + dir.x * t, origin.y + dir.y * t, atDepth};
}

float RaceCamera::ViewHeightInWorld(float atDepth) const {
  const engine::Camera* cam = camera();
  const float fov = cam ? cam->fieldOfView : baseFieldOfView;
  // Measured along world z with the live field of view: 40 degrees at 44 units gives about 32. The
  // result is negative for a depth behind the camera.
  return 2.0f * std::tan(fov * 0.5f * kDegToRad) * (atDepth - transform().position().z);
}

bool RaceCamera::IsInsideViewfrustum(engine::Vector3 position) const {
  const engine::Camera* cam = camera();
  if (!cam || cam->pixelWidth <= 0 || cam->pixelHeight <= 0) return false;
  const engine::Vector3 screen = cam->WorldToScreenPoint(position);
  // A point behind the camera projects mirrored into the view; it is not in sight.
  if (!(screen.z > 0)) return false;
  const float vx = screen.x / static_cast<float>(cam->pixelWidth);
  const float vy = screen.y / static_cast<float>(cam->pixelHeight);
  return vx > 0 && vx < 1 && vy > 0 && vy < 1;
}

// --- the log -----------------------------------------------------------------------------------

std::optional<std::string> RaceCamera::OpenCameraLog(const std::string& path) {
  // Created on the first call and reused when another file is opened.
  if (!log_) log_ = std::make_unique<CameraLog>();
  return log_->Open(path);
}

void RaceCamera::CloseCameraLog() {
  if (log_) log_->Close();
}
