// The league qualification menu: which track card is complete, open or closed from the time
// left and the stored best times, when the overall time may be submitted, the flag giving up a
// track's time, a known class forwarding to the league menu, the tutorial's pages and the end of
// race screen's texts and refused restart.
#include <gtest/gtest.h>

#include "core/Engine.h"
#include "menus/events/LeagueQualifyEventEndRaceMenu.h"
#include "menus/events/league/LeagueQualifyEventMenu.h"
#include "menus/mainmenu/MenuFixture.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"

namespace mainmenutest {
namespace {

// Drives the league qualification screens through the player's stored best times and used seconds,
// then reads the cards' states back as one string. A track is complete once its free time is gone
// and a best time is stored; the first track that is not complete is open and the ones after it
// are closed. The event's tracks a, b and c have the indexes 0, 1 and 2 that UseUp takes, while
// the best times are kept by track name.
class LeagueQualifyMenuTest : public MainMenuTest {
 protected:
  void SetUp() override {
    MainMenuTest::SetUp();
    LeagueQualifyEventMenu::RegisterTemplate();
    LeagueMenu::RegisterTemplate();
    LeagueTutorialPopup::RegisterTemplate();
    LeagueQualifyEventEndRaceMenu::RegisterTemplate();
    event_.id = 77;
    event_.groupId = "g";
    event_.tracks = {"a", "b", "c"};
    Loaded();
  }
  // The states in card order, joined with commas, so one comparison checks all the cards and a
  // failure prints readable names.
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
  // Sets the used seconds to whatever the track's allowance is, leaving zero without the test
  // having to know the figure. The menu shows it only after its next UpdateMenu.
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
  // The third and fourth cases each meet one half of the condition, time used up or a time stored,
  // and in both the track stays open and the next one closed. Submitting needs all three complete.
  const Case cases[] = {
      {"nothing raced", {}, {}, "open,closed,closed", false},
      {"a done", {0}, {{"a", 60.5f}}, "complete,open,closed", false},
      {"a's time up without a time", {0}, {}, "open,closed,closed", false},
      {"a time but time left", {}, {{"a", 60.5f}}, "open,closed,closed", false},
      {"all done", {0, 1, 2}, {{"a", 60.5f}, {"b", 62.25f}, {"c", 58.0f}}, "complete,complete,complete", true},
  };
  for (const Case& c : cases) {
    glimra::testkit::FreshUserData();
    // Marked as loaded again, since the user data has just been replaced after SetUp marked it.
    Loaded();
    Menu<MainMenu>::OpenImmediate();
    // Created without being opened, so the cards can be seen loading before the test hands the
    // event over itself.
    auto* menu = Menu<LeagueQualifyEventMenu>::Create();
    ASSERT_TRUE(menu);
    EXPECT_EQ(States(*menu), "loading,loading,loading") << c.name;
    menu->TakeEvent(event_, {});
    for (const auto& [id, t] : c.times) PlayerData().league.data.AddQualifierTime(id, t);
    for (int track : c.usedUp) UseUp(track);
    menu->UpdateMenu();
    EXPECT_EQ(States(*menu), c.states) << c.name;
    EXPECT_EQ(menu->submitEnabled(), c.submit) << c.name;
    // Using up a track raises its used seconds and leaves the allowance alone: track 1 still has
    // 1200 in the last case, where it is used up.
    EXPECT_FLOAT_EQ(PlayerData().events.data.GetEventStats(77, "g").GetFreeSeconds(1), 1200) << c.name;
    if (c.submit) {
      // The overall time is the sum over the event's tracks: 60.5 + 62.25 + 58 = 180.75.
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
    // With a complete, b becomes the open card, the one whose flag is pressed.
    UseUp(0);
    if (hasTime) PlayerData().league.data.AddQualifierTime("b", 62);
    menu->UpdateMenu();
    // No UpdateMenu follows, so the click itself must refresh the cards. Without a time b stays
    // open with nothing left, and c stays closed behind it.
    menu->cards[1]->OnClickFlag();
    EXPECT_FLOAT_EQ(menu->cards[1]->SecondsLeft(), 0) << hasTime;
    EXPECT_EQ(States(*menu), hasTime ? "complete,complete,open" : "complete,open,closed") << hasTime;
    engine::DestroyImmediate(&menu->gameObject());
  }
}

TEST_F(LeagueQualifyMenuTest, AKnownClassGoesStraightToTheLeagueMenu) {
  // Set before the menu opens, because the class decides on entering whether the player is sent
  // on.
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

TEST_F(LeagueQualifyMenuTest, TheTutorialShowsOnePageWithTheTogglesUpToItAndRunsItsCallbacksOnLeaving) {
  Menu<MainMenu>::OpenImmediate();
  Menu<LeagueQualifyEventMenu>::Open();
  Settle();
  dynamic_cast<LeagueQualifyEventMenu*>(Menu<>::current())->OnClickShowTutorialPopup();
  ASSERT_TRUE(engine::Engine::StepUntil([] { return Popup<>::current() != nullptr; }, 120));
  auto* popup = dynamic_cast<LeagueTutorialPopup*>(Popup<>::current());
  ASSERT_TRUE(popup);
  ASSERT_EQ(popup->pages.size(), 4u);
  int closed = 0;
  // The callback is given to the popup that is already showing; it counts its runs so that a
  // second one would be noticed.
  popup->Initialize([&closed] { ++closed; });
  struct Case {
    int page;
    const char* pagesShown;
    const char* togglesOn;
    const char* label;
  };
  // One page shows at a time while the toggles fill up to it: page 1 gives 0100, 1100 and the
  // label 2/4, which counts from one. Page 3 comes last because the next button closes the popup
  // only from there.
  const Case cases[] = {{0, "1000", "1000", "1/4"}, {1, "0100", "1100", "2/4"}, {3, "0001", "1111", "4/4"}};
  for (const Case& c : cases) {
    popup->EnterPage(c.page);
    std::string pages, toggles;
    for (const auto& p : popup->pages) pages += p->activeSelf() ? "1" : "0";
    for (const auto& t : popup->toggles) toggles += t->isOn() ? "1" : "0";
    EXPECT_EQ(pages, c.pagesShown) << c.page;
    EXPECT_EQ(toggles, c.togglesOn) << c.page;
    EXPECT_EQ(popup->pageLabel->text(), c.label) << c.page;
  }
  popup->OnClickBackButton();
  Frames(3);
  EXPECT_TRUE(Popup<>::IsOpen<LeagueTutorialPopup>()) << "the back key does nothing";
  popup->OnClickNext();  // on the last page: closes
  EXPECT_TRUE(engine::Engine::StepUntil([&closed] { return closed > 0; }, 300)) << "the callback, once it has left";
  // A few more frames, so a callback that ran twice would be counted.
  Frames(5);
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(Popup<>::IsOpen<LeagueTutorialPopup>());
}

TEST_F(LeagueQualifyMenuTest, TheEndOfRaceScreensTimesAndTheRefusedRestart) {
  struct Case {
    std::optional<float> best;
    const char* text;
  };
  // Rounding to milliseconds comes before the split into minutes: 59.9996 becomes 60.000 and so
  // 1:00.000, where splitting first would give 0:60.000.
  const Case cases[] = {
      {std::nullopt, "N/A"}, {62.25f, "1:02.250"}, {59.9996f, "1:00.000"}, {0.5f, "0:00.500"}, {605.125f, "10:05.125"}};
  for (const Case& c : cases) EXPECT_EQ(LeagueQualifyEventEndRaceMenu::BestTimeText(c.best), c.text) << c.text;
  EXPECT_EQ(LeagueQualifyEventEndRaceMenu::TimeLeftText(90.2f), "01:31") << "a started second counts";

  Menu<MainMenu>::OpenImmediate();
  auto* screen = dynamic_cast<LeagueQualifyEventEndRaceMenu*>(LeagueQualifyEventEndRaceMenu::CreateEndRaceMenu());
  ASSERT_TRUE(screen);
  int restarts = 0, exits = 0;
  LeagueEndRace race;
  race.timeLeft = 0;
  race.hasTimedOut = true;
  race.qualifierTime = 62.25f;
  race.restart = [&restarts] { ++restarts; };
  race.exitToMenu = [&exits] { ++exits; };
  screen->Init(race);
  EXPECT_EQ(screen->playerBestTimeLabel->text(), "1:02.250");
  EXPECT_EQ(screen->timeLeftLabel->text(), "00:00");
  // The refused restart leaves the callback alone and brings up a popup.
  screen->OnClickRestart();
  EXPECT_EQ(restarts, 0) << "the time is out";
  ASSERT_TRUE(engine::Engine::StepUntil([] { return Popup<>::current() != nullptr; }, 120));
  // Only the flag changes and timeLeft is still 0, so it is hasTimedOut that decides whether a
  // restart is allowed. The second Init must take the place of the first race's values.
  race.hasTimedOut = false;
  screen->Init(race);
  screen->OnClickRestart();
  EXPECT_EQ(restarts, 1);
  screen->OnClickGoToMenu();
  EXPECT_EQ(exits, 1);
}

}  // namespace
}  // namespace mainmenutest
