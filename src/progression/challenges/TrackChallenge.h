#pragma once
// A track challenge: an optional goal of one track judged live during one race. Its progress is
// committed (storedProgress) only when a counted trick survives the 0.5 s window after it without
// a crash, or at the finish line; currentProgress includes the trick in hand. Kinds override the
// mission handlers they count and the hooks below.
#include <cstdint>
#include <functional>
#include <string>

#include "progression/challenges/ChallengeFrame.h"
#include "progression/missions/Mission.h"

class Level;
class LocalizationParamsManager;
class MissionPlayer;

class TrackChallenge : public Mission {
 public:
  enum class Icon : int32_t {
    Airtime = 0,
    Avoidcrash = 1,
    AvoidPacked = 2,
    AvoidPowder = 3,
    AvoidIce = 4,
    AvoidRamp = 5,
    Avoidtracksection = 6,
    Backflip = 7,
    Error = 8,
    Frontflip = 9,
    Frontwheelie = 10,
    Leanleft = 11,
    Leanright = 12,
    Rearwheelie = 13,
    Stayonground = 14,
    Trickcombo = 15,
    Wininlessthan = 16,
    AvoidWater = 17,
    Watertime = 18,
    AvoidWatertime = 19,
    Sink = 20,
  };
  static constexpr int32_t iconCount = 21;
  static constexpr float safetyDuration = 0.5f;
  // Draws bounds challenges' stretches on the track (the harness's --challenge-areas).
  static bool enableChallengeDebugTools;
  // Registers the areas' "Debug/Track Highlight Material".
  static void RegisterDebugResources();

  TrackChallenge();
  ~TrackChallenge() override = default;

  // The kind's name as the blueprint data spells it ("AirDuration").
  virtual const char* kindName() const = 0;

  virtual bool isCompleted() const { return isCompleted_; }
  virtual void setIsCompleted(bool v) { isCompleted_ = v; }
  virtual float storedProgress() const { return storedProgress_; }
  virtual void setStoredProgress(float v) { storedProgress_ = v; }
  virtual float currentProgress() const { return currentProgress_; }
  virtual void setCurrentProgress(float v) { currentProgress_ = v; }
  virtual std::function<void()> onClickActionButton() const { return {}; }
  virtual std::string actionButtonText() const { return "Race"; }
  virtual Icon icon() const { return Icon::Error; }
  virtual std::string GetProgressText(float progress) const = 0;
  virtual void OnSetCompleted() {}
  virtual void SetCompleted();
  virtual void OnReset() {}
  virtual void Reset();
  virtual void OnBeforeTrickDetection(const ChallengeFrame&) {}
  virtual void OnAfterTrickDetection() {}
  virtual void OnVerifyTrick();
  virtual void OnVerifySuccess();
  virtual void SetLocalizationParams(LocalizationParamsManager&) const {}
  virtual void OnInsideBounds(float /*playerX*/, float /*leftBound*/, float /*rightBound*/) {}
  // With enableChallengeDebugTools, once a frame: a bounds challenge draws its areas on the level.
  virtual void DrawBoundsOnTrack(const Level&) {}

  std::string progressText() const { return GetProgressText(storedProgress()); }
  // The frame's hook, then the verification window.
  void BeforeTrickDetection(const ChallengeFrame& frame);
  // The same for the participant on the level this frame (the engine's frame time).
  void BeforeTrickDetection(const MissionPlayer& player, const Level& level);
  void AfterTrickDetection() { OnAfterTrickDetection(); }
  void ForceVerifyCompleteNow() { OnVerifySuccess(); }
  // The description's term with its parameters filled in.
  std::string description() const;

  bool hasFailed() const { return hasFailed_; }
  void setHasFailed(bool v) { hasFailed_ = v; }
  bool isVerifyingTrick() const { return isVerifyingTrick_; }
  void setIsVerifyingTrick(bool v) { isVerifyingTrick_ = v; }
  bool isPerformingTrick() const { return isPerformingTrick_; }
  void setIsPerformingTrick(bool v) { isPerformingTrick_ = v; }

  std::function<void(Mission&)> onMissionCompleted;
  std::string nameLocalizationKey;
  std::string id = "TrackChallenge_ID_Undefined";
  int32_t challengeNumber = 0;
  std::string descriptionLocalizationKey;
  float safetyTimer = 0;

 protected:
  // isCompleted through the setter, then the completion callback.
  void Complete();
  // SetCompleted, then the completion callback.
  void SetCompletedAndTell();
  // Completed in full here: the window and the trick stopped, both progresses at 1, then told.
  void CompleteInFull();
  // Starts the window when none runs.
  void StartVerifying() {
    if (!isVerifyingTrick_) {
      isVerifyingTrick_ = true;
      safetyTimer = 0;
    }
  }
  // The frame's duration, kept by BeforeTrickDetection for the window.
  float frameDelta_ = 0;

 private:
  bool isCompleted_ = false;
  bool hasFailed_ = false;
  float storedProgress_ = 0;
  float currentProgress_ = 0;
  bool isVerifyingTrick_ = false;
  bool isPerformingTrick_ = false;
};

// The shared text conventions of the progress texts and description parameters.
namespace challengetext {
// Decimals of the shortest text that reads back as the float (2.5 gives 1, 3 gives 0).
int32_t CountDecimals(float value);
// Rounded down to that many decimals (a negative count is 0).
double FloorToDecimals(float value, int32_t decimals);
// The nearest integer, halves to even.
int64_t RoundHalfEven(double value);
// "{0}/{1}": the count of n × progress, halves to even, and n.
std::string CountText(int32_t n, float progress);
// "{0:F<d>}/{1:G29}": value floored to d decimals with d decimals, the target in its shortest form.
std::string DurationText(float value, int32_t decimals, float target);
// The float in its shortest form.
std::string Shortest(float value);
// The value with exactly that many decimals.
std::string Fixed(double value, int32_t decimals);
// The "0.##" form: at most two decimals, trailing zeros dropped.
std::string UpToTwoDecimals(float value);
}  // namespace challengetext
