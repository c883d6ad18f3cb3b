// Attempts and medals sent by the track statistics, as the published-level answers show them.

#include <gtest/gtest.h>

#include "Backend.h"
#include "LevelEndpoints.h"
#include "ServerTestSupport.h"
#include "shared/TempDir.h"

namespace {

using glimra::server::Backend;
using nlohmann::json;

// Each test runs on a fresh backend and database holding the one published level fjord-1 with no
// progress recorded. Requests go straight to Backend::Handle in this process, so the tests compare
// the parsed answer body.
class LevelProgress : public ::testing::Test {
 protected:
  void SetUp() override {
    key_ = servertest::RandomKey();
    // The backend gets the same key that Login later signs its tokens with, so key_ has to be
    // filled first. The clock lambda needs no capture because now is a static constant.
    backend_ = std::make_unique<Backend>(Backend::Options{(dir_ / "db.sqlite").string(), "", [] { return now; }, key_});
    glimra::server::RegisterCoreEndpoints(*backend_);
    glimra::server::RegisterLevelEndpoints(*backend_);
    std::string data(64, 'x');
    // After the loop bytes 0 to 7 hold this head, bytes 8 to 47 are zero and the last 16 keep
    // their 'x'.
    const unsigned char head[] = {0xCE, 0xFA, 0x55, 0x0A, 5, 0, 0, 0};
    // Sections all absent: the store checks a track only when the file has one.
    for (std::size_t i = 0; i < 48; ++i) data[i] = i < sizeof head ? static_cast<char>(head[i]) : '\0';
    glimra::server::LevelStore(backend_->db()).Publish({{"id", "fjord-1"}, {"name", "Fjord"}}, data, now);
  }
  json Login(const std::string& playerId) {
    return Call("login/googleplay", {{"playerId", playerId},
                                     {"name", playerId},
                                     {"timeZone", "UTC"},
                                     {"signInToken", servertest::TokenFor(*key_, "googleplay", playerId, now)}});
  }
  json Call(const std::string& path, const json& data, const json* login = nullptr) {
    // Without a login the envelope carries no user id or password, which is how a test asks as a
    // signed-out player.
    const std::string text = login ? servertest::Envelope(data, (*login)["userId"], (*login)["password"]).dump()
                                   : servertest::Envelope(data).dump();
    return json::parse(backend_->Handle(path, &text, {}).body);
  }
  json Level(const json* login) {
    return Call("glimra/getpublishedlevelsfromids", {{"levelIds", {"fjord-1"}}}, login)["levels"]["fjord-1"];
  }

  static constexpr std::int64_t now = 1'700'000'000'000;
  std::optional<platform::SignInKey> key_;
  // Declared before backend_ and so destroyed after it: the backend goes first, while the
  // directory of its database still exists.
  testkit::TempDir dir_{"progress"};
  std::unique_ptr<Backend> backend_;
};

TEST_F(LevelProgress, AttemptsAddUpAndTheBestMedalStays) {
  const json ann = Login("gp-ann");
  const json bob = Login("gp-bob");
  ASSERT_EQ(Call("glimra/updatelevelprogress",
                 {{"levelId", "fjord-1"}, {"attemptsSinceLastUpdate", 3}, {"progress", "Silver"}}, &ann)["result"],
            "SUCCESS");
  // A medal may come as a name or a number. Silver reads back as 2, so this 1 is lower and must
  // not replace it, while its 2 attempts still add to the 3.
  ASSERT_EQ(Call("glimra/updatelevelprogress",
                 {{"levelId", "fjord-1"}, {"attemptsSinceLastUpdate", 2}, {"progress", 1}}, &ann)["result"],
            "SUCCESS");
  // 10000 is the most one update may carry. The total on fjord-1 is then 3 + 2 + 10000 = 10005,
  // and the built-in level's attempt below must not enter it.
  ASSERT_EQ(
      Call("glimra/updatelevelprogress", {{"levelId", "fjord-1"}, {"attemptsSinceLastUpdate", 10000}}, &bob)["result"],
      "SUCCESS");
  // Built-in levels are not published but their progress is kept.
  EXPECT_EQ(
      Call("glimra/updatelevelprogress", {{"levelId", "norway_fjord"}, {"attemptsSinceLastUpdate", 1}}, &ann)["result"],
      "SUCCESS");

  const json mine = Level(&ann);
  EXPECT_EQ(mine["playerAttempts"], 5);
  EXPECT_EQ(mine["progress"], 2);
  EXPECT_EQ(mine["globalAttempts"], 10005);
  const json anyone = Level(nullptr);
  EXPECT_EQ(anyone["playerAttempts"], 0);
  EXPECT_EQ(anyone["globalAttempts"], 10005);
}

TEST_F(LevelProgress, RefusedUpdatesChangeNothing) {
  const json ann = Login("gp-ann");
  struct Case {
    const char* name;
    json data;
    const char* result;
  };
  // The two medal cases send no attempts, so the medal alone is what gets them refused.
  const Case cases[] = {
      {"too many", {{"levelId", "fjord-1"}, {"attemptsSinceLastUpdate", 10001}}, "WRONG_PARAMETERS"},
      {"negative", {{"levelId", "fjord-1"}, {"attemptsSinceLastUpdate", -1}}, "WRONG_PARAMETERS"},
      {"fraction", {{"levelId", "fjord-1"}, {"attemptsSinceLastUpdate", 1.5}}, "WRONG_PARAMETERS"},
      {"medal", {{"levelId", "fjord-1"}, {"progress", "Platinum"}}, "WRONG_PARAMETERS"},
      {"medal number", {{"levelId", "fjord-1"}, {"progress", 4}}, "WRONG_PARAMETERS"},
      {"level id", {{"levelId", "../fjord-1"}, {"attemptsSinceLastUpdate", 1}}, "WRONG_PARAMETERS"},
      {"no level", {{"attemptsSinceLastUpdate", 1}}, "WRONG_PARAMETERS"},
  };
  for (const auto& c : cases) EXPECT_EQ(Call("glimra/updatelevelprogress", c.data, &ann)["result"], c.result) << c.name;
  EXPECT_EQ(Call("glimra/updatelevelprogress", {{"levelId", "fjord-1"}, {"attemptsSinceLastUpdate", 1}})["result"],
            "INVALID_CREDENTIALS");
  // Read after the whole table, so a refused update that had still stored its attempts would show
  // here.
  EXPECT_EQ(Level(&ann)["globalAttempts"], 0);
  EXPECT_EQ(Level(&ann)["playerAttempts"], 0);
}

}  // namespace
