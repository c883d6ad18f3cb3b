// Friend duels and the friends list: the tracks offered for a tier, which cell shows whose
// choice, the popup's countdown and its lock, the feed's repeat rule, and the friends list's
// rows and separators.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "core/GameObject.h"
#include "core/Scene.h"
#include "menus/duels/DuelPopups.h"
#include "menus/duels/FriendsPopup.h"
#include "menus/duels/PlayVersusFriendPopup.h"
#include "menus/duels/PlayVersusFriendRules.h"
#include "menus/duels/VersusDeleter.h"
#include "menus/mainmenu/MenuFixture.h"
#include "net/DevAnswers.h"
#include "ui/framework/Popup.h"
#include "ui/framework/StandardPopups.h"
#include "ui/widgets/NormalizedButton.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"

namespace mainmenutest {
namespace {

namespace R = PlayVersusFriendRules;

// Covers friend duels from the plain rules up to the open popups. The rule tests work on small
// tracks and users made by the helpers and compare the resulting ids or row texts. The popup tests
// register prepared server answers before opening a popup, step frames so that requests and
// replies pass, then press its handlers and read its fields. The requests are also read back from
// a log file, which lets a test count how often the popup asked. Time advances only through the
// stepped frames, so countdowns are exact.
R::Track T(std::string id, int32_t min, std::string name) {
  R::Track t;
  t.id = std::move(id);
  t.minBikeSuggestion = min;
  t.maxBikeSuggestion = min + 1;
  t.name = std::move(name);
  return t;
}

std::vector<std::string> Ids(const std::vector<R::Track>& tracks) {
  std::vector<std::string> ids;
  for (const R::Track& t : tracks) ids.push_back(t.id);
  return ids;
}

// Only the id is set: whether a user is a suggestion or a friend follows from the place in the
// list, not from the user.
UsersScroller::UserItem User(std::string id) {
  UsersScroller::UserItem user;
  user.userId = std::move(id);
  return user;
}

// Keeps the order: every draw takes the last place.
int32_t NoShuffle(int32_t n) { return n - 1; }

TEST(PlayVersusFriendRules, TheTiersOwnTracksComeFirstThenTheClosestBelowThenTheLowestAbove) {
  const std::vector<R::Track> all = {T("a5", 5, "A"), T("b1", 1, "B"), T("c3", 3, "C"), T("d2", 2, "D"),
                                     T("e4", 4, "E"), T("f3", 3, "F"), T("g6", 6, "G")};
  // For tier 3 the order is 3, 3, 2, 1, 4, 5, 6: lower tiers run downwards and higher ones
  // upwards. The two tracks of tier 3 keep their input order, c3 before f3.
  EXPECT_EQ(Ids(R::SortForTier(all, 3)), (std::vector<std::string>{"c3", "f3", "d2", "b1", "e4", "a5", "g6"}));
}

TEST(PlayVersusFriendRules, TheListTakesTenOfTheTierTopsUpFromBelowNeverAboveAndSortsByName) {
  struct Case {
    const char* name;
    std::vector<R::Track> all;
    int32_t tier;
    std::vector<std::string> ids;
  };
  std::vector<R::Track> twelveOfTier1;
  // The names run backwards, t0 is "L" and t11 is "A", so sorting by name visibly reverses the
  // order in which the tracks were picked.
  for (int i = 0; i < 12; ++i) twelveOfTier1.push_back(T("t" + std::to_string(i), 1, std::string(1, char('L' - i))));
  // The tier 2 names sort before "C", the first name expected, so a track wrongly taken from above
  // would stand at the front of the list.
  twelveOfTier1.push_back(T("high1", 2, "AA"));
  twelveOfTier1.push_back(T("high2", 2, "AB"));
  for (const Case& c : {
           // 12 of the tier: 10 of them, nothing above; names L..A, so sorted by name the last first.
           Case{"more than ten of the tier",
                twelveOfTier1,
                1,
                {"t9", "t8", "t7", "t6", "t5", "t4", "t3", "t2", "t1", "t0"}},
           Case{"few of the tier: the closest below fill up",
                {T("own", 3, "Own"), T("b2", 2, "Bee"), T("b1", 1, "Ant"), T("up", 4, "Up")},
                3,
                {"b1", "b2", "own"}},
           Case{"nothing at or below the tier", {T("up", 4, "Up")}, 2, {}},
       }) {
    // With NoShuffle the pick is fixed: t0 to t9 of the twelve, then sorted by name, so t9 ("C")
    // leads. In the second case only three of ten places are filled, and "up" is still left out
    // because it lies above the tier.
    EXPECT_EQ(Ids(R::PickTracks(c.all, c.tier, NoShuffle)), c.ids) << c.name;
  }
}

TEST(PlayVersusFriendRules, TheRandomCellShowsAnyRandomChoiceAndATrackCellOnlyItsOwn) {
  struct Case {
    std::string choice, cell;
    bool random, selected;
  };
  // A random choice is stored as "random_" and the track's id. The random cell therefore looks for
  // that prefix, while a track cell needs its own id in full: random_t3 marks the random cell and
  // leaves the cell of t3 unmarked.
  for (const Case& c :
       {Case{"random_t3", "random", true, true}, Case{"", "random", true, false}, Case{"t3", "random", true, false},
        Case{"t3", "t3", false, true}, Case{"random_t3", "t3", false, false}, Case{"", "t3", false, false}})
    EXPECT_EQ(R::IsTrackSelected(c.choice, c.cell, c.random), c.selected) << c.choice << " on " << c.cell;
  // Both occurrences of the name are replaced, and the other placeholder is left for a call of its
  // own.
  EXPECT_EQ(R::Replace("{[NAME]} picked {[TRACK]}, {[NAME]}", "{[NAME]}", "bea"), "bea picked {[TRACK]}, bea");
  // The search must go on after the inserted value; starting again from the front would find the
  // placeholder in it and never end.
  EXPECT_EQ(R::Replace("{[NAME]}", "{[NAME]}", "{[NAME]}x"), "{[NAME]}x") << "a value holding the placeholder";
}

TEST(FriendsList, RowsArePlaceholdersOrSeparatorsAroundTheSuggestedAndTheFriends) {
  using Kind = UserCellView::Kind;
  using Layout = UsersScroller::Layout;
  // Writes the layout as one line: a dash for a skeleton row, brackets around a separator's text
  // and the user's index for a user row.
  auto kinds = [](const Layout& l) {
    std::string out;
    for (int r = 0; r < UsersScroller::RowCount(l); ++r) {
      const UsersScroller::Row row = UsersScroller::RowAt(l, r);
      if (!out.empty()) out += ' ';
      out += row.kind == Kind::Skeleton    ? "-"
             : row.kind == Kind::Separator ? "[" + row.text + "]"
                                           : std::to_string(row.user);
    }
    return out;
  };
  // Ten placeholder rows are shown whatever the number of users, here 3.
  EXPECT_EQ(kinds({.showSkeletons = true, .users = 3}), "- - - - - - - - - -");
  // A separator takes up a row but no user: five users and two separators make seven rows, and the
  // index runs on from 2 to 3 across the second separator.
  EXPECT_EQ(kinds({.showSkeletons = false,
                   .users = 5,
                   .showSuggestedFriends = true,
                   .showYourFriends = true,
                   .suggestedFriendsCount = 3}),
            "[Suggested friends] 0 1 2 [Your friends] 3 4");
  // Without suggestions the friends start at user 0, and without either heading the rows are just
  // the users.
  EXPECT_EQ(kinds({.showSkeletons = false, .users = 2, .showYourFriends = true}), "[Your friends] 0 1");
  EXPECT_EQ(kinds({.showSkeletons = false, .users = 2}), "0 1");
}

class FriendDuelTest : public MainMenuTest {
 protected:
  void SetUp() override {
    MainMenuTest::SetUp();
    DuelPopups::RegisterTemplates();
  }
  void TearDown() override {
    // The prepared answers are shared by the whole program and would otherwise still be served in
    // the next test.
    ZarnNet::DevAnswers::Clear();
    MainMenuTest::TearDown();
  }
  // Gives the paths of the requests logged so far, in order, one JSON object to a line. The file
  // is read anew on each call; if it does not exist yet the list is empty, while a line without a
  // path throws.
  static std::vector<std::string> Asked() {
    std::vector<std::string> paths;
    std::ifstream in(std::filesystem::path(engine::Application::PersistentDataPath()) / "dev-requests.jsonl");
    for (std::string line; std::getline(in, line);)
      paths.push_back(nlohmann::json::parse(line).at("path").get<std::string>());
    return paths;
  }
  // The log only grows while a test runs, so callers take the count before and after a step and
  // compare the two.
  static size_t Count(const std::string& path) {
    size_t n = 0;
    for (const std::string& p : Asked()) n += p == path;
    return n;
  }
  // Three tracks for tier 1, the tier the tests' opponent has. With the random cell in front they
  // make the four cells checked below.
  static nlohmann::json Bundle() {
    nlohmann::json levels = nlohmann::json::object();
    for (int i = 0; i < 3; ++i) {
      const std::string id = "t" + std::to_string(i);
      levels[id] = {
          {"id", id}, {"minBikeSuggestion", 1}, {"maxBikeSuggestion", 2}, {"name", "Track " + id}, {"laps", 1}};
    }
    return {{"bundle", {{"levelsBundle", levels}}}};
  }
};

TEST_F(FriendDuelTest, TheCountdownRunsOnceBothAreReadyAndLocksTheUnreadyButtonBelowFour) {
  // The opponent is connected and ready from the first poll, so the player's own readiness is all
  // that the countdown still waits for.
  const nlohmann::json connected{
      {"opponentConnected", true}, {"opponentBikeTier", 1}, {"opponentReadyToCountdown", true}};
  ASSERT_EQ(ZarnNet::DevAnswers::Use({{"getplayvsfriendlevelsbundle", Bundle()}, {"matchmakefriend", {connected}}}),
            std::nullopt);
  auto* popup = Popup<PlayVersusFriendPopup>::Open();
  ASSERT_NE(popup, nullptr);
  popup->Init("bea", "bea", "bea", false, nullptr);
  // Gives the track bundle and the first poll time to arrive; the cells do not exist before that.
  Frames(30);
  PlayVsFriendTrackScroller* list = popup->trackSelectionWidget->scroller;
  ASSERT_EQ(list->cellCount(), 4) << "the random cell and three tracks";
  // -1 means that no countdown is running.
  EXPECT_EQ(popup->currentCountDownTime, -1) << "the player is not ready";
  list->OnClickTrack("t1");
  EXPECT_EQ(popup->selectedTrackId, "t1");
  // Taken just before the press, so that the polls sent while the popup loaded are left out.
  const size_t polls = Count("keltrin/versus/matchmakefriend");
  popup->OnClickRace();
  Frames(3);
  EXPECT_EQ(Count("keltrin/versus/matchmakefriend"), polls + 1) << "a poll goes out at once after the toggle";
  EXPECT_EQ(popup->currentCountDownTime, 10);
  // Only changes are recorded, so the quarter-second steps do not repeat a number, and a skipped
  // second would show as a gap in the list.
  std::vector<int32_t> seen = {popup->currentCountDownTime};
  while (popup->currentCountDownTime > 4) {
    engine::Engine::StepFrame(0.25);
    if (seen.back() != popup->currentCountDownTime) seen.push_back(popup->currentCountDownTime);
  }
  EXPECT_EQ(seen, (std::vector<int32_t>{10, 9, 8, 7, 6, 5, 4}));
  EXPECT_TRUE(popup->unreadyButton->interactable()) << "at 4 the player may still back out";
  // Ready to count down and ready to start are two states: the first is set by the press, the
  // second only when the countdown falls below 4.
  EXPECT_FALSE(popup->me.isReadyToStart);
  while (popup->currentCountDownTime > 3) engine::Engine::StepFrame(0.25);
  EXPECT_FALSE(popup->unreadyButton->interactable());
  EXPECT_TRUE(popup->me.isReadyToStart);
  // The same handler readies and unreadies. At 3 it must leave the player ready, or the duel would
  // lose a player who is already committed.
  popup->OnClickRace();
  EXPECT_TRUE(popup->me.isReadyToCountdown) << "locked: unready does nothing";
}

TEST_F(FriendDuelTest, UnreadyingBeforeTheLockStopsTheCountdownAndAReadyAgainStartsFromTen) {
  const nlohmann::json ready{{"opponentConnected", true}, {"opponentBikeTier", 1}, {"opponentReadyToCountdown", true}};
  ASSERT_EQ(ZarnNet::DevAnswers::Use({{"getplayvsfriendlevelsbundle", Bundle()}, {"matchmakefriend", {ready}}}),
            std::nullopt);
  auto* popup = Popup<PlayVersusFriendPopup>::Open();
  popup->Init("bea", "bea", "bea", false, nullptr);
  Frames(30);
  popup->trackSelectionWidget->scroller->OnClickTrack("random");
  // rfind with position 0 tests the beginning only. The choice of "random" has already become a
  // certain track, stored with the prefix.
  EXPECT_EQ(popup->selectedTrackId.rfind("random_t", 0), 0u) << popup->selectedTrackId;
  popup->OnClickRace();
  Frames(3);
  // 12 steps of 0.25 are 3 seconds, which takes the countdown from 10 to 7, still above the lock.
  for (int i = 0; i < 12; ++i) engine::Engine::StepFrame(0.25);
  EXPECT_EQ(popup->currentCountDownTime, 7);
  // At 7 the press still counts and takes the player's readiness back.
  popup->OnClickRace();
  Frames(3);
  EXPECT_EQ(popup->currentCountDownTime, -1);
  popup->OnClickRace();
  Frames(3);
  // The new countdown starts from 10 and does not go on from the 7 it was stopped at.
  EXPECT_EQ(popup->currentCountDownTime, 10);
}

TEST_F(FriendDuelTest, WithoutAnswersTheFirstPollClosesThePopupIntoTheErrorPopup) {
  auto* popup = Popup<PlayVersusFriendPopup>::Open();
  // No answers are registered here, so the first poll fails, and that failure has to close the
  // popup.
  popup->Init("bea", "bea", "bea", false, nullptr);
  EXPECT_TRUE(
      engine::Engine::StepUntil([] { return dynamic_cast<GenericErrorPopup*>(Popup<>::current()) != nullptr; }, 120));
  EXPECT_EQ(PlayVersusFriendPopup::StatusLine(), "friendduel closed");
}

TEST_F(FriendDuelTest, OpeningTheFriendsListCancelsADuelInProgressOnly) {
  // The answer refuses the cancellation; the test only counts whether the request was sent.
  const nlohmann::json refused{{"result", "FAILED"}, {"errorMessage", "off"}};
  ASSERT_EQ(ZarnNet::DevAnswers::Use({{"cancelchallenge", {refused}}}), std::nullopt);
  // The round without a duel comes first, because the challenges set in the second round would
  // otherwise still be there.
  for (const bool running : {false, true}) {
    auto& section = PlayerData().versus.data;
    if (running) {
      section.setCurrentChallenge(ZarnothUtils::Json{{"id", "c1"}, {"status", 0}});
      section.setCurrentOpponentChallenge(ZarnothUtils::Json{{"id", "o1"}, {"status", 0}});
    }
    // The log also holds the requests of the round before, so the check below looks at the
    // difference: 0 without a duel, 1 with one.
    const size_t before = Count("keltrin/versus/cancelchallenge");
    auto* popup = Popup<FriendsPopup>::Open();
    ASSERT_NE(popup, nullptr);
    Frames(10);
    EXPECT_EQ(Count("keltrin/versus/cancelchallenge"), before + (running ? 1 : 0)) << running;
    // Ten rows are the skeletons shown until a list is given.
    EXPECT_EQ(FriendsPopup::StatusLines().front(), "friends rows 10");
    // One suggested user and one friend, each under a separator, make four rows.
    popup->ShowFriendsList({User("s1"), User("f1")}, 1, false, false);
    const int reloads = popup->usersScroller->reloads;
    // The list has the same length but other users: the reload count must stay as it was, while
    // the status lines below already show s2 and f2.
    popup->ShowFriendsList({User("s2"), User("f2")}, 1, false, true);
    EXPECT_EQ(popup->usersScroller->reloads, reloads) << "the same count refreshes in place";
    EXPECT_EQ(FriendsPopup::StatusLines(),
              (std::vector<std::string>{"friends rows 4", "row separator Suggested friends", "row user s2",
                                        "row separator Your friends", "row user f2"}));
    // The second round has to open a new popup, since opening it is what sends the cancellation.
    Popup<>::DestroyAll();
    Frames(2);
  }
}

}  // namespace
}  // namespace mainmenutest
