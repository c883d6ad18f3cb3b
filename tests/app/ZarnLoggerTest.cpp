// The hidden file logger: off without its preference (no file touched), the ten-file rotation,
// other threads' lines one a frame in their order, the 10 s batches and a clock gone back, the
// file's two-line form, and the signed-in password kept out of the files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/AppObjects.h"
#include "app/ZarnLogger.h"
#include "core/Application.h"
#include "core/Engine.h"
#include "core/Log.h"
#include "core/Preferences.h"
#include "foundation/files/GamePaths.h"
#include "foundation/time/DateTime.h"
#include "net/Credential.h"
#include "net/NetObjects.h"
#include "shared/FreshNet.h"
#include "shared/TempDir.h"

namespace {

namespace fs = std::filesystem;
using glimra::app::ZarnLogger;
using ZarnothUtils::DateTime;

DateTime g_now;
DateTime FakeNow() { return g_now; }

std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class FileLogger : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = engine::Application::PersistentDataPath();
    engine::Application::SetPersistentDataPath(dir_.string());
    GamePaths::RefreshFixed();
    engine::Preferences::Reload();
    engine::Engine::Reset();
    glimra::app::AppObjects::Edit([](glimra::app::AppObjects& r) { r.fileLogger.reset(); });
    glimra::testkit::FreshNet();
    g_now = DateTime(2027, 1, 1, 5, 48, 35, 0, ZarnothUtils::DateTimeKind::Utc);
    DateTime::SetUtcNowSource(&FakeNow);
  }
  void TearDown() override {
    engine::Engine::Reset();
    DateTime::SetUtcNowSource(nullptr);
    glimra::testkit::FreshNet();
    engine::Preferences::DeleteAll();
    engine::Preferences::Reload();
    engine::Application::SetPersistentDataPath(saved_);
    GamePaths::RefreshFixed();
  }
  fs::path Logs() const { return dir_ / "Logs"; }
  fs::path Session(int i) const { return Logs() / ("session" + std::to_string(i) + ".log"); }
  ZarnLogger* Start() {
    ZarnLogger* logger = ZarnLogger::CreateAtLoad();
    engine::Engine::StepFrame();
    return ZarnLogger::instance() ? logger : nullptr;
  }
  void Advance(double seconds) { g_now = g_now.AddSeconds(seconds); }

  testkit::TempDir dir_{"zarnlogger"};
  std::string saved_;
};

TEST_F(FileLogger, WithoutThePreferenceItLeavesAndTouchesNoFile) {
  fs::create_directories(Logs());
  std::ofstream(Session(0)) << "old run";
  EXPECT_EQ(Start(), nullptr);
  engine::Log::Info("a line");
  engine::Engine::StepFrames(3);
  EXPECT_EQ(Read(Session(0)), "old run");
  EXPECT_FALSE(fs::exists(Session(1)));
  EXPECT_TRUE(ZarnLogger::ExistingSessionFiles().empty());
}

TEST_F(FileLogger, EachStartMovesTheRunsOnAndTheEleventhDropsTheOldest) {
  ZarnLogger::Enable();
  EXPECT_EQ(engine::Preferences::GetInt("ZarnLogger_Enabled"), 31857);
  for (int run = 0; run < 11; ++run) {
    engine::Engine::Reset();
    ZarnLogger* logger = Start();
    ASSERT_NE(logger, nullptr);
    engine::Log::Info("run " + std::to_string(run));
    logger->DumpLogs();
  }
  EXPECT_FALSE(fs::exists(Logs() / "killme.log"));
  // session0 is the last run, session9 the second; the first left through killme.log.
  for (int i = 0; i < 10; ++i) {
    ASSERT_TRUE(fs::exists(Session(i))) << i;
    EXPECT_NE(Read(Session(i)).find("] <Log> run " + std::to_string(10 - i) + "\n"), std::string::npos) << i;
  }
  EXPECT_EQ(ZarnLogger::ExistingSessionFiles().size(), 10u);
  EXPECT_EQ(ZarnLogger::ExistingSessionFiles().front(), Session(0).string());
  // Sending hands all ten to the share sheet in one line, session0 first.
  ASSERT_TRUE(ZarnLogger::SendLogs());
  std::ifstream shared(dir_ / "share.jsonl");
  std::string line;
  ASSERT_TRUE(std::getline(shared, line));
  EXPECT_NE(line.find("session0.log"), std::string::npos);
  EXPECT_LT(line.find("session0.log"), line.find("session9.log"));
  EXPECT_FALSE(std::getline(shared, line));
}

TEST_F(FileLogger, OtherThreadsLinesMoveOverOneAFrameInTheirOrder) {
  ZarnLogger::Enable();
  ZarnLogger* logger = Start();
  ASSERT_NE(logger, nullptr);
  std::thread worker([] {
    for (int i = 0; i < 100; ++i) engine::Log::Info("worker " + std::to_string(i));
  });
  worker.join();
  EXPECT_EQ(logger->threadedLines(), 100u);
  const std::size_t before = logger->queuedLines();
  engine::Engine::StepFrames(99);
  EXPECT_EQ(logger->threadedLines(), 1u);
  EXPECT_EQ(logger->queuedLines(), before + 99);
  engine::Engine::StepFrame();
  EXPECT_EQ(logger->threadedLines(), 0u);
  logger->DumpLogs();
  const std::string text = Read(Session(0));
  std::size_t at = 0;
  for (int i = 0; i < 100; ++i) {
    const std::size_t next = text.find("<Log> worker " + std::to_string(i) + "\n", at);
    ASSERT_NE(next, std::string::npos) << i;
    at = next;
  }
}

TEST_F(FileLogger, WritesEveryTenSecondsAndWhenTheClockWentBack) {
  ZarnLogger::Enable();
  ZarnLogger* logger = Start();
  ASSERT_NE(logger, nullptr);
  engine::Log::Warning("first");
  Advance(9.5);
  engine::Engine::StepFrame();
  EXPECT_FALSE(fs::exists(Session(0)));
  Advance(1);
  engine::Engine::StepFrame();
  EXPECT_NE(Read(Session(0)).find("<Warning> first"), std::string::npos);
  engine::Log::Error("second");
  Advance(-60);  // the clock set back: the last write lies in the future
  engine::Engine::StepFrame();
  EXPECT_NE(Read(Session(0)).find("<Error> second"), std::string::npos);
}

TEST_F(FileLogger, LinesComeInPairsWithTheTimeAndTheIndentedStack) {
  EXPECT_EQ(ZarnLogger::FormatEntry(
                {g_now, ZarnLogger::TypeOf(engine::LogLevel::Warning), "low fuel", ZarnLogger::IndentStacktrace("")}),
            "[1/1/2027 5:48:35 AM] <Warning> low fuel\n\t\t\n");
  EXPECT_EQ(ZarnLogger::IndentStacktrace("a()\nb()"), "\t\ta()\n\t\tb()");
  EXPECT_EQ(ZarnLogger::FormatEntry({g_now, ZarnLogger::TypeOf(engine::LogLevel::Debug), "d", "\t\t"}),
            "[1/1/2027 5:48:35 AM] <Log> d\n\t\t\n");
  EXPECT_EQ(ZarnLogger::TypeOf(engine::LogLevel::Error), ZarnothUtils::LogType::Error);
}

TEST_F(FileLogger, TheSignedInPasswordNeverReachesAFile) {
  ZarnLogger::Enable();
  ZarnNet::Net().credential =
      std::make_shared<ZarnNet::Credential>("u1", "bo", "s3cret-Pa55", ZarnNet::Authentication::User);
  ZarnLogger* logger = Start();
  ASSERT_NE(logger, nullptr);
  engine::Log::Info("login answer {\"password\":\"s3cret-Pa55\"}");
  logger->DumpLogs();
  const std::string text = Read(Session(0));
  EXPECT_EQ(text.find("s3cret-Pa55"), std::string::npos);
  EXPECT_NE(text.find("<redacted>"), std::string::npos);
}

}  // namespace
