#pragma once
// A daily goal: one of the small tasks of the day's set, kept in the Missions save section. The
// stored record is userdata's DailyGoal; each kind registers under its class name with
// JsonTypes<UserData::DailyGoal> (RegisterDailyGoalKinds) and writes the five base fields (id,
// receivedTime, hasClaimedReward, hasDoubledReward, hasBeenRerolled) and its saved counters.
// Progress and completion come back from those counters; the callback, reward key and
// last-displayed values are rebuilt by MissionManager::InitDailyGoal at every refresh.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "foundation/json/JsonFwd.h"
#include "foundation/time/DateTime.h"
#include "progression/missions/Mission.h"
#include "userdata/sections/Missions.h"
#include "userdata/sections/PlayerProgression.h"

// A row of the daily goal table.
struct DailyGoalBlueprint {
  enum class DifficultyType : int32_t { regular = 0, difficult = 1, completeAll = 2 };

  int32_t zone = 0;
  std::string triggerType;
  DifficultyType difficultyType = DifficultyType::regular;
  int32_t triggerAmount = 0;
  std::string descriptionLocalizationKey;
  std::string deeplink;
  // "goal_{zone}_{trigger without blanks}_{amount}_{difficulty}".
  std::string missionId;

  std::string difficultyString() const;
  // The goal of this row's kind; throws std::invalid_argument "Unknown Daily Goal type "..."" for
  // a trigger text no kind answers (the table loader refuses such rows first).
  std::shared_ptr<class DailyGoal> Create() const;
  static bool IsKnownTrigger(const std::string& triggerType);
  static std::string DifficultyName(DifficultyType type);
};

class DailyGoal : public Mission, public ZarnNet::Glimra::UserData::DailyGoal, public IToastableMission {
 public:
  using Difficulty = DailyGoalBlueprint::DifficultyType;
  using ProgressionResult = ZarnNet::Glimra::UserData::PlayerProgression::ProgressionResult;

  DailyGoal() = default;

  // ---- saved
  std::string id = "DailyGoal_ID_Undefined";
  ZarnothUtils::DateTime receivedTime;
  bool hasClaimedReward = false;
  bool hasDoubledReward = false;
  bool hasBeenRerolled = false;

  // ---- rebuilt by InitDailyGoal
  std::function<void(DailyGoal&)> onMissionCompleted;
  std::string nameKey;
  std::string descriptionKey;
  std::string rewardId;
  std::pair<int32_t, Difficulty> rewardValues{0, Difficulty::regular};
  float lastDisplayedCurrent = 0;
  float lastDisplayedStored = 0;

  // The "$type" name of the kind.
  virtual std::string kindName() const = 0;
  virtual bool isDisabled() const { return false; }
  bool isCompleted() const override { return isCompleted_; }
  virtual void SetIsCompleted(bool value) { isCompleted_ = value; }
  float storedProgress() const override { return storedProgress_; }
  virtual void SetStoredProgress(float value) { storedProgress_ = value; }
  float currentProgress() const override { return currentProgress_; }
  virtual void SetCurrentProgress(float value) { currentProgress_ = value; }
  virtual int32_t triggerAmount() const = 0;
  // The daily goals menu's button; none when the kind has no button.
  virtual std::function<void()> onClickActionButton() { return {}; }
  virtual std::string actionButtonText() const { return "Menus/DailyGoals/Race"; }
  std::string GetProgressText(float progress) const override = 0;
  virtual std::string GetMenuProgressText(float progress) const { return GetProgressText(progress); }
  virtual void OnSetCompleted() {}
  virtual void SetCompleted();
  virtual void OnReset() {}
  virtual void Reset();
  void SetLocalizationParams(std::map<std::string, std::string>& params) const override;
  // The loading fix-up, after the saved fields were read.
  virtual void OnDeserialized() {}
  // The kind's saved counters.
  virtual void WriteFields(ZarnothUtils::Json& j) const = 0;
  virtual void ReadFields(const ZarnothUtils::Json& j) = 0;

  // ---- IToastableMission
  float lastDisplayedCurrentProgress() const override { return lastDisplayedCurrent; }
  void lastDisplayedCurrentProgress(float value) override { lastDisplayedCurrent = value; }
  float lastDisplayedStoredProgress() const override { return lastDisplayedStored; }
  void lastDisplayedStoredProgress(float value) override { lastDisplayedStored = value; }
  std::string descriptionLocalizationKey() const override { return descriptionKey; }
  std::string nameLocalizationKey() const override { return nameKey; }
  // The daily goal reward of the zone and difficulty.
  Reward reward() const override;
  bool isDailyGoal() const override { return true; }

  std::string progressText() const { return GetProgressText(storedProgress()); }
  std::string menuProgressText() const { return GetMenuProgressText(storedProgress()); }
  // Pays the reward once into the wallet (saved, synchronised); nothing after the first claim.
  std::optional<ProgressionResult> ClaimReward();
  // The advert's second payment, once.
  std::optional<ProgressionResult> ClaimDoubleReward();
  bool CanReroll() const;
  static void GoToCareerMenu();
  static void GoToDailyDash();

 protected:
  // Invokes the completion callback, when one is set.
  void RaiseCompletion();

 private:
  bool isCompleted_ = false;
  float storedProgress_ = 0;
  float currentProgress_ = 0;
};

// A goal no table row makes: amountToReach and currentAmount, both saved.
class EmptyGoal : public DailyGoal {
 public:
  int32_t amountToReach = 0;
  int32_t currentAmount = 0;
  std::string kindName() const override { return "EmptyGoal"; }
  int32_t triggerAmount() const override { return currentAmount; }
  float currentProgress() const override;
  float storedProgress() const override { return currentProgress(); }
  bool isCompleted() const override { return currentAmount >= amountToReach; }
  std::string GetProgressText(float progress) const override;
  void SetCompleted() override;
  void WriteFields(ZarnothUtils::Json& j) const override;
  void ReadFields(const ZarnothUtils::Json& j) override;
};

// Registers every kind with the Missions section's reader (idempotent).
void RegisterDailyGoalKinds();

// Any goal, through its kind's fields (what JsonTypes writes and reads); reading runs the
// loading fix-up.
void WriteDailyGoal(ZarnothUtils::Json& j, const DailyGoal& goal);
void ReadDailyGoal(const ZarnothUtils::Json& j, DailyGoal& goal);
template <class T>
requires std::derived_from<T, DailyGoal>
void to_json(ZarnothUtils::Json& j, const T& goal) { WriteDailyGoal(j, goal); }
template <class T>
requires std::derived_from<T, DailyGoal>
void from_json(const ZarnothUtils::Json& j, T& goal) { ReadDailyGoal(j, goal); }
