// A career race's battle pass experience: while a season runs, the top three places put their
// race type's experience into the track's reward, replacing any there; other places, and races
// without a running season, leave the reward as it was.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/Application.h"
#include "core/Engine.h"
#include "core/GameObject.h"
#include "foundation/promise/PromiseFactory.h"
#include "foundation/time/TimeUtil.h"
#include "progression/battlepass/BattlePassCSVLoader.h"
#include "progression/battlepass/BattlePassRewardManager.h"
#include "race/modes/CareerMode.h"
#include "shared/FreshRemoteSettings.h"
#include "shared/FreshUserData.h"
#include "shared/TempDir.h"
#include "shared/FreshProgression.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"

namespace {

using ZarnothUtils::DateTime;
using ZarnothUtils::DateTimeKind;
using ZarnothUtils::TimeUtil;

// Checks the battle pass experience a career placement adds to a reward, first without season data
// and then with it. SetUp points storage at a temporary folder, resets user data and progression,
// and sets a season name, its dates and a server time inside them. The dates therefore hold
// throughout, and LoadSeason supplies the missing reward table halfway through the test.
class CareerBattlePassTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = engine::Application::PersistentDataPath();
    engine::Application::SetPersistentDataPath(dir_.string());
    glimra::testkit::FreshUserData();
    // Sections are marked loaded by hand, since no load from storage is run here.
    for (auto* section : PlayerData().allUserData()) section->isLoaded = true;
    PlayerData().didLoadAll = true;
    glimra::testkit::FreshProgression();
    ASSERT_TRUE(glimra::testkit::FetchRemoteValues(
        R"({"battle_pass_name":"bp1","battle_pass_season_start_date":"2024-01-01 00:00",
            "battle_pass_season_end_date":"2099-01-01 00:00"})"));
    TimeUtil::UpdateServerTime(DateTime(2024, 5, 1, 12, 0, 0, 0, DateTimeKind::Utc));
  }
  void TearDown() override {
    glimra::testkit::FreshProgression();
    TimeUtil::ResetState();
    glimra::testkit::FreshRemoteSettings();
    glimra::testkit::FreshUserData();
    engine::Engine::Reset();
    // The path goes back last, so the resets before it still work against the temporary folder.
    engine::Application::SetPersistentDataPath(saved_);
  }
  static void LoadSeason() {
    // The "bp1" key has to match the season name set in SetUp, as the amounts are filed under it.
    auto parsed = BattlePassRewardManager::Parse(R"({"battlePassRewards": {"bp1": {
        "experienceAmounts": {"CareerRace": 30, "CareerRace2": 20, "CareerRace3": 10},
        "seasonPassRewards": [{"freeReward": "soft_currency", "freeAmount": 5, "tier": 0, "xpCost": 0,
                               "hardCurrencyCost": 0}]}}})");
    // A failed assert leaves just this helper, not the calling test, which would go on without a
    // season.
    ASSERT_TRUE(parsed.ok()) << parsed.error();
    BattlePassCSVLoader::battlePassRewardManager() = std::make_shared<BattlePassRewardManager>(std::move(*parsed));
    auto host = engine::GameObject::Create("season-host");
    (void)BattlePassCSVLoader::Load(*host->AddComponent<Tessolt::PromiseFactory::EmptyScript>());
    ASSERT_TRUE(BattlePassCSVLoader::IsLoaded());
  }

  testkit::TempDir dir_{"career-battlepass"};
  std::string saved_;
};

TEST_F(CareerBattlePassTest, TopThreePlacesGiveTheirExperience) {
  // The item id ends in the season's name, so it must change together with "bp1".
  const std::string item = "battle_pass_experience_bp1";
  struct Case {
    int placement;
    int32_t before, after;
  };
  const Case noSeason[] = {{0, 0, 0}, {1, 7, 7}};
  for (const Case& c : noSeason) {
    Reward reward(100, 0, 0, 0, 0, 0);
    // A zero means the item is never added, which covers a reward without the entry rather than
    // one holding zero.
    if (c.before) reward.AddItem(item, c.before);
    CareerMode::AddBattlePassExperience(reward, c.placement);
    EXPECT_EQ(reward.ItemCount(item), c.after) << "no season, place " << c.placement;
  }
  LoadSeason();
  // Places count from 0, so 0, 1 and 2 earn 30, 20 and 10. {2, 99, 10} shows replacement: neither
  // the sum 109 nor the larger 99 survives. Place 3 keeps its 4, and -1 earns nothing, so the
  // range is bounded below too.
  const Case running[] = {{0, 0, 30}, {1, 0, 20}, {2, 0, 10}, {2, 99, 10}, {3, 0, 0}, {3, 4, 4}, {-1, 0, 0}};
  for (const Case& c : running) {
    Reward reward(100, 0, 0, 0, 0, 0);
    // An unrelated item and the 100 soft currency ride along to show that replacing the experience
    // touches neither.
    reward.AddItem("helmet_x", 1);
    if (c.before) reward.AddItem(item, c.before);
    CareerMode::AddBattlePassExperience(reward, c.placement);
    EXPECT_EQ(reward.ItemCount(item), c.after) << "place " << c.placement << " holding " << c.before;
    EXPECT_EQ(reward.soft, 100);
    EXPECT_EQ(reward.ItemCount("helmet_x"), 1);
  }
}

}  // namespace
