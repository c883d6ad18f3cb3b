// The career's track packs in the test backend: publishing a folder of packs and levels (twice
// changes nothing, bad folders store no pack) and the pack endpoint's answers.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Backend.h"
#include "CareerEndpoints.h"
#include "LevelEndpoints.h"
#include "ServerTestSupport.h"
#include "shared/TempDir.h"

namespace {

namespace fs = std::filesystem;
using glimra::server::Backend;
using nlohmann::json;

// The smallest level data file the store takes (see LevelEndpointsTest).
std::string FakeLevelFile(char fill) {
  // The result is 64 bytes: the 8 head bytes, 40 zeros, then 16 copies of `fill`. Two fills
  // therefore give files that differ only in those last 16 bytes, which is how a test makes a
  // changed level.
  std::string data(64, fill);
  const unsigned char head[] = {0xCE, 0xFA, 0x55, 0x0A, 5, 0, 0, 0};
  for (std::size_t i = 0; i < 48; ++i) data[i] = i < sizeof head ? static_cast<char>(head[i]) : '\0';
  return data;
}

// Each test publishes from a folder on disk and asks the pack endpoint through `Handle`. `dir_` is
// declared before `backend_`, so the backend is destroyed first, while the object that owns its
// database path still lives.
class CareerEndpoints : public ::testing::Test {
 protected:
  void SetUp() override {
    backend_ = std::make_unique<Backend>(Backend::Options{(dir_ / "db.sqlite").string(), "", [] { return now; }});
    glimra::server::RegisterCoreEndpoints(*backend_);
    glimra::server::RegisterLevelEndpoints(*backend_);
    glimra::server::RegisterCareerEndpoints(*backend_);
    // An ofstream creates no directories, so without these the writes in `AddLevel` would fail
    // silently.
    fs::create_directories(folder() / "Levels" / "Meta");
    fs::create_directories(folder() / "Levels" / "Data");
  }
  fs::path folder() const { return dir_ / "career-server"; }
  // Writes the two files of one level under a shared id. A second call with the same id overwrites
  // both.
  void AddLevel(const std::string& id, char fill = 'x') {
    std::ofstream(folder() / "Levels" / "Meta" / (id + ".meta.glmx"), std::ios::binary)
        << "\xEF\xBB\xBF" << json{{"id", id}, {"name", "Track " + id}, {"laps", 1}}.dump();
    std::ofstream(folder() / "Levels" / "Data" / (id + ".data.glmx"), std::ios::binary) << FakeLevelFile(fill);
  }
  // Takes raw text instead of json, so that a test can also write lists that do not parse.
  void WritePacks(const std::string& text) {
    std::ofstream(folder() / "zones_level_ids.json", std::ios::binary) << text;
  }
  json Pack(const std::string& id) {
    const std::string text = servertest::Envelope({{"packId", id}}).dump();
    return json::parse(backend_->Handle("glimra/getlevelpack", &text, {}).body);
  }
  // `printed_` holds the output of the latest run alone. Stderr is left to the caller, which the
  // refusal test captures around this call.
  int Publish() {
    testing::internal::CaptureStdout();
    const int code = glimra::server::PublishCareer(*backend_, folder().string());
    printed_ = testing::internal::GetCapturedStdout();
    return code;
  }

  static constexpr std::int64_t now = 1'700'000'000'000;
  testkit::TempDir dir_{"career-packs"};
  std::unique_ptr<Backend> backend_;
  std::string printed_;
};

TEST_F(CareerEndpoints, PublishedPacksAreServedInTrackOrderAndRepublishingChangesNothing) {
  for (const char* id : {"c3_1", "c3_2", "c4_1"}) AddLevel(id);
  WritePacks(R"({"career3_v3":["c3_2","c3_1"],"career4_v3":["c4_1","c3_1"]})");
  ASSERT_EQ(Publish(), 0);
  // c3_1 stands in both packs but counts once: four list entries, three levels.
  EXPECT_EQ(printed_, "pack career3_v3 2\npack career4_v3 2\nlevels 3 stored 3\n");
  const json answer = Pack("career3_v3");
  EXPECT_EQ(answer["result"], "SUCCESS");
  EXPECT_EQ(answer["levelIds"], json({"c3_2", "c3_1"}));
  ASSERT_EQ(Publish(), 0);
  EXPECT_EQ(printed_, "pack career3_v3 2\npack career4_v3 2\nlevels 3 stored 0\n");
  // A changed level is stored again; a pack's new list replaces the old one.
  AddLevel("c4_1", 'y');
  WritePacks(R"({"career4_v3":["c4_1"]})");
  ASSERT_EQ(Publish(), 0);
  // Only c4_1 is counted, though the files of all three levels are still in the folder: the pack
  // lists decide what is published.
  EXPECT_EQ(printed_, "pack career4_v3 1\nlevels 1 stored 1\n");
  EXPECT_EQ(Pack("career4_v3")["levelIds"], json({"c4_1"}));
}

TEST_F(CareerEndpoints, UnknownPacksAndBadFoldersAreRefused) {
  EXPECT_EQ(Pack("career9")["result"], "FAILED");
  EXPECT_EQ(Pack("../career9")["result"], "FAILED");
  const std::string noId = servertest::Envelope(json::object()).dump();
  EXPECT_EQ(json::parse(backend_->Handle("glimra/getlevelpack", &noId, {}).body)["result"], "WRONG_PARAMETERS");

  // This level is complete, so a refusal below comes from the other fault in each list.
  AddLevel("ok");
  for (const char* packs : {R"({"career3_v3":["ok","../x"]})", R"({"../p":["ok"]})", R"({"career3_v3":"ok"})",
                            R"({"career3_v3":["ok","missing"]})", "[1]", "{"}) {
    SCOPED_TRACE(packs);
    WritePacks(packs);
    testing::internal::CaptureStderr();
    EXPECT_EQ(Publish(), 1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("cannot publish the career"), std::string::npos);
    // In the lists with "../x" and "missing", the good level comes first, so a pack stored before
    // its whole list was checked would show here.
    EXPECT_EQ(Pack("career3_v3")["result"], "FAILED") << "no pack is stored from a bad folder";
  }
  // From the career folder, "../x" would lead to this path.
  EXPECT_FALSE(fs::exists(dir_ / "x"));
}

}  // namespace
