// Published levels in the test backend: what publishing accepts, what the two level endpoints
// answer, and the command-line publish.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "Backend.h"
#include "LevelEndpoints.h"
#include "ServerTestSupport.h"
#include "net/Json.h"
#include "net/endpoints/LevelRecords.h"
#include "shared/ServerProcess.h"
#include "shared/TempDir.h"

namespace {

using glimra::server::Backend;
using glimra::server::LevelStore;
using nlohmann::json;

// The smallest bytes the store takes for a level data file: the magic number, a version and a
// header whose sections are all absent (the track the store checks included).
std::string FakeLevelFile(std::size_t size = 64, char fill = 'x') {
  std::string data(size, fill);
  const unsigned char head[] = {0xCE, 0xFA, 0x55, 0x0A, 5, 0, 0, 0};
  for (std::size_t i = 0; i < 48 && i < size; ++i) data[i] = i < sizeof head ? static_cast<char>(head[i]) : '\0';
  return data;
}

std::string FixtureText(const std::string& name) {
  std::ifstream in(std::string(GLIMRA_FIXTURES_DIR "/") + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

json Meta(const std::string& id) {
  return {{"updated", "0001-01-01T00:00:00.0000000"},
          {"id", id},
          {"name", "Fjord"},
          {"creatorId", nullptr},
          {"creatorName", "Glimra"},
          {"targetSnowmobileTier", 2},
          {"laps", 3},
          {"environment", "Norway"},
          {"environmentVariation", "default"},
          {"isImmortalized", false},
          {"ratingRatio", 0.0},
          {"hasPowderSnow", true},
          {"hasIce", false},
          {"hasRamps", true},
          {"hasWater", true}};
}

class LevelEndpoints : public ::testing::Test {
 protected:
  void SetUp() override { Open(); }
  void TearDown() override { backend_.reset(); }
  void Open() {
    backend_.reset();
    backend_ = std::make_unique<Backend>(Backend::Options{(dir_ / "db.sqlite").string(), "", [] { return now; }});
    glimra::server::RegisterCoreEndpoints(*backend_);
    glimra::server::RegisterLevelEndpoints(*backend_);
  }
  std::string Publish(const json& meta, const std::string& data) {
    return LevelStore(backend_->db()).Publish(meta, data, backend_->Now());
  }
  glimra::server::HttpAnswer Call(const std::string& path, const json& data) {
    const std::string text = servertest::Envelope(data).dump();
    return backend_->Handle(path, &text, {});
  }

  static constexpr std::int64_t now = 1'700'000'000'000;
  testkit::TempDir dir_{"levels"};
  std::unique_ptr<Backend> backend_;
};

TEST_F(LevelEndpoints, RecordsOfKnownIdsAndTheMissingOnesReadAsTheClientsAnswer) {
  Publish(Meta("fjord-1"), FakeLevelFile());
  Publish(Meta("ramp_2"), FakeLevelFile());
  const auto http = Call("glimra/getpublishedlevelsfromids",
                         {{"levelIds", {"fjord-1", "nope", "ramp_2", "fjord-1", "x' OR '1'='1", "../fjord-1"}}});
  ASSERT_EQ(http.status, 200) << http.body;
  const auto answer =
      ZarnNet::Json::FromJson<ZarnNet::API::GetPublishedLevelsFromIdsResponse>(ZarnNet::Json::Reader::parse(http.body));
  EXPECT_EQ(answer.result, Zarnoth::Net::ResponseStatus::SUCCESS);
  ASSERT_EQ(answer.levels.size(), 2u);
  const auto& l = answer.levels.at("fjord-1");
  EXPECT_EQ(l.id, "fjord-1");
  EXPECT_EQ(l.name, "Fjord");
  EXPECT_EQ(l.creatorId, "");
  EXPECT_EQ(l.creatorName, "Glimra");
  EXPECT_EQ(l.uploaded, now);
  EXPECT_EQ(l.laps, 3);
  EXPECT_EQ(l.targetSnowmobileTier, 2);
  EXPECT_EQ(l.environment, "Norway");
  EXPECT_EQ(l.environmentVariation, "default");
  EXPECT_TRUE(l.hasPowderSnow && l.hasRamps && l.hasWater);
  EXPECT_FALSE(l.hasIce || l.isImmortalized || l.isFavorite);
  EXPECT_FALSE(l.isLiked.has_value());
  // Asked twice, listed once; ids no level can have are just unknown.
  EXPECT_EQ(answer.missingLevels, (std::vector<std::string>{"nope", "x' OR '1'='1", "../fjord-1"}));
}

TEST_F(LevelEndpoints, DownloadGivesTheStoredBytesAndPublishingAgainReplacesThem) {
  std::string data = FakeLevelFile(100'000, '\0');
  data[5000] = '{';  // binary content of every byte value survives
  for (int i = 0; i < 256; ++i) data[100 + static_cast<std::size_t>(i)] = static_cast<char>(i);
  Publish(Meta("fjord"), data);
  auto http = Call("glimra/downloadlevel", {{"levelId", "fjord"}});
  EXPECT_EQ(http.status, 200);
  EXPECT_EQ(http.contentType, "application/octet-stream");
  EXPECT_EQ(http.body, data);

  json renamed = Meta("fjord");
  renamed["name"] = "Fjord II";
  Publish(renamed, FakeLevelFile(80, 'y'));
  Open();  // and the database keeps it across a restart
  EXPECT_EQ(Call("glimra/downloadlevel", {{"levelId", "fjord"}}).body, FakeLevelFile(80, 'y'));
  const json ids = json::parse(Call("glimra/getpublishedlevelsfromids", {{"levelIds", {"fjord"}}}).body);
  EXPECT_EQ(ids["levels"]["fjord"]["name"], "Fjord II");
}

struct BadRequest {
  const char* path;
  json data;
  const char* result;
};

TEST_F(LevelEndpoints, MalformedAndUnknownRequestsAreRefusedWithTheirResult) {
  Publish(Meta("fjord"), FakeLevelFile());
  const std::vector<BadRequest> cases = {
      {"glimra/getpublishedlevelsfromids", json::object(), "WRONG_PARAMETERS"},
      {"glimra/getpublishedlevelsfromids", {{"levelIds", "fjord"}}, "WRONG_PARAMETERS"},
      {"glimra/getpublishedlevelsfromids", {{"levelIds", {"fjord", 7}}}, "WRONG_PARAMETERS"},
      {"glimra/getpublishedlevelsfromids", {{"levelIds", std::vector<std::string>(201, "fjord")}}, "WRONG_PARAMETERS"},
      {"glimra/downloadlevel", json::object(), "WRONG_PARAMETERS"},
      {"glimra/downloadlevel", {{"levelId", 12}}, "WRONG_PARAMETERS"},
      {"glimra/downloadlevel", {{"levelId", "../db.sqlite"}}, "WRONG_PARAMETERS"},
      {"glimra/downloadlevel", {{"levelId", "fjord' --"}}, "WRONG_PARAMETERS"},
      {"glimra/downloadlevel", {{"levelId", "lake"}}, "FAILED"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " " + c.data.dump());
    const auto http = Call(c.path, c.data);
    const json body = json::parse(http.body);  // a failure is JSON even for the download
    EXPECT_EQ(body["result"], c.result);
    EXPECT_TRUE(body["errorMessage"].is_string());
  }
  // Nothing above changed the stored level.
  EXPECT_EQ(Call("glimra/downloadlevel", {{"levelId", "fjord"}}).body, FakeLevelFile());
}

TEST_F(LevelEndpoints, PublishingRefusesWhatCouldNotBeServedSafely) {
  const auto with = [](const char* key, json value) {
    json m = Meta("ok");
    m[key] = std::move(value);
    return m;
  };
  struct Case {
    const char* what;
    json meta;
    std::string data;
  };
  const std::vector<Case> cases = {
      {"not an object", json::array({"ok"}), FakeLevelFile()},
      {"no id", with("id", nullptr), FakeLevelFile()},
      {"empty id", with("id", ""), FakeLevelFile()},
      {"separator", with("id", "a/b"), FakeLevelFile()},
      {"parent folder", with("id", ".."), FakeLevelFile()},
      {"space", with("id", "a b"), FakeLevelFile()},
      {"quote", with("id", "a'b"), FakeLevelFile()},
      {"too long id", with("id", std::string(65, 'a')), FakeLevelFile()},
      {"id not text", with("id", 5), FakeLevelFile()},
      {"name not text", with("name", 5), FakeLevelFile()},
      {"name too long", with("name", std::string(129, 'n')), FakeLevelFile()},
      {"laps as text", with("laps", "3"), FakeLevelFile()},
      {"negative laps", with("laps", -1), FakeLevelFile()},
      {"flag as number", with("hasIce", 1), FakeLevelFile()},
      {"empty data", Meta("ok"), ""},
      {"not a level file", Meta("ok"), std::string(64, 'x')},
      {"too large", Meta("ok"), FakeLevelFile((16u << 20) + 1)},
      // The game's reader would refuse it: a track point moved far along x, out of order.
      {"track out of order", Meta("ok"), FixtureText("level/far_point.data.glmx")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_THROW(Publish(c.meta, c.data), std::invalid_argument);
  }
  const json answer = json::parse(Call("glimra/getpublishedlevelsfromids", {{"levelIds", {"ok"}}}).body);
  EXPECT_TRUE(answer["levels"].empty());
  // The limits themselves are allowed, and a byte-swapped file is a level file too.
  EXPECT_EQ(Publish(with("id", std::string(64, 'a')), FakeLevelFile(16u << 20)), std::string(64, 'a'));
  std::string swapped = FakeLevelFile();
  swapped.replace(0, 4, std::string("\x0A\x55\xFA\xCE", 4));
  EXPECT_EQ(Publish(Meta("swapped"), swapped), "swapped");
}

TEST_F(LevelEndpoints, CommandLinePublishStoresTheLevelAndExits) {
  if (!std::filesystem::exists(testkit::ServerBinary())) GTEST_SKIP() << "no glimra-server";
  const auto meta = dir_ / "fjord.meta.glmx";
  const auto data = dir_ / "fjord.data.glmx";
  std::ofstream(meta, std::ios::binary) << "\xEF\xBB\xBF" << Meta("cli-fjord").dump(1, '\t');  // a level meta file
  std::ofstream(data, std::ios::binary) << FakeLevelFile(300, 'z');
  const std::string db = (dir_ / "cli.sqlite").string();
  EXPECT_EQ(testkit::RunServerCommand({"--db", db, "--publish-level", meta.string(), data.string()}), 0);
  EXPECT_NE(testkit::RunServerCommand({"--db", db, "--publish-level", data.string(), data.string()}), 0);
  EXPECT_NE(testkit::RunServerCommand({"--db", db, "--publish-level", meta.string(), (dir_ / "missing").string()}), 0);

  Backend served({db, "", {}});
  glimra::server::RegisterLevelEndpoints(served);
  const std::string text = servertest::Envelope({{"levelId", "cli-fjord"}}).dump();
  EXPECT_EQ(served.Handle("glimra/downloadlevel", &text, {}).body, FakeLevelFile(300, 'z'));
}

}  // namespace
