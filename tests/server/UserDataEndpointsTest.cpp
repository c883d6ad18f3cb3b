// Players' save sections in the test backend: what an upload may hold, which copy wins, who may
// read a section, and that pulls chained by their timestamps never miss a write.

#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <map>
#include <set>
#include <thread>

#include "Backend.h"
#include "ServerTestSupport.h"
#include "UserDataEndpoints.h"
#include "shared/TempDir.h"

namespace {

using glimra::server::Backend;
using nlohmann::json;

json Field(const std::string& id, const std::string& value, std::int64_t timestamp, json isPublic = false) {
  return {{"id", id}, {"value", value}, {"isPublic", std::move(isPublic)}, {"timestamp", timestamp}};
}

json With(json field, const std::string& key, json value) {
  field[key] = std::move(value);
  return field;
}

class UserData : public ::testing::Test {
 protected:
  void SetUp() override {
    key_ = servertest::RandomKey();
    backend_ = std::make_unique<Backend>(
        Backend::Options{(dir_ / "db.sqlite").string(), "", [this] { return now_.load(); }, key_});
    glimra::server::RegisterCoreEndpoints(*backend_);
    glimra::server::RegisterUserDataEndpoints(*backend_);
  }

  json Login(const std::string& playerId) {
    json login = Call("login/googleplay", {{"playerId", playerId},
                                           {"name", playerId},
                                           {"timeZone", "UTC"},
                                           {"signInToken", servertest::TokenFor(*key_, "googleplay", playerId, now_)}});
    EXPECT_EQ(login["result"], "SUCCESS");
    return login;
  }
  json Call(const std::string& path, const json& data, const json* login = nullptr) {
    const std::string text = login ? servertest::Envelope(data, (*login)["userId"], (*login)["password"]).dump()
                                   : servertest::Envelope(data).dump();
    return json::parse(backend_->Handle(path, &text, {}).body);
  }
  json Set(const json& login, json fields) {
    return Call("glimra/setuserdata", {{"fields", std::move(fields)}}, &login);
  }
  json Pull(const json& login, json timestamp) {
    return Call("glimra/getuserdataupdates", {{"timestamp", std::move(timestamp)}}, &login);
  }
  json Read(const json* caller, const json& userId, json keys) {
    return Call("glimra/getuserdata", {{"userId", userId}, {"keys", std::move(keys)}}, caller);
  }

  std::atomic<std::int64_t> now_{1'700'000'000'000};
  std::optional<platform::SignInKey> key_;
  testkit::TempDir dir_{"userdata"};
  std::unique_ptr<Backend> backend_;
};

TEST(SectionTable, ThirtyThreeDistinctIdsWithTheirReaders) {
  std::set<std::string_view> ids;
  int readable = 0;
  for (const auto& s : glimra::server::kUserDataSections) {
    ids.insert(s.id);
    readable += s.readableByOthers;
  }
  EXPECT_EQ(ids.size(), 33u);
  EXPECT_EQ(readable, 14);
  EXPECT_EQ(glimra::server::ReadableByOthers("ZoneProgress+Data000005"), true);
  EXPECT_EQ(glimra::server::ReadableByOthers("WalletCurrencies+Data"), false);
  EXPECT_EQ(glimra::server::ReadableByOthers("ZoneProgress+Data000006"), std::nullopt);
  EXPECT_EQ(glimra::server::ReadableByOthers("Equipment"), std::nullopt);
}

TEST_F(UserData, RefusalTable) {
  const json ann = Login("gp-ann");
  const std::string ok = R"({"a":1})";
  json tooMany = json::array();
  for (int i = 0; i < 34; ++i) tooMany.push_back(Field("Career+Data", ok, 1));
  const std::string mib(std::size_t{1} << 20, ' ');
  const std::string deep = std::string(65, '[') + std::string(65, ']');
  const std::string bomb = std::string(std::size_t{1} << 19, '[') + std::string(std::size_t{1} << 19, ']');
  struct Case {
    const char* name;
    json fields;
  };
  const Case uploads[] = {
      {"no list", nullptr},
      {"not a list", json::object()},
      {"34 fields", tooMany},
      {"entry not an object", json::array({"Career+Data"})},
      {"no id", json::array({json{{"value", ok}, {"timestamp", 1}}})},
      {"id not a text", json::array({With(Field("x", ok, 1), "id", 7), Field("Career+Data", ok, 1)})},
      {"unknown id", json::array({Field("Career+Data", ok, 1), Field("Cash+Data", ok, 1)})},
      {"zone past the last", json::array({Field("ZoneProgress+Data000006", ok, 1)})},
      {"id twice", json::array({Field("Career+Data", ok, 1), Field("Career+Data", ok, 2)})},
      {"no value", json::array({json{{"id", "Career+Data"}, {"timestamp", 1}}})},
      {"value null", json::array({With(Field("Career+Data", ok, 1), "value", nullptr)})},
      {"value not a text", json::array({With(Field("Career+Data", ok, 1), "value", json{{"a", 1}})})},
      {"value over 1 MiB", json::array({Field("Career+Data", "\"" + mib + "\"", 1)})},
      {"value not JSON", json::array({Field("Career+Data", "{\"a\":", 1)})},
      {"value empty", json::array({Field("Career+Data", "", 1)})},
      {"value nests too deep", json::array({Field("Career+Data", deep, 1)})},
      {"value nests half a million deep", json::array({Field("Career+Data", bomb, 1)})},
      {"no timestamp", json::array({json{{"id", "Career+Data"}, {"value", ok}}})},
      {"negative timestamp", json::array({Field("Career+Data", ok, -1)})},
      {"fractional timestamp", json::array({With(Field("Career+Data", ok, 1), "timestamp", 1.5)})},
      {"timestamp a text", json::array({With(Field("Career+Data", ok, 1), "timestamp", "1")})},
      {"timestamp past 64 bits", json::array({With(Field("Career+Data", ok, 1), "timestamp", std::uint64_t{1} << 63)})},
  };
  for (const auto& c : uploads) {
    const json answer = c.fields.is_null() ? Call("glimra/setuserdata", json::object(), &ann) : Set(ann, c.fields);
    EXPECT_EQ(answer["result"], "WRONG_PARAMETERS") << c.name;
  }
  // A refused upload stores none of its fields, not even those before the bad one.
  EXPECT_EQ(Pull(ann, 0)["fields"], json::object());

  for (const json& t : {json(-1), json("0"), json(0.5), json::array()})
    EXPECT_EQ(Pull(ann, t)["result"], "WRONG_PARAMETERS") << t;

  json keys34 = json::array();
  for (int i = 0; i < 34; ++i) keys34.push_back("Career+Data");
  EXPECT_EQ(Read(&ann, std::string(65, 'a'), {"Career+Data"})["result"], "WRONG_PARAMETERS");
  EXPECT_EQ(Read(&ann, "", {"Career+Data"})["result"], "WRONG_PARAMETERS");
  EXPECT_EQ(Read(&ann, ann["userId"], keys34)["result"], "WRONG_PARAMETERS");
  EXPECT_EQ(Read(&ann, ann["userId"], {"Career+Data", 3})["result"], "WRONG_PARAMETERS");
  EXPECT_EQ(Read(&ann, ann["userId"], "Career+Data")["result"], "WRONG_PARAMETERS");

  // Writing and pulling one's own data needs a credential.
  EXPECT_EQ(Call("glimra/setuserdata", {{"fields", {Field("Career+Data", ok, 1)}}})["result"], "INVALID_CREDENTIALS");
  EXPECT_EQ(Call("glimra/getuserdataupdates", {{"timestamp", 0}})["result"], "INVALID_CREDENTIALS");

  // Every limit itself is allowed.
  json all = json::array();
  for (const auto& s : glimra::server::kUserDataSections) all.push_back(Field(std::string(s.id), ok, 0));
  all[0]["value"] = "\"" + mib.substr(2) + "\"";
  all[1]["value"] = std::string(64, '[') + std::string(64, ']');
  all[2]["timestamp"] = std::numeric_limits<std::int64_t>::max();
  all[3].erase("isPublic");
  const json stored = Set(ann, all);
  ASSERT_EQ(stored["result"], "SUCCESS") << stored["errorMessage"];
  EXPECT_EQ(stored["outOfDateKeys"], json::array());
  EXPECT_EQ(Pull(ann, 0)["fields"].size(), 33u);
  json keys33 = json::array();
  for (const auto& s : glimra::server::kUserDataSections) keys33.push_back(std::string(s.id));
  EXPECT_EQ(Read(nullptr, std::string(64, 'a'), keys33)["result"], "SUCCESS");
  EXPECT_EQ(Read(nullptr, ann["userId"], keys33)["fields"].size(), 14u);
}

TEST_F(UserData, OnlyTheServersTableMakesASectionReadableByOthers) {
  const json ann = Login("gp-ann");
  const json bob = Login("gp-bob");
  ASSERT_EQ(Set(ann, {Field("WalletCurrencies+Data", R"({"soft":999})", 10, true),
                      Field("Settings+Data", R"({"graphicsTrackDetails":1})", 10, "yes"),
                      Field("Equipment+Data", R"({"sled":"s1"})", 10, false)})["result"],
            "SUCCESS");
  const json keys = {"WalletCurrencies+Data", "Settings+Data", "Equipment+Data", "Career+Data", "Cash+Data"};
  // Private, never saved and unknown keys are all simply absent; the public one answers.
  const json expected = {{"Equipment+Data", R"({"sled":"s1"})"}};
  for (const json* caller : {&bob, static_cast<const json*>(nullptr)}) {
    const json answer = Read(caller, ann["userId"], keys);
    ASSERT_EQ(answer["result"], "SUCCESS");
    EXPECT_EQ(answer["fields"], expected);
  }
  // A player who never saved anything, and one who does not exist, answer the same empty map.
  EXPECT_EQ(Read(&ann, bob["userId"], keys)["fields"], json::object());
  EXPECT_EQ(Read(&ann, "no-such-user", keys)["fields"], json::object());
  // The owner pulls all three; nobody else's pull holds them.
  EXPECT_EQ(Pull(ann, 0)["fields"].size(), 3u);
  EXPECT_EQ(Pull(bob, 0)["fields"], json::object());
  // Uploading again with the claim reversed changes nothing about who may read.
  ASSERT_EQ(Set(ann, {Field("WalletCurrencies+Data", R"({"soft":1000})", 11, true),
                      Field("Equipment+Data", R"({"sled":"s2"})", 11, false)})["result"],
            "SUCCESS");
  EXPECT_EQ(Read(&bob, ann["userId"], keys)["fields"], json({{"Equipment+Data", R"({"sled":"s2"})"}}));
}

TEST_F(UserData, NewerIsStoredOlderIsListedEqualIsKept) {
  const json ann = Login("gp-ann");
  ASSERT_EQ(Set(ann, {Field("Career+Data", R"({"v":"server"})", 100), Field("Stats+Data", R"({"v":"server"})", 100),
                      Field("Profile+Data", R"({"v":"server"})", 100)})["result"],
            "SUCCESS");
  const std::int64_t before = Pull(ann, 0)["timestamp"];
  now_ += 1000;
  struct Case {
    const char* id;
    std::int64_t timestamp;
    const char* kept;  // the stored value afterwards
    bool listed;
  };
  const Case cases[] = {
      {"Career+Data", 101, R"({"v":"upload"})", false},   // newer: stored
      {"Stats+Data", 99, R"({"v":"server"})", true},      // older: the server's copy stays and is named
      {"Profile+Data", 100, R"({"v":"server"})", false},  // equal: kept, not named
      {"Missions+Data", 0, R"({"v":"upload"})", false},   // never stored: any time is newer
  };
  json fields = json::array();
  for (const auto& c : cases) fields.push_back(Field(c.id, R"({"v":"upload"})", c.timestamp));
  const json answer = Set(ann, fields);
  ASSERT_EQ(answer["result"], "SUCCESS");
  EXPECT_EQ(answer["outOfDateKeys"], json({"Stats+Data"}));

  const json all = Pull(ann, 0)["fields"];
  for (const auto& c : cases) {
    EXPECT_EQ(all.at(c.id)["value"], c.kept) << c.id;
    EXPECT_EQ(all.at(c.id)["timestamp"], std::string(c.kept).find("server") != std::string::npos ? 100 : c.timestamp)
        << c.id;
  }
  // Only what was stored carries a new change stamp: a kept copy is not pulled again.
  const json since = Pull(ann, before);
  EXPECT_EQ(since["fields"].size(), 2u);
  EXPECT_TRUE(since["fields"].contains("Career+Data"));
  EXPECT_TRUE(since["fields"].contains("Missions+Data"));
  EXPECT_GT(since["timestamp"].get<std::int64_t>(), before);
}

TEST_F(UserData, StampsIncreaseStrictlyWhenTheClockStandsStillOrGoesBack) {
  const json ann = Login("gp-ann");
  const json bob = Login("gp-bob");
  json first = Pull(ann, 0);
  EXPECT_EQ(first["timestamp"], 0);  // nothing saved yet
  std::int64_t timestamp = 0;
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    if (i == 3) now_ -= 60'000;  // the server clock is set back
    const std::string value = "{\"n\":" + std::to_string(i) + "}";
    ASSERT_EQ(Set(ann, {Field("Career+Data", value, i + 1)})["result"], "SUCCESS");
    ASSERT_EQ(Set(bob, {Field("Career+Data", value, i + 1)})["result"], "SUCCESS");  // another player's stamps
    const json pulled = Pull(ann, timestamp);
    ASSERT_EQ(pulled["fields"].size(), 1u);
    EXPECT_EQ(pulled["fields"]["Career+Data"]["value"], value);
    EXPECT_EQ(pulled["fields"]["Career+Data"]["timestamp"], i + 1);
    const std::int64_t next = pulled["timestamp"];
    EXPECT_GT(next, timestamp);
    if (i == 0) {
      EXPECT_EQ(next, now_.load());  // the first stamp is the server clock
    }
    timestamp = next;
    // Pulling again from the new timestamp finds nothing and keeps it.
    const json again = Pull(ann, timestamp);
    EXPECT_EQ(again["fields"], json::object());
    EXPECT_EQ(again["timestamp"], timestamp);
  }
}

TEST_F(UserData, NoWriteIsLostBetweenPullsWhileWritesLand) {
  const json ann = Login("gp-ann");
  const std::vector<std::string> ids = {"Career+Data", "Stats+Data", "Settings+Data", "Nitro+Data", "League+Data"};
  constexpr int kWrites = 300;
  std::atomic<bool> writing{true};
  // The clock stands still: only the per-player stamp rule keeps the writes apart.
  std::thread writer([&] {
    for (int i = 0; i < kWrites; ++i) {
      const json answer = Set(ann, {Field(ids[i % ids.size()], "{\"n\":" + std::to_string(i) + "}", i + 1)});
      EXPECT_EQ(answer["result"], "SUCCESS");
    }
    writing = false;
  });
  std::map<std::string, int> seen;
  std::int64_t timestamp = 0;
  int pulls = 0;
  const auto pull = [&] {
    const json answer = Pull(ann, timestamp);
    ASSERT_EQ(answer["result"], "SUCCESS");
    for (const auto& [id, field] : answer["fields"].items()) {
      const int n = json::parse(field["value"].get<std::string>())["n"];
      EXPECT_GT(n, seen.count(id) ? seen[id] : -1) << id;  // never an older copy after a newer one
      seen[id] = n;
    }
    timestamp = answer["timestamp"];
    ++pulls;
  };
  while (writing) pull();
  writer.join();
  pull();
  // Every section's last write reached the puller.
  for (std::size_t k = 0; k < ids.size(); ++k) {
    int last = kWrites - 1;
    while (last % static_cast<int>(ids.size()) != static_cast<int>(k)) --last;
    EXPECT_EQ(seen[ids[k]], last) << ids[k];
  }
  EXPECT_GT(pulls, 1);
}

}  // namespace
