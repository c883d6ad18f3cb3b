// The duel matchmaker as this build runs it (every duel endpoint switched off): a human search
// refused at its first request ends in the error popup with the screen closed; without the
// server's time nothing is asked and the no-internet look comes; a placement match searches bots
// only; a cancel closes the screen at once and the matchmaker goes without a popup. With
// developer answers, a bot start survives 19 lost connections, asked again 0.5 s apart, and the
// 20th ends in the error popup.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/Application.h"
#include "core/Engine.h"
#include "core/GameObject.h"
#include "foundation/time/TimeUtil.h"
#include "menus/duels/VersusLoadingScreen.h"
#include "menus/duels/VersusMatchmaker.h"
#include "net/DevAnswers.h"
#include "shared/FreshUserData.h"
#include "shared/MenuStack.h"
#include "ui/framework/Popup.h"
#include "ui/framework/StandardPopups.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"

namespace {

using ZarnothUtils::DateTime;
using ZarnothUtils::TimeUtil;

// The wall clock the retries are spaced by, moved on with the frames.
DateTime g_now;
// The clock source is given as a function, so the time lives in a global that the test moves and
// this hands back.
DateTime FakeNow() { return g_now; }

// Starts each test with fresh user data, the popups registered and no server time known. A test
// that wants requests to be sent has to give the server's time itself.
class VersusMatchmakerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Reset();
    menutest::RegisterInterface();
    RegisterStandardPopupResources();  // the refusal's error popup
    glimra::testkit::FreshUserData();
    for (auto* section : PlayerData().allUserData()) section->isLoaded = true;
    PlayerData().didLoadAll = true;
    // The server's time is kept outside the engine, so resetting the engine is not enough; it
    // would otherwise pass from one test to the next.
    TimeUtil::ResetState();
  }
  void TearDown() override {
    // Undoes what a test may have replaced, the answers and the clock, so a test that stops at a
    // failed assertion leaves neither behind.
    ZarnNet::DevAnswers::Clear();
    DateTime::SetUtcNowSource(nullptr);
    TimeUtil::ResetState();
    engine::Engine::Reset();
    glimra::testkit::FreshUserData();
  }
  // The cast gives null both when no popup is open and when the open one is of another kind, so
  // only the error popup counts.
  static bool ErrorPopupShows() { return dynamic_cast<GenericErrorPopup*>(Popup<>::current()) != nullptr; }
};

// Both kinds of search end the same way. The season chooses between them: with no placement
// results stored, season 4 starts with placement races and so searches bots, while season 1
// searches for a human.
TEST_F(VersusMatchmakerTest, ARefusedSearchClosesTheScreenAndShowsTheErrorPopup) {
  struct Case {
    const char* what;
    int32_t season;
    bool bots;
  };
  for (const Case& c : {Case{"a human search", 1, false}, Case{"a placement match", 4, true}}) {
    SCOPED_TRACE(c.what);
    // Without the server's time the matchmaker would send nothing, and there would be no refusal
    // to wait for.
    TimeUtil::UpdateServerTime(DateTime::UtcNow());
    PlayerData().versus.data.season = c.season;
    engine::Handle<VersusMatchmaker> matchmaker(VersusMatchmaker::Matchmake());
    EXPECT_EQ(matchmaker->isMatchmakingWithBots, c.bots);
    EXPECT_EQ(matchmaker->isMatchmaking, !c.bots);
    EXPECT_TRUE(VersusLoadingScreen::isShowing());
    ASSERT_TRUE(engine::Engine::StepUntil([] { return ErrorPopupShows(); }, 120));
    // The popup can come while the loading screen is still fading, so the screen and the
    // matchmaker are given another 60 frames before both are expected gone.
    engine::Engine::StepFrames(60);
    EXPECT_FALSE(VersusLoadingScreen::isShowing());
    EXPECT_FALSE(matchmaker);
    EXPECT_EQ(VersusMatchmaker::current(), nullptr);
    // Left open, this popup would satisfy the next round's wait before its own search had been
    // refused.
    if (auto* popup = Popup<>::current()) popup->CloseImmediate();
    engine::Engine::StepFrames(30);
  }
}

// The server's time is never given, so the matchmaker stays alive and waits instead of failing. A
// request time still at 0 shows that no first request was made during all 660 frames.
TEST_F(VersusMatchmakerTest, WithoutTheServersTimeNothingIsAskedAndTheNoInternetLookComes) {
  engine::Handle<VersusMatchmaker> matchmaker(VersusMatchmaker::Matchmake());
  engine::Engine::StepFrames(60 * 11);
  EXPECT_FALSE(ErrorPopupShows());
  ASSERT_TRUE(matchmaker);
  EXPECT_FALSE(matchmaker->isSendingMatchmakeRequest);
  EXPECT_EQ(matchmaker->initialMatchmakingRequestTime, 0);
  ASSERT_NE(VersusLoadingScreen::weakInstance(), nullptr);
  EXPECT_TRUE(VersusLoadingScreen::weakInstance()->noInternetShown());
}

// The cancel is told to the listener and marked on the matchmaker within the click itself; closing
// the screen and ending the matchmaker take the frames after it.
TEST_F(VersusMatchmakerTest, CancelingClosesTheScreenAndEndsWithoutAPopup) {
  engine::Handle<VersusMatchmaker> matchmaker(VersusMatchmaker::Matchmake());
  bool told = false;
  matchmaker->onCancel = [&told] { told = true; };
  engine::Engine::StepFrames(60);
  VersusLoadingScreen::weakInstance()->OnClickCancel();
  EXPECT_TRUE(told);
  EXPECT_TRUE(matchmaker->isCanceling);
  engine::Engine::StepFrames(60);
  EXPECT_FALSE(VersusLoadingScreen::isShowing());
  EXPECT_FALSE(matchmaker) << "the refused cancel request ends it";
  EXPECT_FALSE(ErrorPopupShows());
}

// The limit is tested from both sides: after 19 lost connections the twentieth ask succeeds, and
// with 20 lost the search ends although a good answer is waiting as the twenty-first.
TEST_F(VersusMatchmakerTest, ABotStartIsAskedAgainAfterALostConnectionNineteenTimes) {
  const std::string savedData = engine::Application::PersistentDataPath();
  const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "versus-matchmaker";
  struct Case {
    int lost;
    bool started;
  };
  for (const Case& c : {Case{19, true}, Case{20, false}}) {
    SCOPED_TRACE(c.lost);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    engine::Application::SetPersistentDataPath(dir.string());
    // The answers are given in order, one to each start request: the lost ones first, then the
    // challenge.
    nlohmann::json starts = nlohmann::json::array();
    for (int i = 0; i < c.lost; ++i) starts.push_back({{"result", "WEBREQUEST_ERROR"}, {"errorMessage", "lost"}});
    starts.push_back({{"challenge", {{"id", "c1"}, {"challengeSeconds", 60}}}});
    ASSERT_EQ(ZarnNet::DevAnswers::Use(
                  {{"matchmakebotchallenge", {{"levelId", "forest_first_tracks"}, {"useBundledReplay", true}}},
                   {"startbundledchallenge", starts}}),
              std::nullopt);
    // The global takes the real time before the source is replaced; afterwards UtcNow returns the
    // global itself. The server's time set two lines below therefore agrees with the clock the
    // retries are measured by.
    g_now = DateTime::UtcNow();
    DateTime::SetUtcNowSource(&FakeNow);
    TimeUtil::UpdateServerTime(DateTime::UtcNow());
    PlayerData().versus.data.season = 4;  // a placement match: bots at once
    engine::Handle<VersusMatchmaker> matchmaker(VersusMatchmaker::Matchmake());
    int frames = 0;
    // Moves the clock by a sixtieth of a second. It is called from the condition of the wait, so
    // time passes only as that condition is asked.
    auto tick = [&] {
      ++frames;
      g_now = g_now + ZarnothUtils::TimeSpan::FromSeconds(1.0 / 60);
    };
    // Stops at either ending, a challenge or a matchmaker that has gone. The limit of 1200 frames
    // leaves room for twenty waits of 30 frames, 600 in all.
    ASSERT_TRUE(engine::Engine::StepUntil(
        [&] {
          tick();
          return !matchmaker || matchmaker->challenge.has_value();
        },
        60 * 20));
    if (c.started) {
      ASSERT_TRUE(matchmaker);
      EXPECT_EQ(matchmaker->challenge->id, "c1");
      EXPECT_FALSE(ErrorPopupShows());
      // Each retry waits 0.5 s (30 frames) after the one before.
      EXPECT_GE(frames, c.lost * 30);
    } else {
      // The matchmaker can be gone before its popup is up, so the popup gets frames of its own to
      // appear.
      EXPECT_TRUE(engine::Engine::StepUntil([&] { return ErrorPopupShows(); }, 120));
    }
    std::ifstream log(dir / "dev-requests.jsonl");
    int starts_sent = 0;
    for (std::string line; std::getline(log, line);)
      if (line.find("startbundledchallenge") != std::string::npos) ++starts_sent;
    // Both cases come to 20 by different ways: 19 lost and one answered, or 20 lost and no further
    // ask.
    EXPECT_EQ(starts_sent, 20) << "the first ask and one after each lost connection, none after the 20th";
    if (auto* popup = Popup<>::current()) popup->CloseImmediate();
    // The fixture's setup doesn't run between cases, so the handle is let go, the engine reset,
    // and the interface and popups registered again for the next round.
    matchmaker.Reset();
    engine::Engine::Reset();
    menutest::RegisterInterface();
    RegisterStandardPopupResources();
  }
  engine::Application::SetPersistentDataPath(savedData);
}

// The three answers are used up in order, one to each fetch, so the cases below must stay in the
// same order as the list. An empty list of ids is turned into a rejection naming the pack, while a
// refused request passes on its own message.
TEST_F(VersusMatchmakerTest, ALevelPackGivesItsIdsAndAPackWithoutIdsRejectsNamingIt) {
  const std::string savedData = engine::Application::PersistentDataPath();
  const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "versus-level-pack";
  std::filesystem::create_directories(dir);
  engine::Application::SetPersistentDataPath(dir.string());
  const nlohmann::json refused{{"result", "FAILED"}, {"errorMessage", "no such pack"}};
  ASSERT_EQ(
      ZarnNet::DevAnswers::Use(
          {{"getlevelpack",
            {{{"levelIds", {"forest_loop", "norway_drops"}}}, {{"levelIds", nlohmann::json::array()}}, refused}}}),
      std::nullopt);
  auto host = engine::GameObject::Create("Host");
  // A plain component is enough as the listener; it has to stay alive while the fetches are under
  // way.
  auto* listener = host->AddComponent<engine::Component>();
  struct Case {
    const char* pack;
    std::vector<std::string> ids;
    std::string rejection;
  };
  for (const Case& c : {Case{"duel_pack", {"forest_loop", "norway_drops"}, ""},
                        Case{"empty_pack", {}, "Response did not contain any levelIds for packId empty_pack"},
                        Case{"missing", {}, "no such pack"}}) {
    // Two optionals tell three states apart: not settled, given ids, and rejected. The callbacks
    // write to them by reference, so the wait below has to finish inside this round.
    std::optional<std::vector<std::string>> got;
    std::optional<std::string> rejected;
    VersusMatchmaker::FetchLevelPack(engine::Handle<engine::Component>(listener), c.pack)
        .Then([&got](const std::vector<std::string>& ids) { got = ids; })
        .Fail([&rejected](const Tessolt::Value& reason) { rejected = Tessolt::ValueText(reason); });
    // The callbacks are attached after the fetch returns, and neither may have run by this point:
    // the answer comes on a later frame.
    EXPECT_FALSE(got || rejected) << c.pack << ": settled before the next frame";
    EXPECT_TRUE(engine::Engine::StepUntil([&] { return got || rejected; }, 30)) << c.pack;
    if (c.rejection.empty()) {
      // An optional without a value never equals a list, so a fetch that was rejected instead
      // fails here too.
      EXPECT_EQ(got, c.ids) << c.pack;
    } else {
      ASSERT_TRUE(rejected) << c.pack;
      EXPECT_EQ(*rejected, c.rejection);
    }
  }
  engine::Application::SetPersistentDataPath(savedData);
}

}  // namespace
