// The league qualification menu: which track card is complete, open or closed from the time
// left and the stored best times, when the overall time may be submitted, the flag giving up a
// track's time, and a known class forwarding to the league menu.
#include <gtest/gtest.h>

#include "menus/events/league/LeagueQualifyEventMenu.h"
#include "menus/mainmenu/MenuFixture.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"

namespace mainmenutest {
namespace {

class LeagueQualifyMenuTest : public MainMenuTest {
 protected:
  void SetUp() override {
    MainMenuTest::SetUp();
    LeagueQualifyEventMenu::RegisterTemplate();
    LeagueMenu::RegisterTemplate();
    event_.id = 77;
    event_.groupId = "g";
    event_.tracks = {"a", "b", "c"};
    Loaded();
  }
  static std::string States(const LeagueQualifyEventMenu& menu) {
    std::string out;
    for (const auto* card : menu.cards)
      out += std::string(out.empty() ? "" : ",") + LeagueQualifierTrackCard::StateName(card->state);
    return out;
  }
  // Saved as a loaded game saves them.
  static void Loaded() {
    PlayerData().events.isLoaded = true;
    PlayerData().league.isLoaded = true;
    PlayerData().didLoadAll = true;
  }
  void UseUp(int track) {
    auto& stats = PlayerData().events.data.GetEventStats(event_.id, *event_.groupId);
    stats.SetUsedSeconds(track, stats.GetFreeSeconds(track));
  }
  RaceEvent event_;
};

TEST_F(LeagueQualifyMenuTest, CardsFollowTheTimeLeftAndTheStoredTimes) {
  struct Case {
    const char* name;
    std::vector<int> usedUp;
    std::vector<std::pair<std::string, float>> times;
    const char* states;
    bool submit;
  };
  const Case cases[] = {
      {"nothing raced", {}, {}, "open,closed,closed", false},
      {"a done", {0}, {{"a", 60.5f}}, "complete,open,closed", false},
      {"a's time up without a time", {0}, {}, "open,closed,closed", false},
      {"a time but time left", {}, {{"a", 60.5f}}, "open,closed,closed", false},
      {"all done", {0, 1, 2}, {{"a", 60.5f}, {"b", 62.25f}, {"c", 58.0f}}, "complete,complete,complete", true},
  };
  for (const Case& c : cases) {
    glimra::testkit::FreshUserData();
    Loaded();
    Menu<MainMenu>::OpenImmediate();
    auto* menu = Menu<LeagueQualifyEventMenu>::Create();
    ASSERT_TRUE(menu);
    EXPECT_EQ(States(*menu), "loading,loading,loading") << c.name;
    menu->TakeEvent(event_, {});
    for (const auto& [id, t] : c.times) PlayerData().league.data.AddQualifierTime(id, t);
    for (int track : c.usedUp) UseUp(track);
    menu->UpdateMenu();
    EXPECT_EQ(States(*menu), c.states) << c.name;
    EXPECT_EQ(menu->submitEnabled(), c.submit) << c.name;
    EXPECT_FLOAT_EQ(PlayerData().events.data.GetEventStats(77, "g").GetFreeSeconds(1), 1200) << c.name;
    if (c.submit) {
      EXPECT_FLOAT_EQ(PlayerData().league.data.GetOverallQualifierTime(event_.tracks), 180.75f);
    }
    engine::DestroyImmediate(&menu->gameObject());
  }
}

TEST_F(LeagueQualifyMenuTest, TheFlagGivesUpTheTrackAndCompletesItOnlyWithATime) {
  for (const bool hasTime : {true, false}) {
    glimra::testkit::FreshUserData();
    Loaded();
    Menu<MainMenu>::OpenImmediate();
    auto* menu = Menu<LeagueQualifyEventMenu>::Create();
    menu->TakeEvent(event_, {});
    PlayerData().league.data.AddQualifierTime("a", 61);
    UseUp(0);
    if (hasTime) PlayerData().league.data.AddQualifierTime("b", 62);
    menu->UpdateMenu();
    menu->cards[1]->OnClickFlag();
    EXPECT_FLOAT_EQ(menu->cards[1]->SecondsLeft(), 0) << hasTime;
    EXPECT_EQ(States(*menu), hasTime ? "complete,complete,open" : "complete,open,closed") << hasTime;
    engine::DestroyImmediate(&menu->gameObject());
  }
}

TEST_F(LeagueQualifyMenuTest, AKnownClassGoesStraightToTheLeagueMenu) {
  PlayerData().league.data.SetLeagueClass(2);
  Menu<MainMenu>::OpenImmediate();
  Menu<LeagueQualifyEventMenu>::Open();
  Frames(60);
  Settle();
  ASSERT_EQ(Stack().back(), "LeagueMenu");
  auto* league = dynamic_cast<LeagueMenu*>(Menu<>::current());
  ASSERT_TRUE(league && league->rankText);
  EXPECT_EQ(league->rankText->text(), "2");
}

}  // namespace
}  // namespace mainmenutest
