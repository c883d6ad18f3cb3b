// The build's feature flags: teams on the remote start date whatever the stored preference, the
// switches' preferences, the cheat mark from every developer cheat, the locked-feature alert and
// the beta testers' deletion marker.
#include "ProgressFixture.h"

#include "core/Preferences.h"
#include "userdata/BetaLogic.h"
#include "userdata/MyUserData.h"

namespace {

// Drives BetaLogic's static switches against freshly loaded player data and checks where each one
// leaves its effect: in the stored preferences, in the player's record or in an alert. A test
// replaces callbacks in UserDataServices or a remote setting, calls BetaLogic and reads the result
// back. SetUp stops a test whose data did not load, because the cheat and deletion checks read
// PlayerData().
class BetaLogicTest : public udtest::ProgressTest {
 protected:
  void SetUp() override {
    ProgressTest::SetUp();
    ASSERT_TRUE(LoadAll());
  }
};

TEST_F(BetaLogicTest, TeamsFollowTheRemoteStartDateNotThePreference) {
  EXPECT_TRUE(BetaLogic::areTeamsEnabled()) << "the compiled start date has passed";
  Remote(R"({"teams_start_date":"2099-01-01 00:00"})");
  BetaLogic::SetAreTeamsEnabled(true);
  // The fallback of -1 is neither 0 nor 1, so a key that was never written cannot pass for a
  // stored switch.
  EXPECT_EQ(engine::Preferences::GetInt(BetaLogic::areTeamsEnabledKey, -1), 1);
  EXPECT_FALSE(BetaLogic::areTeamsEnabled());
  engine::Preferences::Reload();
  EXPECT_EQ(engine::Preferences::GetInt(BetaLogic::areTeamsEnabledKey, -1), 1) << "saved";
}

TEST_F(BetaLogicTest, SwitchSettersStoreTheirPreferenceAndTheFlagsStayOff) {
  BetaLogic::SetAreUsingDebugTeamGoals(true);
  BetaLogic::SetAreShowingNextWeekTeamGoalsTab(true);
  BetaLogic::SetAreUsingOverrideForBikeOfferCardPlacementInCareerList(false);
  engine::Preferences::Reload();
  EXPECT_EQ(engine::Preferences::GetInt("useDebugTeamGoals", -1), 1);
  EXPECT_EQ(engine::Preferences::GetInt("showNextWeeksTeamGoalsTab", -1), 1);
  EXPECT_EQ(engine::Preferences::GetInt("useOverrideForOfferCardInCareerList", -1), 0);
  // Both preferences hold 1 at this point, so a false here shows that the stored value does not
  // drive the flag.
  EXPECT_FALSE(BetaLogic::areUsingDebugTeamGoals());
  EXPECT_FALSE(BetaLogic::areShowingNextWeekTeamGoalsTab());
}

TEST_F(BetaLogicTest, EveryDeveloperCheatMarksThePlayerAsCheating) {
  EXPECT_FALSE(BetaLogic::isCheating());
  EXPECT_FALSE(BetaLogic::canOverridePhysicsInCurrentGameMode());
  struct Case {
    const char* name;
    // A plain function pointer: a row's lambda converts to it only while it captures nothing, so
    // its values must be literals.
    void (*fill)(UserDataServices&);
    bool cheating;
  };
  const Case cases[] = {
      {"win time", [](UserDataServices& s) { s.developerWinRaceTime = [] { return 12.5f; }; }, true},
      {"negative win time", [](UserDataServices& s) { s.developerWinRaceTime = [] { return -1.0f; }; }, true},
      {"early finish", [](UserDataServices& s) { s.developerEarlyFinishLinePosition = [] { return 40.0f; }; }, true},
      {"extra power", [](UserDataServices& s) { s.developerExtraSledPower = [] { return 0.5f; }; }, true},
      {"challenge length", [](UserDataServices& s) { s.isDebuggingChallengeSeconds = [] { return true; }; }, true},
      {"all unset",
       [](UserDataServices& s) {
         s.developerWinRaceTime = [] { return 0.0f; };
         s.developerEarlyFinishLinePosition = [] { return 0.0f; };
         s.developerExtraSledPower = [] { return 0.0f; };
         s.isDebuggingChallengeSeconds = [] { return false; };
       },
       false},
  };
  // Put back after each row; otherwise a later row could pass on the strength of an earlier row's
  // cheat.
  const UserDataServices saved = UserDataServices::Get();
  for (const Case& c : cases) {
    UserDataServices::Edit(c.fill);
    EXPECT_EQ(BetaLogic::isCheating(), c.cheating) << c.name;
    UserDataServices::Install(saved);
  }
  BetaLogic::SetIsCheating(false);
  // Five rows above reported cheating, yet the record is unmarked: asking does not write the mark.
  EXPECT_FALSE(PlayerData().stats.data.isCheating);
  BetaLogic::SetIsCheating(true);
  EXPECT_TRUE(PlayerData().stats.data.isCheating);
  EXPECT_TRUE(BetaLogic::isCheating());
  BetaLogic::SetIsCheating(false);
  // The callbacks are back to their saved state, so this true comes from the stored mark, which a
  // false does not clear.
  EXPECT_TRUE(BetaLogic::isCheating()) << "the mark stays";
}

TEST_F(BetaLogicTest, RestrictBetaShowsTheLockedAlertAndDeletionOnlyMarks) {
  std::string header, body;
  UserDataServices::Edit(
      [&](auto& s) { s.showAlert = [&](const std::string& h, const std::string& b) { header = h, body = b; }; });
  EXPECT_TRUE(BetaLogic::RestrictBeta());
  EXPECT_EQ(header, "Popup/AlertPopup/Locked");
  EXPECT_EQ(body, "Popup/AlertPopup/FeatureLocked");
  BetaLogic::DeleteBetaTesterDataIfNecessary();
  EXPECT_EQ(PlayerData().playerProgression.data.betaDeleteAllProgress, 2);
}

}  // namespace
