#pragma once
// The race camera: follows the current player, a spectated participant or the leader with a
// smoothed framing over the track's height cache, zooms out after the gate opens, is pushed up
// out of the ground, plays the start and finish clips through its animator (whose events show
// the HUD and the name tags), shows the podium confetti and drives the speed lines. Its fixed
// step is the level's late step, after every participant has moved.
//
// Participants are not owned: the game core untracks one before it is destroyed.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/Math.h"
#include "level/builder/LevelCommons.h"
#include "race/presentation/camera/CameraShake.h"
#include "race/presentation/camera/RaceCameraAnimator.h"
#include "race/presentation/camera/RaceCameraAsset.h"

class CameraLog;
class TrackData;
namespace engine {
class GameObject;
class ParticleSystem;
}  // namespace engine

// What the camera reads of a participant (Player).
class RaceCameraTarget {
 public:
  virtual ~RaceCameraTarget() = default;
  // Player.riderPosition: the rider root, or the ragdoll's pelvis while crashed.
  virtual engine::Vector3 riderPosition() const = 0;
  virtual bool hasFinishedLoading() const = 0;
  // The snapshot's centre of mass, from the start line; none: the rider position is used.
  virtual std::optional<engine::Vector2> centerOfMass() const { return std::nullopt; }
  // The sled's depth, by which the tracked list is kept.
  virtual float sledDepth() const { return riderPosition().z; }
  virtual float distanceTravelled() const { return riderPosition().x; }
  virtual bool hasFinished() const { return false; }
  virtual float raceTime() const { return 0; }
  virtual bool hasCrossedFinishLine() const { return hasFinished(); }
  // Start lane 0.
  virtual bool isProtagonist() const { return false; }
  virtual float landingBonusAmount() const { return 0; }
  virtual bool isBurningNitro() const { return false; }
  virtual std::string userName() const { return {}; }
  // The name tag above the rider.
  virtual void HideNameTag() {}
  virtual void ShowNameTagBriefly(bool isLocal, bool remainVisible) {
    (void)isLocal;
    (void)remainVisible;
  }
};

// What the camera asks of the running game mode.
class RaceCameraGameMode {
 public:
  virtual ~RaceCameraGameMode() = default;
  virtual bool GetHasLoadedOpponents() const = 0;
};

class RaceCamera : public RaceCameraBase {
 public:
  enum class Mode { Player = 0, SpectatePlayer = 1, SpectateAction = 2, SpectateLeader = 3 };
  using Comparison = std::function<bool(const RaceCameraTarget*, const RaceCameraTarget*)>;

  static constexpr float cameraUpdateInterval = 0.5f;
  static constexpr const char* kStartState = "Start";
  static constexpr const char* kStartNoBillboardState = "Start NoBillboard";
  static constexpr const char* kFinishState = "Finish";
  static constexpr const char* kStartAnimationPreference = "start_race_camera_animation";

  // Replaces the level's plain camera with a race camera on the same object (before the race's
  // participants are tracked).
  static RaceCamera* Attach(Level& level, const RaceCameraAsset& asset = RaceCameraAsset::Default());

  CameraShake* cameraShake = nullptr;
  RaceCameraAnimator* camAnimScript = nullptr;
  engine::ParticleSystem* nitroSpeedLines = nullptr;
  std::vector<engine::ParticleSystem*> firstPlaceConfetti, secondOrThirdPlaceConfetti;

  engine::Vector3 offsetZoomedIn{0, 1.6f, -22};
  engine::Vector3 offset{0, 2.5f, -32};
  engine::AnimationCurve zoomOutAnimation = engine::AnimationCurve::Linear(0, 0, 2, 1);
  float targetFollowPlayerVertically = 0.7f;
  float targetVerticalMarginLower = 0.4f;
  float targetVerticalMarginUpper = 0.9f;
  float targetVerticalSampleLimit = 2;
  int targetSampleCount = 40;
  float targetSampleRange = 15;
  float clampToTrackOffsetRestoreSpeed = 6;
  engine::Vector2 followTargetProportional{0.15f, 0.3f};
  // How far the follow point may lag the target: x from -3 to 3, y from -1 to 1.
  float slackXMin = -3, slackWidth = 6, slackYMin = -1, slackHeight = 2;
  float teleportDistanceOnReset = 30;
  float speedLinesRate = 80;

  float restartTimeDuration = 0;
  engine::Vector3 followPosition;
  float cameraUpdateTimer = 0;
  float zoomOutProgressionTime = 0;
  engine::Vector3 errorOffset;
  float clampToTrackOffset = 0;
  float z = -12;  // the follow point's depth
  bool didLoadPlayer = false;
  float speedLinesAmount = 0;
  float baseFieldOfView = 40;

  std::vector<RaceCameraTarget*> players;     // tracked
  RaceCameraTarget* currentTarget = nullptr;  // followed
  RaceCameraTarget* currentPlayer = nullptr;  // the mode's current player
  RaceCameraTarget* spectatePlayer = nullptr;
  RaceCameraGameMode* gameMode = nullptr;
  // The mode's game core is paused (rewind, tutorials): the lag measured before stays.
  bool isGameCorePaused = false;
  // The track whose height cache is sampled; the level's when null.
  const TrackData* track = nullptr;

  void ApplyAsset(const RaceCameraAsset& asset);

  Mode mode() const { return mode_; }
  void SetMode(Mode mode);
  void ChangeTarget(RaceCameraTarget* newTarget) { currentTarget = newTarget; }
  void Track(RaceCameraTarget* player);
  void Untrack(RaceCameraTarget* player);
  void SortPlayers(const Comparison& comparison);
  void PreviousPlayer();
  void NextPlayer();
  void FollowName(const std::string& username);

  // One fixed step: follows the target's rider once it has loaded, else frames the start line.
  void FixedTick(float deltaTime) override;
  // The follow step towards p (the rewind calls it with a scrubbed position).
  void Follow(float deltaTime, engine::Vector3 p);
  // A restart far from the camera jumps it ahead of the target and glides back over 1 s.
  void OnRestart();

  // The fly-in of the league, skill-school and duel modes.
  void PlayStartAnimation(RaceCameraGameMode* mode, RaceCameraAnimator::RaceCamAnimationType type,
                          std::function<void()> onStart);
  // The short start of the other modes; speedOverride, when given, is applied at once.
  void PlayStartAnimation(std::function<void()> onStart = {}, std::optional<float> speedOverride = std::nullopt);
  void SkipStartAnimation();
  void PlayFinishLineAnimation();
  // placement: 0-based place; 0 the first-place confetti, 1 and 2 the second-or-third one.
  void StartConfettiFX(int placement);
  void StopConfettiFX();
  void HideNameTagOnLocalPlayer();
  void ShowNameTagOnFocusedPlayer(bool focusOnLocalPlayer, bool remainVisible);
  bool GetHasLoadedOpponents() const { return gameMode && gameMode->GetHasLoadedOpponents(); }
  void ShowHUD();

  // Where the view's centre ray meets the plane at that depth; none when parallel or behind.
  std::optional<engine::Vector3> ViewCenterInWorld(float atDepth) const;
  float ViewHeightInWorld(float atDepth) const;
  // Strictly inside the view in x and y (depth not tested).
  bool IsInsideViewfrustum(engine::Vector3 position) const;

  // Writes one line a fixed step to the file; an error message when it cannot be opened.
  std::optional<std::string> OpenCameraLog(const std::string& path);
  void CloseCameraLog();

  // The follow step's target height for a rider at p, from the ground under it.
  float TargetHeight(engine::Vector3 p) const;
  float TopSurfaceLevel(float x) const;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void UpdateTarget(float deltaTime);
  void SortByRaceOrder();
  void UpdateSpeedLines();
  float StartLineX() const;
  bool IsStartGateOpen() const;
  // Runs after the loading screen fades out, or at once when it is not showing.
  void AfterLoadingScreen(std::function<void()> action);

  Mode mode_ = Mode::Player;
  std::map<std::string, RaceCameraClip> clips_;
  engine::GameObject* confettiFirstPlaceRoot_ = nullptr;
  engine::GameObject* confettiSecondOrThirdRoot_ = nullptr;
  std::unique_ptr<CameraLog> log_;
};
