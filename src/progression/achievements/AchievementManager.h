#pragma once
// The registry of every achievement. Start-up reads "Achievement Information.csv" into row
// records (LoadAchievements), then, once the player's data, wallet and career are loaded, builds
// one object per row (LoadAchievementProgress), arranges families and restores completions and
// claims from the Achievements save section, which is the lasting truth. During play it is every
// achievement's completion callback: it records the completion, unlocks the family's next member,
// asks for the mission toast, lights the top bar's mark and saves.
//
// A row that cannot be built (a bad kind cell, a repeated name, an unknown skill, an unknown
// kind-and-trigger pair) is skipped with a logged line naming its line number; the others build.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/Object.h"
#include "foundation/promise/Promise.h"
#include "progression/achievements/Achievement.h"

namespace achievements {

struct AchievementData {
  int32_t line = 0;  // 1-based line of the table
  int32_t familyOrder = 0;
  std::string name;
  AchievementType achievementType = AchievementType::Actions;
  std::string triggerType;
  std::vector<float> triggerAmount;
  std::vector<std::string> items;
  std::string zone, rewardId, nameLocalizationKey, nameFallback, descriptionLocalizationKey, descFallback, deeplink;
};

// A skill-school skill as the skills kind reads it.
struct SkillInfo {
  std::string skillID;
  std::vector<std::string> trackInfoIds;
  // The tracks the skill school's save records as done.
  std::vector<std::string> completedTrackIds;
};

class AchievementManager {
 public:
  using Listener = engine::Handle<engine::Component>;
  static constexpr const char* achievementImportFileName = "Achievement Information.csv";

  // Reads the shipped table; rejects only when the file cannot be read.
  static Tessolt::Promise<> LoadAchievements(const Listener& listener);
  // The same over a text already read (tools, tests). Problems found (rows skipped) are returned
  // as "line N: TEXT" and logged.
  static std::vector<std::string> LoadAchievementTable(const std::string& csv);
  // Builds the objects over the skill list, then CheckCompleted and CheckClaimed. Problems found
  // (rows that build nothing) as "line N: TEXT".
  static std::vector<std::string> LoadAchievementProgress(const std::vector<SkillInfo>& skills = {});
  static void OnAchievementCompleted(Achievement& achievement);
  static void SetAchievementClaimed(const std::string& name);
  static bool HasUnclaimedAchievements();
  // Re-reads counters and recorded names into the objects (a sign-in replaced the data, the tab
  // opened).
  static void UpdateAchievementProgress();
  static std::vector<Achievement*> GetSortedAchievements();
  static Achievement* GetAchievement(const std::string& name);
  // Every built achievement in table order (empty before they are built).
  static const std::vector<std::shared_ptr<Achievement>>& GetAchievements();
  static bool built();
  static void UnlockCommonBikeAchievement(int32_t bikeTier);
  static TriggerType TriggerTypeStringToEnum(const std::string& text);
  static const std::vector<AchievementData>& blueprints();
  // A new delivery pass of the mission manager; members unlocked during it are marked with it.
  static uint64_t BeginPass();

  // The rows and the built objects, held by the meta game's tables (ProgressionObjects.h).
  struct Tables {
    std::vector<AchievementData> blueprints;
    std::vector<std::shared_ptr<Achievement>> achievements;
    bool built = false;
    std::map<std::string, Achievement*> byName;
    std::map<TriggerType, std::vector<Achievement*>> byFamily;
    std::map<int32_t, std::vector<Achievement*>> collections;
    uint64_t pass = 0;
  };
};

}  // namespace achievements
