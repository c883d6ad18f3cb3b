// Race events in the test backend: publishing checks, the listed events with the caller's
// standing, sessions used a UTC day, starts refused after the end or with none left, and scores
// on an event's boards refused 25 minutes after its end, entering a group and closing it once
// the event has ended.

#include <gtest/gtest.h>

#include <fstream>

#include "Backend.h"
#include "EventEndpoints.h"
#include "ScoreEndpoints.h"
#include "ServerTestSupport.h"
#include "shared/TempDir.h"

namespace {

using glimra::server::Backend;
using glimra::server::UploadedFile;
using nlohmann::json;

// In milliseconds, like the backend's clock: 86,400,000.
constexpr std::int64_t kDay = 24 * 60 * 60 * 1000;
// This is 22:13:20 UTC, not midnight. The first UTC day of the event therefore lasts less than two
// hours, and the three days of the window touch four UTC days.
constexpr std::int64_t kStart = 1'700'000'000'000;
constexpr std::int64_t kEnd = kStart + 3 * kDay;

// A valid record that tests copy and alter. It has two tracks, so the track indexes 0 and 1 exist,
// and no groupId, which stands for the group "".
json Jam() {
  return json{{"id", 9001},
              {"boardId", "jam9001"},
              {"type", "Jam"},
              {"name", "Jam"},
              {"startDate", kStart},
              {"endDate", kEnd},
              {"sessionFreeDailyCount", 1},
              {"sessionSeconds", 600},
              {"tracks", {"forest_loop", "sweden_lakes"}}};
}

// Events get into the backend through a JSON file and `PublishEvents`, then are read and played
// through the endpoints. Time stands still unless a test sets `now_`.
class Events : public ::testing::Test {
 protected:
  void SetUp() override {
    key_ = servertest::RandomKey();
    backend_ =
        std::make_unique<Backend>(Backend::Options{(dir_ / "db.sqlite").string(), "", [this] { return now_; }, key_});
    glimra::server::RegisterCoreEndpoints(*backend_);
    glimra::server::RegisterScoreEndpoints(*backend_);
    glimra::server::RegisterEventEndpoints(*backend_);
    backend_->SetPublicUrl("http://127.0.0.1:9");
  }
  // Takes a single record or an array of them. Each run overwrites the file, `printed_` and
  // `errors_`, so these must be checked before the next call.
  int Publish(const json& records) {
    const auto file = dir_ / "event.json";
    std::ofstream(file) << records.dump();
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int code = glimra::server::PublishEvents(*backend_, file.string());
    printed_ = testing::internal::GetCapturedStdout();
    errors_ = testing::internal::GetCapturedStderr();
    return code;
  }
  json Login(const std::string& playerId) {
    return Call("login/googleplay", {{"playerId", playerId},
                                     {"name", playerId},
                                     {"timeZone", "UTC"},
                                     {"signInToken", servertest::TokenFor(*key_, "googleplay", playerId, now_)}});
  }
  json Call(const std::string& path, const json& data, const json* login = nullptr,
            std::vector<UploadedFile> files = {}) {
    const std::string text = login ? servertest::Envelope(data, (*login)["userId"], (*login)["password"]).dump()
                                   : servertest::Envelope(data).dump();
    return json::parse(backend_->Handle(path, &text, files).body);
  }
  json Start(const json& login, int track) {
    return Call("glimra/events/starteventrace", {{"eventId", 9001}, {"trackIndex", track}}, &login);
  }
  // A json null leaves groupId out of the request altogether, while any other value is sent as it
  // is, even one of the wrong type.
  json Enter(const json& login, const json& group) {
    json data = {{"live", 0}, {"eventId", 9001}, {"startDate", kStart}, {"limitPlayerCount", true}};
    if (!group.is_null()) data["groupId"] = group;
    return Call("glimra/events/enterraceevent", data, &login);
  }
  json Finish(const json& login, const json& group) {
    json data = {{"eventId", 9001}};
    if (!group.is_null()) data["groupId"] = group;
    return Call("glimra/events/finishraceevent", data, &login);
  }
  // Gives -1 when the player has no row, otherwise the largest value of `column`. A second row
  // with a later time would thus show up as a changed value. The name is joined into the SQL
  // because a column cannot be bound as a parameter; it may also be an expression, such as a
  // COALESCE that turns NULL into 0.
  std::int64_t Entries(const std::string& userId, const char* column) {
    auto st = backend_->db().Prepare(std::string("SELECT COUNT(*), MAX(") + column +
                                     ") FROM race_event_players WHERE user_id = ?1");
    st.Bind(1, userId);
    // An aggregate without GROUP BY yields exactly one row even when nothing matches, so one step
    // is enough.
    st.Step();
    return st.Int(0) == 0 ? -1 : st.Int(1);
  }
  // Sends only the first phase of a score, without a replay file. That is enough to see whether
  // the board takes it.
  json Score(const json& login, const std::string& board, double time) {
    json data = {{"uploaded", false}, {"boardIds", {board}}, {"time", time}, {"levelId", "forest_loop"}};
    return Call("glimra/sethighscore", data, &login);
  }

  // One second into the event, so sessions are available from the outset.
  std::int64_t now_ = kStart + 1000;
  std::optional<platform::SignInKey> key_;
  testkit::TempDir dir_{"events"};
  std::unique_ptr<Backend> backend_;
  std::string printed_, errors_;
};

TEST_F(Events, PublishingRefusesBadRecordsAndStoresNothingOfABadList) {
  struct Case {
    const char* what;
    json change;
  };
  const Case cases[] = {
      {"no id", {{"id", nullptr}}},
      {"id 0", {{"id", 0}}},
      {"unsafe board", {{"boardId", "../x"}}},
      {"ends before it starts", {{"endDate", kStart - 1}}},
      {"no tracks", {{"tracks", json::array()}}},
      {"unsafe track", {{"tracks", {"forest_loop", "a b"}}}},
      {"negative free sessions", {{"sessionFreeDailyCount", -1}}},
      {"text id", {{"id", "9001"}}},
  };
  for (const Case& c : cases) {
    // Each bad record differs from the valid one in a single field, so its refusal has one
    // possible cause.
    json bad = Jam();
    bad.update(c.change);
    // `update` would store the null under "id". Erasing the key tests a record where it is truly
    // absent.
    if (c.change.contains("id") && c.change["id"].is_null()) bad.erase("id");
    // The valid record comes first: if records were stored while the list was still being checked,
    // it would remain and be found after the loop.
    EXPECT_EQ(Publish(json::array({Jam(), bad})), 1) << c.what;
    EXPECT_NE(errors_.find("cannot publish"), std::string::npos) << c.what;
  }
  EXPECT_EQ(Call("glimra/events/getraceevents", json::object())["raceEvents"].size(), 0u);
  ASSERT_EQ(Publish(Jam()), 0);
  EXPECT_EQ(printed_, "event 9001\n");
  ASSERT_EQ(Publish(Jam()), 0);  // again: replaced, not doubled
  EXPECT_EQ(Call("glimra/events/getraceevents", json::object())["raceEvents"].size(), 1u);
}

TEST_F(Events, ListedEventsCarryTheCallersStandingAndEndedOnesGoAfterAFortnight) {
  // Starts at the very moment the other event ends and runs for one day.
  json later = Jam();
  later["id"] = 9002;
  later["startDate"] = kEnd;
  later["endDate"] = kEnd + kDay;
  // Published with the later event first, so the order in the answer has to come from sorting by
  // start.
  ASSERT_EQ(Publish(json::array({later, Jam()})), 0);
  const json ann = Login("gp-ann");
  json list = Call("glimra/events/getraceevents", json::object(), &ann);
  ASSERT_EQ(list["result"], "SUCCESS");
  ASSERT_EQ(list["raceEvents"].size(), 2u);
  EXPECT_EQ(list["raceEvents"][0]["id"], 9001);  // by start
  // One number for each track: on the first day, each of the two has its one free session.
  EXPECT_EQ(list["raceEvents"][0]["userStats"]["earnedSessions"], json({1, 1}));
  EXPECT_EQ(list["raceEvents"][1]["userStats"]["earnedSessions"], json({0, 0}));  // not started
  EXPECT_FALSE(Call("glimra/events/getraceevents", json::object())["raceEvents"][0].contains("userStats"));
  // Ended events stay listed for 14 days, for the past tab and the prizes.
  const std::int64_t fortnight = 14 * kDay;
  // Event 9001 ends at `kEnd`, so it is gone at exactly `kEnd` + 14 days: the limit itself is
  // outside. Event 9002 ends a day later, is still listed then, and goes at `kEnd` + 15 days.
  const struct {
    std::int64_t now;
    std::vector<int> ids;
  } cases[] = {{kEnd + 1, {9001, 9002}}, {kEnd + fortnight, {9002}}, {kEnd + kDay + fortnight, {}}};
  for (const auto& c : cases) {
    now_ = c.now;
    list = Call("glimra/events/getraceevents", json::object(), &ann);
    std::vector<int> ids;
    for (const auto& e : list["raceEvents"]) ids.push_back(e["id"].get<int>());
    EXPECT_EQ(ids, c.ids) << c.now - kEnd;
  }
}

TEST_F(Events, OneFreeSessionATrackEachUtcDayAndNoneAfterTheEnd) {
  ASSERT_EQ(Publish(Jam()), 0);
  const json ann = Login("gp-ann"), bob = Login("gp-bob");
  json first = Start(ann, 0);
  ASSERT_EQ(first["result"], "SUCCESS");
  EXPECT_TRUE(first["canStartRace"]);
  EXPECT_EQ(first["userStats"]["usedSessions"], json({1, 0}));
  // Track 0 had one session and has used it. The request still succeeds; only `canStartRace` tells
  // of the refusal.
  EXPECT_FALSE(Start(ann, 0)["canStartRace"]);
  EXPECT_EQ(Start(ann, 0)["userStats"]["usedSessions"], json({1, 0}));  // a refusal uses nothing
  // Sessions are counted by track and by player, so neither Ann's other track nor Bob's first is
  // touched by what she used.
  EXPECT_TRUE(Start(ann, 1)["canStartRace"]);
  EXPECT_TRUE(Start(bob, 0)["canStartRace"]);
  now_ += kDay;  // the next UTC day grants another
  EXPECT_TRUE(Start(ann, 0)["canStartRace"]);
  now_ = kEnd;  // the end itself is no longer inside the window
  // Bob has not yet raced on track 1, so it is the time and not a lack of sessions that refuses
  // him.
  EXPECT_FALSE(Start(bob, 1)["canStartRace"]);

  // With two tracks, 2 is the first index out of range. An unknown event gets a different answer.
  EXPECT_EQ(Start(ann, 2)["result"], "WRONG_PARAMETERS");
  EXPECT_EQ(Call("glimra/events/starteventrace", {{"eventId", 77}, {"trackIndex", 0}}, &ann)["result"], "FAILED");
  EXPECT_NE(Call("glimra/events/starteventrace", {{"eventId", 9001}, {"trackIndex", 0}})["result"], "SUCCESS");
}

TEST_F(Events, UnlimitedSessionsNeverRunOut) {
  json open = Jam();
  open["unlimitedSessions"] = true;
  // With no free sessions at all, a start can be allowed only by the unlimited flag.
  open["sessionFreeDailyCount"] = 0;
  ASSERT_EQ(Publish(open), 0);
  const json ann = Login("gp-ann");
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(Start(ann, 0)["canStartRace"]) << i;
}

TEST_F(Events, EventBoardScoresAreRefused25MinutesAfterTheEnd) {
  ASSERT_EQ(Publish(Jam()), 0);
  const json ann = Login("gp-ann");
  struct Case {
    std::int64_t at;
    const char* board;
    bool taken;
  };
  // The last moment is inside: `kEnd` + 1,500,000 ms is taken, one millisecond more is refused.
  // The event must be recognised on its track board, its overall board, and where its part of the
  // id follows a prefix.
  const Case cases[] = {
      {kEnd + 25 * 60 * 1000, "event-jam9001|forest_loop", true},
      {kEnd + 25 * 60 * 1000 + 1, "event-jam9001|forest_loop", false},
      {kEnd + 25 * 60 * 1000 + 1, "event-jam9001|overall", false},
      {kEnd + 25 * 60 * 1000 + 1, "slow|event-jam9001|forest_loop", false},
      {kEnd + kDay, "event-otherjam|forest_loop", true},  // no such event: not ours to close
  };
  for (const Case& c : cases) {
    now_ = c.at;
    const json answer = Score(ann, c.board, 60);
    EXPECT_EQ(answer["result"] == "SUCCESS", c.taken) << c.board << " at +" << (c.at - kEnd) << ": " << answer;
  }
}

TEST_F(Events, EnteringAnswersTheStandingAndRemembersTheFirstEntry) {
  json grouped = Jam();
  grouped["groupId"] = "g1";
  ASSERT_EQ(Publish(grouped), 0);
  const json ann = Login("gp-ann");
  const std::string annId = ann["userId"];
  json first = Enter(ann, "g1");
  ASSERT_EQ(first["result"], "SUCCESS") << first;
  // Entering uses up no session: the standing shows the same amounts as the list of events.
  EXPECT_EQ(first["userStats"]["earnedSessions"], json({1, 1}));
  EXPECT_FALSE(first["userStats"]["didFinish"]);
  EXPECT_EQ(Entries(annId, "entered_ms"), now_);
  now_ += 5000;
  EXPECT_EQ(Enter(ann, "g1")["result"], "SUCCESS");
  EXPECT_EQ(Entries(annId, "entered_ms"), now_ - 5000);  // one row, the first time kept

  // A null `result` marks a case where any answer but SUCCESS will do.
  const struct {
    const char* what;
    json group;
    std::int64_t eventId;
    bool signedIn;
    const char* result;
  } refused[] = {
      {"another group", "g2", 9001, true, "WRONG_PARAMETERS"},
      {"a group that is no text", 7, 9001, true, "WRONG_PARAMETERS"},
      {"no such event", "g1", 77, true, "FAILED"},
      {"signed out", "g1", 9001, false, nullptr},
  };
  for (const auto& c : refused) {
    json data = {{"eventId", c.eventId}, {"groupId", c.group}};
    const json answer = Call("glimra/events/enterraceevent", data, c.signedIn ? &ann : nullptr);
    if (c.result) {
      EXPECT_EQ(answer["result"], c.result) << c.what;
    }
    EXPECT_NE(answer["result"], "SUCCESS") << c.what;
  }
  // Signing in alone creates no entry, so Bob has no row.
  EXPECT_EQ(Entries(Login("gp-bob")["userId"], "entered_ms"), -1);
}

TEST_F(Events, FinishingClosesThePlayersGroupOnlyAfterTheEndAndOnlyOnce) {
  ASSERT_EQ(Publish(Jam()), 0);  // no groupId: the group is ""
  const json ann = Login("gp-ann"), bob = Login("gp-bob");
  const std::string annId = ann["userId"];
  ASSERT_EQ(Enter(ann, nullptr)["result"], "SUCCESS");
  // The steps share one row and must run in this order. Another group is refused at `kEnd`, when
  // the player's own could already be closed, so the group is the cause. The last step sends ""
  // where the one before left the group out: both mean the same group, and the first closing time
  // stays.
  const struct {
    const char* what;
    std::int64_t at;
    json group;
    const char* result;
    std::int64_t finishedAt;  // -1: no row; 0: a row not closed
  } steps[] = {
      {"while it runs", kEnd - 1, "", "FAILED", 0},
      {"another group", kEnd, "g9", "WRONG_PARAMETERS", 0},
      {"at the end", kEnd, nullptr, "SUCCESS", kEnd},
      {"again later: no change", kEnd + kDay, "", "SUCCESS", kEnd},
  };
  for (const auto& s : steps) {
    now_ = s.at;
    EXPECT_EQ(Finish(ann, s.group)["result"], s.result) << s.what;
    // The COALESCE keeps an entered but open row (0) apart from no row at all (-1).
    EXPECT_EQ(Entries(annId, "COALESCE(finished_ms, 0)"), s.finishedAt) << s.what;
  }
  json list = Call("glimra/events/getraceevents", json::object(), &ann);
  EXPECT_TRUE(list["raceEvents"][0]["userStats"]["didFinish"]);
  EXPECT_TRUE(Enter(ann, "")["userStats"]["didFinish"]);
  list = Call("glimra/events/getraceevents", json::object(), &bob);
  EXPECT_FALSE(list["raceEvents"][0]["userStats"]["didFinish"]);  // only the caller's group closed
  // A player who never entered may still close it (the prize list does so after the end).
  EXPECT_EQ(Finish(bob, "")["result"], "SUCCESS");
  // Finishing makes the missing row itself, stamped with the clock as the last step left it.
  EXPECT_EQ(Entries(bob["userId"], "COALESCE(finished_ms, 0)"), kEnd + kDay);
  EXPECT_NE(Call("glimra/events/finishraceevent", {{"eventId", 9001}})["result"], "SUCCESS");
}

}  // namespace
