// The event race on a prepared track: a restart with no time left offers more time (Cancel keeps
// the race timed out, an event that sells nothing takes Yes as Cancel, one the wallet cannot
// pay is not offered again), and the finish against no ghost is a win that opens the event end
// screen with the race's row and settles without a submission offline; signed in, a team jam's
// run is submitted for the player's team, and dropped without one.
#include <gtest/gtest.h>

#include <memory>

#include "core/Application.h"
#include "core/Engine.h"
#include "net/Credential.h"
#include "net/HighscoreManager.h"
#include "net/NetObjects.h"
#include "race/RaceServices.h"
#include "race/core/EndRaceScreen.h"
#include "race/core/hud/HUD.h"
#include "race/core/hud/HUDCallLog.h"
#include "race/modes/EventMode.h"
#include "race/replay/Replay.h"
#include "shared/MenuStack.h"
#include "shared/RaceFixture.h"
#include "shared/FreshUserData.h"
#include "shared/ServicesScope.h"
#include "shared/TempDir.h"
#include "ui/framework/StandardPopups.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/sections/Teams.h"

namespace {

class FakeEventScreen : public EventEndRaceScreen {
 public:
  GameMode* mode = nullptr;
  int opened = 0;
  bool closed = false, destroyed = false;
  void OpenAfterFinish() override { ++opened; }
  void OnHighscoreUpdated(std::optional<float>) override {}
  void Close() override { closed = true; }
  void Destroy() override { destroyed = true; }
};

RaceEvent Jam() {
  RaceEvent e;
  e.id = 9001;
  e.boardId = "jam9001";
  e.type = "Jam";
  e.typeEnum = RaceEvent::Type::Jam;
  e.tracks = {"forest_loop", "sweden_lakes"};
  e.sessionSeconds = 0;  // timed out from the start
  e.buySessionsCount = 1;
  e.buySessionsCurrencyTypes = {"soft"};
  e.buySessionsCurrencyAmounts = {100};
  return e;
}

class EventModeTest : public ::testing::Test {
 protected:
  std::unique_ptr<FakeEventScreen> screen;
  ServicesScope<RaceServices> raceServices{[this](RaceServices& s) {
    s.createEventEndRaceScreen = [this](GameMode& m) -> EventEndRaceScreen* {
      screen = std::make_unique<FakeEventScreen>();
      screen->mode = &m;
      return screen.get();
    };
  }};

  static void SetUpTestSuite() { racetest::UseSourceSled(); }
  void SetUp() override {
    engine::Engine::Reset();
    HUDCallLog::Start();
    menutest::RegisterInterface();
    const auto race = racetest::MakeRace<EventMode>();
    mode = race.mode;
    player = race.player;
    mode->raceEvent = Jam();
    mode->UpdateTimeLeft();
    HUD::instance()->ShowGame(mode);
  }
  void TearDown() override {
    engine::Engine::Reset();
    HUDCallLog::Stop();
  }
  void RequestRestart() {
    mode->gameCore->allowPlayerInput = true;
    mode->gameInput.SetRestart(true);
    mode->FixedUpdate();
  }
  GenericPopup* Offer() { return dynamic_cast<GenericPopup*>(Popup<>::current()); }
  // The offer as it shows (popups open over a frame or two); none when none comes.
  GenericPopup* AwaitOffer() {
    engine::Engine::StepUntil([this] { return Offer() != nullptr; }, 60);
    return Offer();
  }

  EventMode* mode = nullptr;
  Player* player = nullptr;
};

}  // namespace

TEST_F(EventModeTest, NoTimeLeftOffersMoreAndTheAnswersLeaveTheRaceAsTheySay) {
  ASSERT_TRUE(mode->hasTimedOut());
  const int restarts = mode->numberOfRestartsThisSession;
  RequestRestart();
  ASSERT_TRUE(mode->buyingSessionsPopupOpen);
  ASSERT_NE(AwaitOffer(), nullptr);
  Offer()->OnClickCancel();
  engine::Engine::StepUntil([this] { return !mode->buyingSessionsPopupOpen; }, 300);
  EXPECT_FALSE(mode->buyingSessionsPopupOpen);
  EXPECT_EQ(mode->numberOfRestartsThisSession, restarts) << "Cancel restarts nothing";
  EXPECT_TRUE(mode->hasTimedOut());

  // Nothing for sale: Yes is taken as Cancel, nothing spent, nothing restarted.
  mode->raceEvent.buySessionsCurrencyTypes.clear();
  mode->raceEvent.buySessionsCurrencyAmounts.clear();
  engine::Engine::StepUntil([this] { return Offer() == nullptr; }, 300);
  RequestRestart();
  ASSERT_NE(AwaitOffer(), nullptr);
  Offer()->OnClickYes();
  engine::Engine::StepUntil([this] { return !mode->buyingSessionsPopupOpen; }, 300);
  EXPECT_FALSE(mode->buyingSessionsPopupOpen);
  EXPECT_EQ(mode->numberOfRestartsThisSession, restarts);
}

TEST_F(EventModeTest, APriceTheWalletCannotPayIsNotOfferedAgainInTheRace) {
  mode->raceEvent.buySessionsCurrencyAmounts = {2'000'000'000};
  RequestRestart();
  ASSERT_NE(AwaitOffer(), nullptr);
  Offer()->OnClickYes();
  engine::Engine::StepUntil([this] { return dynamic_cast<GenericPopup*>(Popup<>::current()) == nullptr; }, 300);
  EXPECT_TRUE(mode->buyingSessionsPopupOpen);
  if (auto* alert = dynamic_cast<AlertPopup*>(Popup<>::current())) alert->OnClickOk();
  engine::Engine::StepUntil([] { return Popup<>::current() == nullptr; }, 300);
  RequestRestart();
  EXPECT_EQ(AwaitOffer(), nullptr) << "no second offer";
  EXPECT_TRUE(mode->buyingSessionsPopupOpen);
}

TEST_F(EventModeTest, AFinishWithoutGhostIsAWinOnTheEndScreen) {
  mode->isLoaded = false;  // the race loop stays out of the prepared snapshot
  player->laps.raceTime = 42;
  player->laps.hasCrossedFinishLine = true;
  player->snapshot.snowmobile.frame.velocity = {0, 0};
  mode->OnCrossedFinishLine(*player);
  engine::Engine::StepUntil([this] { return mode->finish && mode->finish->settled; }, 60 * 10);
  ASSERT_TRUE(mode->finish);
  EXPECT_TRUE(mode->finish->settled);
  EXPECT_TRUE(mode->finish->won);
  EXPECT_EQ(mode->finish->placement, 0);
  EXPECT_TRUE(mode->finish->submittedBoards.empty()) << "offline nothing is submitted";
  EXPECT_EQ(mode->yourBestTimeThisSession, 42.0f);
  EXPECT_TRUE(mode->hasGottenFirstWin);
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->mode, mode) << "the screen reads this mode";
  EXPECT_EQ(screen->opened, 1);
  EXPECT_EQ(mode->yourLatestTime, 42.0f) << "set before the screen opens";
  ASSERT_EQ(mode->finish->results.players.size(), 1u);
  EXPECT_EQ(mode->finish->results.players[0].time, 42.0f);
}

TEST_F(EventModeTest, ASignedInTeamJamRunIsSubmittedForThePlayersTeamAndDroppedWithoutOne) {
  struct Case {
    const char* teamId;
    bool submitted;
  };
  const Case cases[] = {{"t1", true}, {"", false}};
  testkit::TempDir dir{"event-team-run"};
  const std::string saved = engine::Application::PersistentDataPath();
  engine::Application::SetPersistentDataPath(dir.string());
  ZarnNet::Net().credential =
      std::make_shared<ZarnNet::Credential>("u-7", "Frosty", "pw", ZarnNet::Authentication::User);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.teamId);
    glimra::testkit::FreshUserData();
    PlayerData().teams.data.teamId = c.teamId;
    SetUp();
    mode->raceEvent.isTeamEvent = true;
    mode->isLoaded = false;
    player->recording = std::make_shared<Replay>();
    player->laps.raceTime = 42;
    player->laps.hasCrossedFinishLine = true;
    player->snapshot.snowmobile.frame.velocity = {0, 0};
    mode->OnCrossedFinishLine(*player);
    engine::Engine::StepUntil([this] { return mode->finish && mode->finish->settled; }, 60 * 10);
    ASSERT_TRUE(mode->finish && mode->finish->settled);
    const std::string board = mode->raceEvent.GetTrackBoardId(0).ToString();
    EXPECT_EQ(mode->finish->submittedBoards,
              c.submitted ? std::vector<std::string>{board} : std::vector<std::string>{});
    EXPECT_EQ(ZarnNet::HighscoreManager::HasLocalHighscore(board), c.submitted);
    ZarnNet::HighscoreManager::RemoveHighscore(board);
  }
  ZarnNet::Net().credential = nullptr;
  glimra::testkit::FreshUserData();
  engine::Application::SetPersistentDataPath(saved);
}

// The event race asks for the duel's top bar itself (its type stays Unknown), so the session's
// countdown and both best times show.
TEST_F(EventModeTest, TheRaceHasTheDuelsTopBar) {
  HUDGame* racing = HUD::instance()->existingGame();
  ASSERT_NE(racing, nullptr);
  EXPECT_EQ(mode->gameModeType(), GameModeType::Unknown);
  ASSERT_TRUE(racing->topBarVersus && racing->topBarCareer);
  EXPECT_TRUE(racing->topBarVersus->activeInHierarchy());
  EXPECT_FALSE(racing->topBarCareer->activeInHierarchy());
}
