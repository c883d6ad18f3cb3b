// The replay download cache: which stored record serves a request, a fresh record read without
// asking the backend (and its window restarted), stale or mismatching records refreshed with
// the file on disk as the fallback, failures, replays the game's reader refuses, and file names
// that stay inside the cache folder. A scripted loopback backend counts what is asked.

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "NetTestSupport.h"
#include "foundation/cache/Cached.h"
#include "foundation/files/FileIO.h"
#include "foundation/files/GamePaths.h"
#include "foundation/files/PathUtil.h"
#include "foundation/time/DateTime.h"
#include "foundation/time/TimeUtil.h"
#include "net/NetServices.h"
#include "net/ReplayDownload.h"
#include "shared/Pump.h"

namespace {

namespace fs = std::filesystem;
using ZarnNet::Glimra::BoardId;
using ZarnNet::Glimra::ReplayDownload;
using Blob = ReplayDownload::ReplayBlob;
using ZarnothUtils::DateTime;
using ZarnothUtils::TimeSpan;

// The shift added to the real clock, held in a function-local static so the plain function
// ShiftedNow can reach it. A negative value puts the code's clock in the past, a positive one in
// the future. The static outlives each test, so SetUp sets it back to zero.
TimeSpan& Offset() {
  static TimeSpan offset;
  return offset;
}
// A tick is 100 ns, so microseconds are multiplied by 10: one second is 1,000,000 microseconds, or
// 10,000,000 ticks. Real time keeps running under the shift, so two reads in one test can differ.
DateTime ShiftedNow() {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  return DateTime(DateTime::UnixEpochTicks + std::chrono::duration_cast<std::chrono::microseconds>(since).count() * 10,
                  ZarnothUtils::DateTimeKind::Utc) +
         Offset();
}

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

class ReplayCache : public nettest::NetTest {
 protected:
  // The base SetUp runs first because it clears the backend address, which is set here once the
  // port is known.
  void SetUp() override {
    NetTest::SetUp();
    Offset() = TimeSpan();
    DateTime::SetUtcNowSource(&ShiftedNow);
    // The pattern matches any POST path, and the hit is counted before the reply is chosen, so
    // failed requests count too. The handler runs on the server's threads while the test thread
    // reads hits_ and sets failing_, hence the atomics.
    server_.Post(R"(/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
      ++hits_;
      if (failing_) {
        // No status is set, so this failure goes out as HTTP 200 and only the JSON body marks it
        // as one. The errorMessage text is what the fallback test expects to get back from the
        // failed download.
        res.set_content(R"({"serverTime":1,"result":"FAILED","errorMessage":"no blob here"})", "application/json");
      } else {
        res.set_content(served_, "application/octet-stream");
      }
      (void)req;
    });
    // Binding before the thread starts makes the system-chosen port available for the address
    // below.
    const int port = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::yield();
    engine::Application::SetBackendUrl("http://127.0.0.1:" + std::to_string(port) + "/");
    // The game's reader refuses replays that start with "bad".
    ZarnNet::NetServices::Edit([](ZarnNet::NetServices& s) {
      s.readReplay = [](const std::vector<std::uint8_t>& b) {
        // The size check comes first so that a reply shorter than three bytes is not read past its
        // end. The exception's text reaches the caller as the download's failure.
        if (b.size() >= 3 && std::string(b.begin(), b.begin() + 3) == "bad") throw std::runtime_error("not a replay");
        return ZarnNet::ReplayFacts{};
      };
    });
  }
  void TearDown() override {
    // stop() makes listen_after_bind return; without it the join would wait forever. The join must
    // come before the fixture is destroyed, since the handler uses its members.
    server_.stop();
    thread_.join();
    ZarnNet::NetServices::Install({});
    DateTime::SetUtcNowSource(nullptr);
    NetTest::TearDown();
  }

  // Bytes on success, a reason on failure; both stay empty if the download never settles.
  struct Outcome {
    std::optional<std::vector<std::uint8_t>> bytes;
    std::optional<std::string> failure;
  };
  // Runs one download to its end on the test thread. The callbacks hold references to the locals
  // out and settled, so frames are pumped until one of them has fired.
  Outcome Download(const std::string& user, const std::string& board, double time) {
    Outcome out;
    bool settled = false;
    auto p = ReplayDownload::Download(listener_, BoardId::Parse(board), user, time);
    p.Done([&](const ReplayDownload::Bytes& b) {
      out.bytes = *b;
      settled = true;
    });
    p.Fail([&](const std::string& why) {
      out.failure = why;
      settled = true;
    });
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value.
    EXPECT_TRUE(testkit::Pump([&] { return settled; }, 500));
    engine::Engine::StepFrames(3);  // the record's store after the use
    return out;
  }

  // A record and its replay file as an earlier download left them, stored `age` seconds ago.
  void Stored(const std::string& user, const std::string& board, double time, const std::string& replay, double age) {
    Blob blob(user, board, time);
    fs::create_directories(blob.replayPath().dir);
    ZarnothUtils::FileIO::WriteAllBytes(blob.replayPath().unsafePath(), Bytes(replay));
    // The record takes its stored time from the shifted clock, so an age of 700 moves the clock
    // back 700 s. The shift has to last until the store below has settled.
    Offset() = TimeSpan::FromSeconds(-age);
    ZarnothUtils::Cached<Blob> cache;
    *cache.data() = blob;
    auto saved = cache.Store();
    ASSERT_TRUE(engine::Engine::StepUntil([&] { return saved.State() != Tessolt::DeferredState::Pending; }, 20));
    Offset() = TimeSpan();
  }

  // The time of 1 is a filler: the file name is built from user and board alone, so it finds the
  // record whatever run time that holds.
  nlohmann::json Record(const std::string& user, const std::string& board) {
    const auto bytes = ZarnothUtils::FileIO::ReadAllBytes(Blob(user, board, 1).cachedPath().unsafePath());
    std::size_t start = 0;
    while (start < bytes.size() && bytes[start] != '{') ++start;  // after the byte-order mark
    return nlohmann::json::parse(bytes.begin() + static_cast<std::ptrdiff_t>(start), bytes.end());
  }

  httplib::Server server_;
  std::thread thread_;
  std::atomic<int> hits_{0};
  std::atomic<bool> failing_{false};
  std::string served_ = "downloaded replay";
};

TEST_F(ReplayCache, ARecordServesTheSameUserAndBoardAtATimeNotFasterThanItsRun) {
  struct Case {
    const char* name;
    std::string user, board;
    double stored, requested;
    bool valid;
  };
  const Case cases[] = {
      {"a slower request", "u1", "career-a", 61.2, 61.5, true},
      {"the same time", "u1", "career-a", 61.2, 61.2, true},
      {"a faster request", "u1", "career-a", 62.0, 61.5, false},
      {"a requested time of zero", "u1", "career-a", 0.0, 0.0, false},
      {"a negative requested time", "u1", "career-a", -5.0, -1.0, false},
      {"another user", "u2", "career-a", 61.2, 61.5, false},
      {"another board", "u1", "career-a|nitro", 61.2, 61.5, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The request stays u1 on career-a, and the case's user and board describe the stored record.
    // A stored 61.2 serves a request for 61.5, while 62.0 does not. The zero and negative cases
    // would pass that comparison (-5 is below -1), so they show that times must also be positive.
    const Blob requested("u1", "career-a", c.requested);
    EXPECT_EQ(requested.IsCacheValid(Blob(c.user, c.board, c.stored)), c.valid);
  }
}

TEST_F(ReplayCache, FileNamesReplaceSeparatorsAndStayInsideTheCacheFolder) {
  const Blob blob("a:b", BoardId::Parse("career-x|nitro").ToString(), 10);
  EXPECT_EQ(blob.baseName(), "a_b-career-x_nitro");
  EXPECT_EQ(blob.cachedPath().filename, "a_b-career-x_nitro.glmx");
  EXPECT_EQ(blob.replayPath().filename, "a_b-career-x_nitro.replay");
  const std::string folder = GamePaths::cachedReplays().dir;
  // Parent steps, an absolute path, a bare ".." and a name longer than the 255 bytes many file
  // systems allow.
  for (const std::string& user : std::vector<std::string>{"../../escape", "/etc/passwd", "..", std::string(600, 'x')}) {
    const Blob hostile(user, "career-y", 10);
    EXPECT_TRUE(ZarnothUtils::PathUtil::IsInside(folder, hostile.cachedPath().unsafePath())) << user;
    EXPECT_TRUE(ZarnothUtils::PathUtil::IsInside(folder, hostile.replayPath().unsafePath())) << user;
    EXPECT_EQ(hostile.cachedPath().dir, folder);
  }
}

TEST_F(ReplayCache, AFreshRecordIsUsedWithoutAskingTheBackendAndItsWindowRestarts) {
  Stored("u1", "career-fresh", 61.2, "stored replay", 300);
  const auto before = Record("u1", "career-fresh")["timeStoredAt"];
  const auto first = Download("u1", "career-fresh", 61.5);
  ASSERT_TRUE(first.bytes) << *first.failure;
  EXPECT_EQ(*first.bytes, Bytes("stored replay"));
  EXPECT_EQ(hits_, 0);
  EXPECT_NE(Record("u1", "career-fresh")["timeStoredAt"], before);

  // 500 s later the window restarted by that use still holds.
  Offset() = TimeSpan::FromSeconds(500);
  const auto second = Download("u1", "career-fresh", 61.5);
  ASSERT_TRUE(second.bytes);
  EXPECT_EQ(hits_, 0);
}

TEST_F(ReplayCache, StaleOrMismatchingRecordsAreDownloadedAgainAndFallBackToTheFileOnFailure) {
  // Expired: downloaded again, the new bytes replace the file.
  Stored("u1", "career-stale", 61.2, "stored replay", 700);
  auto got = Download("u1", "career-stale", 61.5);
  ASSERT_TRUE(got.bytes) << *got.failure;
  EXPECT_EQ(*got.bytes, Bytes("downloaded replay"));
  EXPECT_EQ(hits_, 1);
  EXPECT_EQ(ZarnothUtils::FileIO::ReadAllBytes(Blob("u1", "career-stale", 1).replayPath().unsafePath()),
            Bytes("downloaded replay"));

  // A faster request than the stored run: downloaded again although fresh.
  Stored("u1", "career-faster", 62.0, "stored replay", 10);
  // hits_ adds up over the whole test, so this second download brings it to 2. The record is only
  // 10 s old, but its 62.0 is slower than the requested 61.5.
  got = Download("u1", "career-faster", 61.5);
  EXPECT_EQ(hits_, 2);
  EXPECT_EQ(*got.bytes, Bytes("downloaded replay"));
  EXPECT_DOUBLE_EQ(Record("u1", "career-faster")["_data"]["time"].get<double>(), 61.5);

  // The backend fails: an expired record's replay is used; without a record the download fails.
  failing_ = true;
  Stored("u1", "career-offline", 61.2, "stored replay", 700);
  got = Download("u1", "career-offline", 61.5);
  ASSERT_TRUE(got.bytes) << *got.failure;
  EXPECT_EQ(*got.bytes, Bytes("stored replay"));
  got = Download("u1", "career-none", 61.5);
  ASSERT_TRUE(got.failure);
  EXPECT_EQ(*got.failure, "no blob here");
  // A failed download must leave no record behind that a later request could take for a stored
  // replay.
  EXPECT_FALSE(fs::exists(Blob("u1", "career-none", 1).cachedPath().unsafePath()));
}

TEST_F(ReplayCache, AReplayTheGameCannotReadFailsTheDownload) {
  served_ = "bad bytes";
  const auto got = Download("u1", "career-bad", 61.5);
  ASSERT_TRUE(got.failure);
  EXPECT_EQ(*got.failure, "not a replay");
  // The bytes were stored by the refresh, so they are tried again without a new download.
  served_ = "downloaded replay";
  const int hits = hits_;
  // The record left by the first call has the requested time, 61.5, and equal times are valid, so
  // the stored bad bytes are read again although the backend would now send good ones.
  EXPECT_TRUE(Download("u1", "career-bad", 61.5).failure);
  EXPECT_EQ(hits_, hits);
}

}  // namespace
