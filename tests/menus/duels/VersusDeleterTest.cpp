// The background duel deleter as this build runs it (every duel endpoint switched off): which
// jobs end at once, which go after their one refused request, what a cancel leaves of the
// current duel, and that stopping the registered cancel leaves delete jobs alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/Application.h"
#include "core/Engine.h"
#include "foundation/time/DateTime.h"
#include "menus/duels/VersusDeleter.h"
#include "net/DevAnswers.h"
#include "shared/FreshUserData.h"
#include "shared/TempDir.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"

namespace {

// Resets the engine and the user data both before and after each test, so that neither a running
// job nor a changed duel section reaches the next one.
class VersusDeleterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Reset();
    glimra::testkit::FreshUserData();
    // No load runs here, so every section is marked as loaded by hand, and then the manager as a
    // whole.
    for (auto* section : PlayerData().allUserData()) section->isLoaded = true;
    PlayerData().didLoadAll = true;
  }
  void TearDown() override {
    engine::Engine::Reset();
    glimra::testkit::FreshUserData();
  }
};

// Each case holds a function rather than a job, so a job starts only in its own round and its
// frames are counted from there. A missing id ends the job on its first frame; a refused request
// needs time for the answer and for the object to go.
TEST_F(VersusDeleterTest, EachJobEndsAndItsObjectGoes) {
  struct Case {
    const char* what;
    std::function<VersusDeleter*()> start;
    int frames;  // frames after which the object is gone
  };
  const Case cases[] = {
      {"a delete without the opponent's id sends nothing", [] { return VersusDeleter::DeleteChallenge("c1", ""); }, 1},
      {"a bot delete without an id sends nothing", [] { return VersusDeleter::DeleteBotChallenge(""); }, 1},
      // The refusal comes a frame after the request.
      {"a delete is refused once", [] { return VersusDeleter::DeleteChallenge("c1", "c2"); }, 3},
      {"a bot delete is refused once", [] { return VersusDeleter::DeleteBotChallenge("c1"); }, 3},
      {"a cancel is refused once", [] { return VersusDeleter::CancelChallenge("c1", "c2", 7); }, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A handle turns false once its object is destroyed, which a raw pointer could not tell, so
    // the job can still be asked about after it has gone.
    engine::Handle<VersusDeleter> job(c.start());
    ASSERT_TRUE(job);
    EXPECT_FALSE(job->isDone());
    engine::Engine::StepFrames(c.frames);
    EXPECT_FALSE(job) << "gone after " << c.frames << " frames";
    // Checked for all five jobs, though it matters most for the cancel, the one kind that
    // registers itself and so has to clear the registration when it ends.
    EXPECT_EQ(VersusDeleter::deleterInstance(), nullptr);
  }
}

// The cancel names the same id as the current duel, so a cancel that went through could have
// cleared it; the id still being "c1" shows that a refusal leaves the user data alone.
TEST_F(VersusDeleterTest, ARefusedCancelLeavesTheCurrentDuelInPlace) {
  PlayerData().versus.data.setCurrentChallenge(ZarnothUtils::Json{{"id", "c1"}});
  engine::Handle<VersusDeleter> job(VersusDeleter::CancelChallenge("c1", "", std::nullopt));
  // No frame has run yet, so the registration is made inside CancelChallenge itself.
  EXPECT_EQ(VersusDeleter::deleterInstance(), job.Get());
  engine::Engine::StepFrames(4);
  EXPECT_FALSE(job);
  EXPECT_EQ(PlayerData().versus.data.currentChallengeId.str(), "c1");
}

// Abort marks the cancel as done and unregisters it at once, but the object stays until its next
// frame. The second Abort then finds nothing registered, so the delete started in between keeps
// running.
TEST_F(VersusDeleterTest, AbortStopsOnlyTheRegisteredCancel) {
  engine::Handle<VersusDeleter> cancel(VersusDeleter::CancelChallenge("c1", "c2", std::nullopt));
  VersusDeleter::Abort();
  EXPECT_TRUE(cancel->isDone());
  EXPECT_EQ(VersusDeleter::deleterInstance(), nullptr);

  engine::Handle<VersusDeleter> remove(VersusDeleter::DeleteChallenge("c3", "c4"));
  VersusDeleter::Abort();
  EXPECT_TRUE(remove->isDeleting) << "delete jobs are never registered";
  // One frame is enough for the stopped cancel to go, and too few for the delete, which still has
  // its request to see through.
  engine::Engine::StepFrame();
  EXPECT_FALSE(cancel) << "the stopped cancel goes on its next frame without a request";
  EXPECT_TRUE(remove);
}

// Returns a reference to one static time, so the test can assign to it and the clock source, which
// captures nothing, reads the same value.
ZarnothUtils::DateTime& FakeNow() {
  static ZarnothUtils::DateTime now;
  return now;
}

// Runs each kind of job against a clock that only the test moves, and finds the frames on which
// requests went out by counting lines in the request log before and after each frame.
TEST_F(VersusDeleterTest, ALostConnectionIsAskedAgainEveryOneAndAHalfSeconds) {
  using ZarnothUtils::DateTime;
  using ZarnothUtils::TimeSpan;
  // Every request of a run gets this answer, so the job meets nothing but lost connections.
  const nlohmann::json lost{{"result", "WEBREQUEST_ERROR"}, {"errorMessage", "lost"}};
  struct Case {
    const char* what;
    std::string path;
    std::function<VersusDeleter*()> start;
  };
  const Case cases[] = {
      {"cancel", "keltrin/versus/cancelchallenge",
       [] { return VersusDeleter::CancelChallenge("c1", "c2", std::nullopt); }},
      {"delete", "keltrin/versus/deletechallenge", [] { return VersusDeleter::DeleteChallenge("c1", "c2"); }},
      {"bot delete", "keltrin/versus/deletebotchallenge", [] { return VersusDeleter::DeleteBotChallenge("c1"); }},
  };
  testkit::TempDir dir{"deleter"};
  const std::string saved = engine::Application::PersistentDataPath();
  // The request log is written under the persistent data path, so the path is pointed at a
  // temporary folder before any job starts and put back at the end.
  engine::Application::SetPersistentDataPath(dir.path().string());
  const auto log = dir.path() / "dev-requests.jsonl";
  FakeNow() = DateTime(2026, 12, 20, 12, 0, 0, 0, ZarnothUtils::DateTimeKind::Utc);
  DateTime::SetUtcNowSource([] { return FakeNow(); });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The log is appended to across cases, so it is removed to let each case count from its own
    // first request.
    std::filesystem::remove(log);
    ASSERT_EQ(ZarnNet::DevAnswers::Use(
                  {{"cancelchallenge", {lost}}, {"deletechallenge", {lost}}, {"deletebotchallenge", {lost}}}),
              std::nullopt);
    engine::Handle<VersusDeleter> job(c.start());
    // Reads the whole log again on each call and counts the lines with this case's path. A log
    // that doesn't exist yet reads as no lines and gives 0.
    auto sent = [&log, &c] {
      int n = 0;
      std::ifstream in(log);
      for (std::string line; std::getline(in, line);) n += nlohmann::json::parse(line).at("path") == c.path;
      return n;
    };
    // A tenth of a second a frame: each request goes on the first frame more than 1.5 s after
    // the one before.
    std::vector<int> sentAt;  // in tenths of a second
    // The clock moves after the frame, so the frame numbered tenth sees exactly that many tenths
    // of a second. At 15 the wait is 1.5 s, which is not yet more than 1.5, so the second request
    // goes at 16 and the third at 32; a fourth would come at 48, past the end of the loop.
    for (int tenth = 0; tenth <= 40; ++tenth) {
      const int before = sent();
      engine::Engine::StepFrame();
      if (sent() > before) sentAt.push_back(tenth);
      FakeNow() = FakeNow() + TimeSpan::FromMilliseconds(100);
    }
    EXPECT_EQ(sentAt, (std::vector<int>{0, 16, 32}));
    EXPECT_TRUE(job) << "a lost connection never ends the job";
    // The job would go on asking for ever, so it is destroyed here, and the frame after lets it go
    // before the answers are cleared for the next case.
    if (job) engine::Destroy(job->gameObject());
    engine::Engine::StepFrame();
    ZarnNet::DevAnswers::Clear();
  }
  DateTime::SetUtcNowSource(nullptr);
  engine::Application::SetPersistentDataPath(saved);
}

}  // namespace
