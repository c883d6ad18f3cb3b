// Nations and regions: the shipped tables, bad tables refused whole, lookups and their log
// lines, the seeded picks, the JSON form.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/Engine.h"
#include "core/GameObject.h"
#include "core/Log.h"
#include "foundation/files/FilesFixture.h"
#include "foundation/util/SharedRandom.h"
#include "userdata/UserDataServices.h"
#include "userdata/nations/UserNation.h"

namespace {

namespace fs = std::filesystem;
using engine::LogLevel;
using ZarnothUtils::SharedRandom;

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// Read in binary so that the bytes reach the parser unchanged. A file that cannot be opened gives
// an empty vector and no error.
std::vector<uint8_t> ShippedFile(const char* name) {
  std::ifstream in(fs::path(GLIMRA_SOURCE_DATA_DIR) / name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The nation table is shared by the whole program, so each test unloads it; several tests check
// what happens while none is loaded.
class UserNationTest : public ::testing::Test {
 protected:
  void TearDown() override {
    UserNation::Unload();
    UserDataServices::Edit([](auto& s) { s.playerNation = nullptr; });
  }
  static void LoadShipped() {
    const auto built =
        UserNation::BuildTable(ShippedFile(UserNation::nationsPath), ShippedFile(UserNation::regionsPath));
    // ASSERT leaves only this helper and not the calling test; with no table the next lookup there
    // throws.
    ASSERT_TRUE(built) << built.error();
  }
};

TEST_F(UserNationTest, ShippedTablesHoldEveryCountryAndTheNamedRegions) {
  LoadShipped();
  EXPECT_GE(UserNation::nations().size(), 240u);
  auto us = UserNation::GetNation("US");
  ASSERT_TRUE(us);
  EXPECT_EQ(us->name, "United States");
  // Region ids are the part after the hyphen, so "us-ca" of the privacy rules matches.
  ASSERT_TRUE(us->GetRegion("CA"));
  EXPECT_EQ(us->GetRegion("CA")->name, "California");
  // These countries must come with at least four regions each; the others are not checked here.
  for (const char* id : {"US", "CA", "SE", "NO", "FI", "DE", "AT", "CH", "FR", "IT", "PL", "GB", "JP"}) {
    auto nation = UserNation::GetNation(id);
    ASSERT_TRUE(nation) << id;
    EXPECT_GE(nation->regions.size(), 4u) << id;
  }
  // A name with a comma is quoted in the table and read whole.
  EXPECT_EQ(UserNation::GetNation("VG")->name, "Virgin Islands, British");
  EXPECT_EQ(UserNation::GetNation("SE")->TryGetNativeName(), "Sverige");
  EXPECT_EQ(UserNation::GetNation("JP")->TryGetNativeName(), "Japan");
}

TEST_F(UserNationTest, BadTablesAreRefusedWholeNamingFileLineAndId) {
  struct Case {
    const char* name;
    std::string nations, regions;
    std::string expected;
  } cases[] = {
      {"repeated nation", "SE,Sweden,Sverige\nNO,Norway,Norge\nSE,Sweden,\n", "", "Nations.csv line 3: nation id SE"},
      {"unknown nation", "SE,Sweden,Sverige\n", "SE,AB,Stockholm,\nXX,A,Nowhere,\n",
       "Regions.csv line 2: nation id XX"},
      {"repeated region", "SE,Sweden,Sverige\n", "SE,AB,Stockholm,\nSE,AB,Stockholm,\n",
       "Regions.csv line 2: region id AB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::LogCapture log;
    const auto built = UserNation::BuildTable(Bytes(c.nations), Bytes(c.regions));
    EXPECT_FALSE(built);
    EXPECT_NE(built.error().find(c.expected), std::string::npos) << built.error();
    // Nothing of a refused table is kept, not even its good rows, and reading the nations then
    // throws instead of giving an empty list.
    EXPECT_FALSE(UserNation::IsLoaded());
    EXPECT_THROW(UserNation::nations(), std::logic_error);
  }
  // A bad table after a good one keeps the good one.
  ASSERT_TRUE(UserNation::BuildTable(Bytes("SE,Sweden,Sverige\n"), Bytes("SE,AB,Stockholm,\n")));
  // The second table repeats NO, so it is refused; SE from the first table must still be found.
  engine::LogCapture log;
  EXPECT_FALSE(UserNation::BuildTable(Bytes("NO,Norway,\nNO,Norway,\n"), Bytes("")));
  ASSERT_TRUE(UserNation::IsLoaded());
  EXPECT_TRUE(UserNation::GetNation("SE"));
}

TEST_F(UserNationTest, LookupsAndTheirLogLines) {
  engine::LogCapture log;
  // A lookup before any table is loaded throws, so a wrong start-up order is not mistaken for an
  // unknown id.
  EXPECT_THROW(UserNation::GetNation("SE"), std::logic_error);
  ASSERT_TRUE(UserNation::BuildTable(Bytes("SE,Sweden,Sverige\n,skipped,\nAQ,Antarctica,\n"),
                                     Bytes("SE,AB,Stockholm,Stockholms län\nSE,C,Uppsala,\n")));
  // The row with an empty id is skipped and not refused, which leaves two nations out of three
  // rows.
  EXPECT_EQ(UserNation::nations().size(), 2u);
  // An empty id gives null without a log line, while an unknown id gives null with a warning. The
  // empty log is checked before the second call for that reason.
  EXPECT_FALSE(UserNation::GetNation(""));
  EXPECT_TRUE(log.lines().empty());
  EXPECT_FALSE(UserNation::GetNation("ZZ"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Unknown nation id=ZZ"));
  auto se = UserNation::GetNation("SE");
  EXPECT_FALSE(se->GetRegion("X"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Unknown region=X in nation=SE"));
  // Uppsala has no native name in the table, so the plain name is returned.
  EXPECT_EQ(se->GetRegion("C")->TryGetNativeName(), "Uppsala");
  EXPECT_EQ(se->GetRegion("AB")->TryGetNativeName(), "Stockholms län");
  // Regions keep the order of the table.
  EXPECT_EQ(se->regions[0]->id, "AB");
}

TEST_F(UserNationTest, SeededPicksRepeatAndLeaveTheGeneratorSeeded) {
  ASSERT_TRUE(UserNation::BuildTable(Bytes("US,United States,\nSE,Sweden,\nAQ,Antarctica,\n"),
                                     Bytes("SE,AB,Stockholm,\nSE,C,Uppsala,\nSE,D,Södermanland,\n")));
  auto se = UserNation::GetNation("SE");
  int ownNation = 0;
  for (int32_t seed = 0; seed < 200; ++seed) {
    // The test repeats the seeding and the single draw itself, which tells it in advance which
    // branch GetRandomNation must take for this seed.
    SharedRandom::InitState(seed);
    // A draw above 0.75 goes to the player's own nation, about a quarter of the seeds.
    const bool own = SharedRandom::value() > 0.75f;
    auto seededState = SharedRandom::state();
    // Without a chosen nation the player's share of draws gives none.
    auto pick = UserNation::GetRandomNation(seed);
    EXPECT_EQ(SharedRandom::state(), seededState) << seed;  // seeded and drawn once, not restored
    if (own) {
      ++ownNation;
      EXPECT_FALSE(pick) << seed;
    } else {
      ASSERT_TRUE(pick) << seed;
      EXPECT_EQ(pick->id, "US");
    }
    // With a nation chosen, the same seed now gives SE where it gave none before; the other seeds
    // still give US.
    UserDataServices::Edit([se](auto& s) { s.playerNation = [se] { return se; }; });
    EXPECT_EQ(UserNation::GetRandomNation(seed)->id, own ? "SE" : "US");
    // The hook is removed again because the next seed starts by checking the case without a chosen
    // nation.
    UserDataServices::Edit([](auto& s) { s.playerNation = nullptr; });

    auto region = se->GetRandomRegion(seed);
    ASSERT_TRUE(region);
    // The pointers are compared, so the same seed must return the very same region object. A
    // nation without regions gives null.
    EXPECT_EQ(se->GetRandomRegion(seed), region);
    EXPECT_FALSE(UserNation::GetNation("AQ")->GetRandomRegion(seed));
  }
  // A quarter of 200 seeds is 50, and the wide bounds leave room for uneven draws. The seeds are
  // fixed, so the count is the same in each run.
  EXPECT_GT(ownNation, 20);
  EXPECT_LT(ownNation, 80);
}

// Start-up waits on the load: a bad row must reject it (with its message), never leave it pending.
class UserNationLoadTest : public FilesTest {
 protected:
  void TearDown() override {
    UserNation::Unload();
    FilesTest::TearDown();
  }
  // Three outcomes can be told apart: an empty string for a load that resolved, the message for
  // one that was rejected, and "pending" when neither callback ran.
  std::string Load(bool& resolved) {
    auto host = engine::GameObject::Create("nations");
    // The listener component gives the load an object to run on; it is created anew for each call.
    engine::Handle<engine::Component> listener(host->AddComponent<Tessolt::PromiseFactory::EmptyScript>());
    std::string failure = "pending";
    auto load = UserNation::LoadNations(listener);
    load.Done([&] {
      resolved = true;
      failure.clear();
    });
    load.Fail([&](const Tessolt::Value& v) {
      // A rejection can carry a value of any type; "?" marks one that is not a string.
      const auto* s = std::any_cast<std::string>(&v);
      failure = s ? *s : "?";
    });
    engine::Engine::StepFrames(30);  // the joined loads are polled every 0.1 s
    return failure;
  }
};

TEST_F(UserNationLoadTest, LoadSettlesEitherWay) {
  // The shipped tables are copied into the test's content folder, where the load looks for them
  // and where they can be spoiled afterwards.
  for (const char* name : {UserNation::nationsPath, UserNation::regionsPath})
    fs::copy_file(fs::path(GLIMRA_SOURCE_DATA_DIR) / name, fs::path(root) / "content" / name);
  bool resolved = false;
  EXPECT_EQ(Load(resolved), "");
  EXPECT_TRUE(resolved);
  EXPECT_TRUE(UserNation::GetNation("US"));

  // A refused table leaves the earlier one in place, so without this the check of IsLoaded below
  // would still see the good table.
  UserNation::Unload();
  WriteText(root + "/content/Nations.csv", "SE,Sweden,\nSE,Sweden,\n");
  engine::LogCapture log;
  // Load only ever sets the flag to true, so it has to be lowered before the next call.
  resolved = false;
  std::string failure = Load(resolved);
  EXPECT_FALSE(resolved);
  EXPECT_NE(failure.find("Nations.csv line 2: nation id SE"), std::string::npos) << failure;
  EXPECT_FALSE(UserNation::IsLoaded());

  // Nations.csv still holds the repeated row, yet the message names Regions.csv: a file that
  // cannot be read is reported before the tables are built.
  fs::remove(fs::path(root) / "content" / "Regions.csv");
  failure = Load(resolved);
  EXPECT_NE(failure.find("Regions.csv"), std::string::npos) << failure;
  EXPECT_FALSE(UserNation::IsLoaded());
}

TEST_F(UserNationTest, JsonFormKeepsRegionsButNotTheirLookup) {
  UserNation nation;
  nation.id = "SE";
  nation.name = "Sweden";
  nation.nativeName = "Sverige";
  // AddRegion is used here, while reading from JSON fills only the list; that is why regionsById
  // is empty in the copy although its region is there.
  nation.AddRegion(std::make_shared<UserRegion>(UserRegion{"AB", "Stockholm", "Stockholms län"}));
  nlohmann::ordered_json j = nation;
  EXPECT_EQ(
      j.dump(),
      R"({"id":"SE","name":"Sweden","nativeName":"Sverige","regions":[{"id":"AB","name":"Stockholm","nativeName":"Stockholms län"}]})");
  auto back = j.get<UserNation>();
  ASSERT_EQ(back.regions.size(), 1u);
  EXPECT_EQ(back.regions[0]->nativeName, "Stockholms län");
  EXPECT_TRUE(back.regionsById.empty());
}

}  // namespace
