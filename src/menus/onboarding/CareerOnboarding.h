#pragma once
// The in-race lessons of the first career races. The racing HUD sets the registry up when it is
// made and tears it down when it goes (the career mode too); at each race start and each crash
// of the player the lessons are asked, in their fixed order, and the first that wants to runs.
// Only one counts as active at a time. The registry also counts restarts, answers which race
// buttons stay hidden while a lesson is pending, and freezes and releases the race for them.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/Object.h"
#include "core/Routine.h"
#include "core/Time.h"
#include "userdata/sections/Onboarding.h"

class GameMode;
class HUDGame;

namespace Onboarding {

enum class OnboardingEventType {
  HUD = 0,
  JUMPING = 1,
  NITRO = 2,
  REWIND = 3,
  WATER = 4,
  NitroReminder = 5,
  OtherModes = 6
};
const char* EventTypeName(OnboardingEventType type);

// A stretch of the track in whole units of the player's distance, bounds included.
class TutorialTriggerZone {
 public:
  TutorialTriggerZone(int32_t start, int32_t end) : startVal(start), endVal(end) {}
  // Inside now; an entry records the real time, leaving forgets it.
  bool Check(int32_t value);
  // Real seconds since the entry, 0 outside.
  float activeTime() const;

  int32_t startVal, endVal;
  bool lastResult = false;
  float activationTime = -1;
};

// What every lesson answers.
class OnboardingEvent {
 public:
  virtual ~OnboardingEvent() = default;
  virtual OnboardingEventType type() const = 0;
  virtual void Initialize(HUDGame* hud);
  virtual void Shutdown();
  virtual bool WantsToActivate() = 0;
  virtual void Activate();
  virtual bool IsActive() const = 0;
  virtual bool IsCorrectTrack() const = 0;
  // Its routine runs (watching or teaching).
  bool running() const { return routine_.IsRunning(); }

  engine::Handle<GameMode> mode;
  engine::Handle<HUDGame> gameHUD;

 protected:
  virtual engine::Routine Run() = 0;
  engine::RoutineHandle routine_;
  // Dropped with the event: the overlay's presses that outlive it find it gone.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The controls' arrows at the start of the first career track.
class OnboardingHUD : public OnboardingEvent {
 public:
  static constexpr const char* hudTutorialTrack = "Baby Steps";
  OnboardingEventType type() const override { return OnboardingEventType::HUD; }
  bool WantsToActivate() override;
  bool IsActive() const override { return false; }
  bool IsCorrectTrack() const override;

 protected:
  engine::Routine Run() override;
};

// Steps in when the player is stuck in a pit of the preload track, or once past it.
class OnboardingJumping : public OnboardingEvent {
 public:
  static constexpr const char* jumpTutorialTrack = "Preload";
  static constexpr int32_t kReleaseDistance = 312;
  static std::vector<TutorialTriggerZone> PitZones() { return {{28, 49}, {96, 117}, {355, 376}, {423, 454}}; }
  OnboardingEventType type() const override { return OnboardingEventType::JUMPING; }
  bool WantsToActivate() override;
  bool IsActive() const override { return isActive; }
  bool IsCorrectTrack() const override;
  bool WantToHideRestartButton() const;

  bool isActive = false;

 protected:
  engine::Routine Run() override;

 private:
  // Time scale 1, overlay gone, restart counter 0, the flag saved, the race released.
  void Finish();
};

// Fills the tank on the nitro track and stops the race to show the nitro button when the player
// falls behind in one of its zones, or anywhere in the last stretch.
class OnboardingNitro : public OnboardingEvent {
 public:
  static constexpr const char* nitroTutorialTrack = "Nitro";
  // First (stops a player worse than 2nd), second (worse than 1st), forced (everyone).
  static std::vector<TutorialTriggerZone> Zones() { return {{250, 435}, {579, 760}, {630, 2000}}; }
  OnboardingEventType type() const override { return OnboardingEventType::NITRO; }
  bool WantsToActivate() override;
  bool IsActive() const override { return isActive; }
  bool IsCorrectTrack() const override;
  // Whether the lesson stops the race now: both runners down and a zone whose turn comes holds
  // d for the race place (1-based). Zones are checked in order and only until one holds.
  static bool Trigger(std::vector<TutorialTriggerZone>& zones, int32_t d, int32_t place, bool grounded);

  bool isActive = false;

 protected:
  engine::Routine Run() override;
};

// After many restarts on the later tracks of zone 1 (or in zone 2): points the player at the
// daily dash, or at the race events once today's dash is done, and can leave the race for it.
class OnboardingOtherModes : public OnboardingEvent {
 public:
  static constexpr int32_t restartsBeforeShow = 12;
  OnboardingEventType type() const override { return OnboardingEventType::OtherModes; }
  bool WantsToActivate() override;
  void Activate() override;
  // Held from its start until it finishes, the answer buttons' wait included.
  bool IsActive() const override { return held_; }
  bool IsCorrectTrack() const override;
  void ExitToDailyDash();
  void ExitToEventMenu();

  bool showDailyDash = true, introTextDone = false, suggestionTextDone = false;

 protected:
  engine::Routine Run() override;

 private:
  void Finish();
  bool held_ = false;
};

// At the first rewindable crash past the first tracks: pauses the race, points at the rewind
// button, opens the rewind view through it and shows the slider's handle.
class OnboardingRewind : public OnboardingEvent {
 public:
  // No lesson for a crash this early in a race that has got going, nor this near the finish.
  static constexpr float kEarlyCrashSeconds = 7, kEarlyCrashDistance = 10, kFinishMargin = 10;
  // What the start rule weighs about the crash.
  struct Crash {
    bool crashing = false, finished = false, viewOpen = false, rewindAllowed = false;
    int64_t rewinds = 0;
    float raceTime = 0, distance = 0, finishDistance = 0;
  };
  static bool Rewindable(const Crash& crash);
  OnboardingEventType type() const override { return OnboardingEventType::REWIND; }
  bool WantsToActivate() override;
  bool IsActive() const override { return running(); }
  bool IsCorrectTrack() const override;
  bool WantToHideRewindButton() const;

 protected:
  engine::Routine Run() override;

 private:
  Crash CurrentCrash() const;
};

// Offers nitro for an advert to a player who keeps restarting with an empty tank.
class OnboardingNitroReminder : public OnboardingEvent {
 public:
  static constexpr int32_t restartsBeforeShow = 10;
  static constexpr int32_t kNitroForAdvert = 100;
  OnboardingEventType type() const override { return OnboardingEventType::NitroReminder; }
  bool WantsToActivate() override;
  void Activate() override;
  bool IsActive() const override { return held_; }
  bool IsCorrectTrack() const override;
  // The server time is known and `nowTicks` lies more than a day past the last gift (0: never).
  static bool HaveValidTime(bool serverTimeKnown, int64_t nowTicks, int64_t lastGiftTicks);

  bool haveShownThisGame = false;

 protected:
  engine::Routine Run() override;

 private:
  void Finish();
  bool held_ = false;
};

// Explains the way out when the rider drowns on one of zone 6's water tracks.
class OnboardingWater : public OnboardingEvent {
 public:
  static constexpr int32_t kWaterZone = 6, kWinsToStop = 3;
  static constexpr float kDrowningDepth = 0.3f;
  OnboardingEventType type() const override { return OnboardingEventType::WATER; }
  bool WantsToActivate() override;
  bool IsActive() const override { return running(); }
  bool IsCorrectTrack() const override;
  bool PlayerIsDrowning() const;
  // Water at the shoulder's x whose surface lies more than the drowning depth above it.
  static bool Drowning(bool waterAtX, std::optional<float> surface, float shoulderY);
  // The zone's tracks in order as (has water, won); whether `current` (1-based) is a water track
  // met before the wins reach the stop.
  static bool IsLessonTrack(const std::vector<std::pair<bool, bool>>& tracks, int32_t current);

 protected:
  engine::Routine Run() override;

 private:
  // Time scale 1, the flag saved, the race released, the overlay gone.
  void Finish();
};

struct CareerOnboarding {
  static void Initialize(HUDGame* hud);
  static void Shutdown();
  static void OnGameRestart();
  static void OnRaceWillStart();
  static void OnPlayerCrash();
  static void ShowOnboardingIfNeeded();
  static bool IsAnyOnboardingEventActive();
  static bool WantToHideRewindButton();
  static bool WantToHideNitroButton();
  static bool WantToHideRestartButton();
  static bool IsCorrectTrack(OnboardingEventType type);
  // True when the counter is not 0 and differs from the limit.
  static bool RestartCounterCheck(int32_t limit);
  static void PauseGame(GameMode* mode);
  static void UnpauseGame(GameMode* mode);
  static ZarnNet::Glimra::UserData::Onboarding::Main& mainData();

  // The registered event of the type as T; none when not registered. Another type is a broken
  // invariant: reported, answered with none.
  template <class T>
  static T* GetOnboardingEventAs(OnboardingEventType type);

  static HUDGame* activeHUD();
  static int32_t& restartCounter();
  // In registration order.
  static std::vector<OnboardingEvent*> events();
  // The active event, else the first whose routine runs; none without either.
  static const OnboardingEvent* currentEvent();
  // The developer print: "onboarding variant V event TYPE active yes overlay dim agent
  // BottomLeft typed N/M arrows A copies C restarts R hudarrows shown racebutton pulse say "TEXT"".
  static std::string StatusLine();

 private:
  static OnboardingEvent* Find(OnboardingEventType type);
  static void ReportWrongType(OnboardingEventType type);
};

template <class T>
T* CareerOnboarding::GetOnboardingEventAs(OnboardingEventType type) {
  OnboardingEvent* event = Find(type);
  if (!event) return nullptr;
  T* typed = dynamic_cast<T*>(event);
  if (!typed) ReportWrongType(type);
  return typed;
}

// The lessons' tracks among the shipped first career zone's: a level there races under its
// lesson's name, which the lessons test, whatever its own display name. Elsewhere (developer
// races, events, the daily dash) a level keeps its own name.
struct LessonTrack {
  const char* levelId;
  const char* name;
};
inline constexpr LessonTrack kLessonTracks[] = {
    {"forest_first_tracks", "Baby Steps"}, {"forest_loop", "Preload Pits"}, {"forest_ramp_park", "Nitro Park"}};
inline constexpr int32_t kLessonZone = 1;

// The race mode's questions the lessons ask (none: not a career race).
namespace RaceFacts {
bool IsCareer(const GameMode* mode);
int32_t Zone(const GameMode* mode);
int32_t TrackNumber(const GameMode* mode);
// The lesson's name of a lesson track in the lessons' zone, else the level's display name.
std::string LevelName(const GameMode* mode);
bool StartsWith(const std::string& text, const char* prefix);
}  // namespace RaceFacts

}  // namespace Onboarding
