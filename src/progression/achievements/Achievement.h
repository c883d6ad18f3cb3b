#pragma once
// An achievement: a lasting goal of the player's whole career. Every kind is a Mission the mission
// manager hands events to while it is unlocked and not completed; lasting counters live in the
// Achievements save section, per-race state in the object. AchievementManager builds one per row
// of the achievement table and is every object's completion callback.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "progression/missions/Mission.h"
#include "userdata/Reward.h"

class BikePart;
class Level;
namespace ZarnNet::Glimra::UserData {
struct Achievements;
}

namespace achievements {

enum class AchievementType : int32_t { Sweep = 0, Actions = 1, Collection = 2, Championships = 3 };

enum class TriggerType : int32_t {
  Error = 0,
  CompleteAllGoals = 1,
  CareerWins1stTime = 2,
  CareerRepWins = 3,
  CareerWinAny = 4,
  WinRacesInADay = 5,
  VersusWins = 6,
  BoxesOpened = 7,
  BackflipsDone = 8,
  FrontflipsDone = 9,
  JamsPlayed = 10,
  Airtime = 11,
  Wheelie = 12,
  Stoppies = 13,
  CompleteChallenge = 14,
  CollectItem = 15,
  ReachRank = 16,
  WinByLessThan = 17,
  WinByPassingMeters = 18,
  WinByWeek = 19,
  WinByMonth = 20,
  BackflipsPerSingleJump = 21,
  FrontflipsPerSingleJump = 22,
  BackflipsInSingleRace = 23,
  FrontflipsInSingleRace = 24,
  AirTimeInSingleJump = 25,
  TotalCrashes = 26,
  CrashFinishLine = 27,
  FinishChampionship = 28,
  ChampionshipTop50 = 29,
  ChampionshipTop25 = 30,
  ChampionshipTop10 = 31,
  ChampionshipTop3 = 32,
  ChampionshipTop1 = 33,
  CrashAndWin = 34,
  SingleWheelie = 35,
  SingleStoppie = 36,
  WhipsDone = 37,
  WhipPassingOpponent = 38,
  CompleteSkills = 39,
  CompleteRaceOnChristmas = 40,
  UpsideDownTime = 41,
  CompleteRaces = 42,
  WinAnyRaces = 43,
};

class Achievement : public Mission, public IToastableMission {
 public:
  using Section = ZarnNet::Glimra::UserData::Achievements;

  bool isLocked = true;
  bool forceShowProgressBar = false;
  bool forceHideProgressBar = false;
  std::function<void(Achievement&)> onAchievementCompleted;
  std::string nameKey;         // "Achievements/" + the table's name term
  std::string descriptionKey;  // "Achievements/" + the table's description term
  std::string descriptionFallBack;
  std::string rewardId;
  std::string achievementName = "Achievement_Undefined";
  TriggerType triggerType = TriggerType::Error;
  AchievementType achievementType = AchievementType::Actions;
  int32_t familyOrder = -1;  // 1-based place in the family; -1: none
  bool hasClaimedReward = false;
  // The delivery pass that unlocked it (0: none).
  uint64_t unlockedInPass = 0;

  // ---- IToastableMission
  float currentProgress() const override { return currentProgress_; }
  float lastDisplayedCurrentProgress() const override { return lastCurrent_; }
  void lastDisplayedCurrentProgress(float value) override { lastCurrent_ = value; }
  float lastDisplayedStoredProgress() const override { return lastStored_; }
  void lastDisplayedStoredProgress(float value) override { lastStored_ = value; }
  float storedProgress() const override { return 1; }
  bool isCompleted() const override { return isCompleted_; }
  std::string descriptionLocalizationKey() const override { return descriptionKey; }
  std::string nameLocalizationKey() const override { return nameKey; }
  Reward reward() const override;
  // Parameter "0": the target as an integer (kinds with their own form override).
  void SetLocalizationParams(std::map<std::string, std::string>& params) const override;

  void currentProgress(float value) { currentProgress_ = value; }
  std::string progressText() const { return GetProgressText(currentProgress_); }
  virtual int32_t triggerAmount() const = 0;
  // Unlocked during a delivery, it hears that delivery's event too (a championship's steps
  // complete in one pass); the counting kinds do not, or the shared counter would count twice.
  virtual bool hearsEventOfItsUnlock() const { return false; }
  // The zone, skill, collection or championship the icon is looked up by; empty for none.
  virtual std::string zone() const { return {}; }

  // Marks completed (no callback): analytics "completed" once.
  void SetCompleted();
  // SetCompleted, then the completion callback (the kinds' completion step).
  void Complete();
  void Reset();
  void BeforeTrickDetection(const MissionPlayer& player, const Level& level) { OnBeforeTrickDetection(player, level); }
  // The kinds re-read their lasting counters (a family member unlocked, the player's data replaced).
  virtual void ReInit() {}
  virtual void OnBikePartUnlocked(const BikePart& /*part*/) {}
  virtual void OnDrylChallengeCompleted() {}
  virtual void OnCareerRaceEnded() {}
  // Pays the reward once, then records the claim (always).
  void ClaimReward();
  void ClaimDoubleReward();

 protected:
  virtual void OnBeforeTrickDetection(const MissionPlayer& /*player*/, const Level& /*level*/) {}
  virtual void OnReset() {}
  // The count text: "{round-half-even(target*progress)}/{target}".
  static std::string CountText(int32_t target, float progress);
  // The duration text: "{floor(duration*progress)}/{floor(duration)}".
  static std::string DurationText(float duration, float progress);
  static Section& section();

  float currentProgress_ = 0;
  bool isCompleted_ = false;

 private:
  void Pay(bool twice);
  float lastCurrent_ = 0;
  float lastStored_ = 0;
};

}  // namespace achievements
