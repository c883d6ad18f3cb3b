// What the player data, the sled catalogue and the race answer for the other layers once
// start-up has wired them, with the shipped tables and nations loaded: the profile's nation,
// region and frame, the saved team and the duel season reach the backend's records; sled
// upgrade rewards follow the best owned tier; the safe area widens the button layout; a mod's
// stat text; bots' looks, repaired replay equipment and random sleds.

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "shared/FreshGarage.h"
#include "app/AnsweredServices.h"
#include "app/ServiceWiring.h"
#include "core/Application.h"
#include "core/Engine.h"
#include "foundation/promise/PromiseFactory.h"
#include "engine/render/DeviceInfo.h"
#include "engine/ui/Canvas.h"
#include "foundation/localization/LocalizationManager.h"
#include "garage/GarageContent.h"
#include "garage/GarageServices.h"
#include "garage/SledEquipment.h"
#include "garage/mods/ModItemManager.h"
#include "net/BoardId.h"
#include "net/NetServices.h"
#include "net/UserRecords.h"
#include "net/endpoints/DuelEndpoints.h"
#include "net/endpoints/TeamEndpoints.h"
#include "race/RaceServices.h"
#include "userdata/UserDataFixture.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"
#include "userdata/MyUserData.h"
#include "userdata/sections/Profile.h"
#include "userdata/sections/Teams.h"
#include "userdata/sections/Versus.h"
#include "ui/framework/SafeArea.h"
#include "userdata/UserDataServices.h"
#include "userdata/Wallet.h"
#include "userdata/nations/UserNation.h"

namespace UD = ZarnNet::Glimra::UserData;
using Json = nlohmann::ordered_json;

namespace {

std::vector<uint8_t> ReadData(const std::string& name) {
  std::ifstream in(std::string(GLIMRA_SOURCE_DATA_DIR) + "/" + name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  const std::string s = text.str();
  return {s.begin(), s.end()};
}

// A new record made once the catalogue is in: the basic sled and rider.
UD::Equipment WholeEquipment() {
  UD::Equipment equipment;
  equipment.rider = RiderTools::CreateBasic();
  return equipment;
}

class Answered : public udtest::UserDataTest {
 protected:
  void SetUp() override {
    udtest::UserDataTest::SetUp();
    garage_ = GarageServices::Get();
    userData_ = UserDataServices::Get();
    net_ = ZarnNet::NetServices::Get();
    race_ = RaceServices::Get();
    content_ = engine::Application::ContentPath();
    engine::Application::SetContentPath(GLIMRA_SOURCE_DATA_DIR);
    LocalizationManager::Reset();
    const auto built = UserNation::BuildTable(ReadData("Nations.csv"), ReadData("Regions.csv"));
    ASSERT_TRUE(built) << built.error();
    glimra::app::WireServices();
    glimra::testkit::FreshGarage();
    ASSERT_EQ(GarageContent::Load(GarageContent::ReadFolder(GLIMRA_SOURCE_DATA_DIR)), std::vector<std::string>{});
    ASSERT_TRUE(LoadAll());
  }
  void TearDown() override {
    glimra::testkit::FreshGarage();
    UserNation::Unload();
    LocalizationManager::Reset();
    engine::Application::SetContentPath(content_);
    GarageServices::Install(garage_);
    UserDataServices::Install(userData_);
    ZarnNet::NetServices::Install(net_);
    RaceServices::Install(race_);
    udtest::UserDataTest::TearDown();
  }

 private:
  GarageServices garage_;
  UserDataServices userData_;
  ZarnNet::NetServices net_;
  RaceServices race_;
  std::string content_;
};

TEST_F(Answered, TheProfileAndTeamSectionsReachTheBackendsRecords) {
  auto& profile = PlayerData().profile.data;
  profile.nation = UserNation::GetNation("SE");
  ASSERT_TRUE(profile.nation && !profile.nation->regions.empty());
  EXPECT_EQ(ZarnNet::GlobalSettings::nation(), "SE");
  EXPECT_EQ(ZarnNet::Glimra::BoardId::numBoardsPerTrack(), 2) << "a nation without a region";
  profile.region = profile.nation->regions.front();
  EXPECT_EQ(ZarnNet::GlobalSettings::region(), profile.region->id);
  EXPECT_EQ(ZarnNet::Glimra::BoardId::numBoardsPerTrack(), 3) << "a region adds the regional board";

  // The player's own leaderboard row carries the frame and the team.
  profile.profileFrameId = "frame_gold";
  auto& teams = PlayerData().teams.data;
  teams.teamId = UD::OptionalText("T7");
  teams.teamName = UD::OptionalText("Fjell");
  teams.teamLogoColor = UD::OptionalText("ff0000");
  ZarnNet::API::LeaderboardUser me;
  ZarnNet::API::SetToMe(me);
  EXPECT_EQ(me.properties["glimra_frame"], "frame_gold");
  EXPECT_EQ(me.teamId, "T7");
  EXPECT_EQ(me.teamName, "Fjell");
  EXPECT_EQ(me.logoIconColor, "ff0000");

  ZarnNet::API::Keltrin::Team team;
  team.teamId = "T7";
  EXPECT_TRUE(team.isMyTeam());
  team.teamId = "T8";
  EXPECT_FALSE(team.isMyTeam());
  team.teamCountry = "SE";
  EXPECT_EQ(team.teamCountryName(), UserNation::GetNation("SE")->name);
  team.teamCountry = "XX";
  EXPECT_EQ(team.teamCountryName(), std::nullopt);

  // The duel requests' protocol follows the saved season.
  for (const auto& [season, protocol] : {std::pair{1, 3}, std::pair{2, 4}}) {
    PlayerData().versus.data.season = season;
    EXPECT_EQ(ZarnNet::API::Keltrin::Versus::DuelProtocolVersion(), protocol) << "season " << season;
  }
}

// A reward's sled upgrade is the next sled after the best one owned, up to tier 10; past it, the
// best owned sled itself.
TEST_F(Answered, SledUpgradeRewardsFollowTheBestOwnedTier) {
  // Each step earns one more sled, in this order.
  struct Step {
    int earned;  // 0: nothing more
    const char* upgrade;
  };
  const Step steps[] = {{0, "bike_2"},   {4, "bike_5"},   {2, "bike_5"},  {9, "bike_10"},
                        {10, "bike_10"}, {11, "bike_11"}, {12, "bike_12"}};
  Wallet& wallet = PlayerData().wallet();
  for (const Step& step : steps) {
    if (step.earned) wallet.EarnItems("bike_" + std::to_string(step.earned), 1, std::nullopt);
    EXPECT_EQ(wallet.CheckForSledUpgradeId("sled_upgrade"), step.upgrade) << "after bike_" << step.earned;
  }
}

TEST_F(Answered, AWideSafeAreaSpreadsTheButtonLayout) {
  struct Case {
    int width, height;
    float safeWidth;
  };
  // The menu canvas's expand fit: the whole 1920 x 1080 stays on screen, the longer side grows.
  const Case cases[] = {{1280, 720, 1920}, {1920, 1080, 1920}, {2560, 1080, 2560.0f}, {1024, 768, 1920.0f}};
  for (const Case& c : cases) {
    engine::Canvas::SetScreenSize(c.width, c.height);
    EXPECT_NEAR(UserDataServices::Get().safeAreaWidth(), c.safeWidth, 0.5f) << c.width << "x" << c.height;
  }
  // The excess over 1920 is shared out to both sides.
  engine::Canvas::SetScreenSize(2560, 1080);
  const float excess = ui::MenuSafeAreaWidth() - 1920;
  EXPECT_NEAR(UD::ControlLayout::GetButtonPosition(true, 100, 50).x, 100 - 960 - excess / 2, 0.01f);
  EXPECT_NEAR(UD::ControlLayout::GetButtonPosition(false, 100, 50).x, 960 - 100 + excess / 2, 0.01f);
  engine::Canvas::SetScreenSize(1280, 720);
}

TEST_F(Answered, AModsAnalyticsIdCarriesItsPowerOnTheCurrentSled) {
  bool loaded = false;
  ModItems()
      .Load(engine::Handle<engine::Component>(Tessolt::PromiseFactory::GlobalHost()))
      .Done([&](const std::vector<Tessolt::Value>&) { loaded = true; });
  ASSERT_TRUE(engine::Engine::StepUntil([&] { return loaded; }, 600));
  const auto mod = ModItems().GetModItem("RollCage");
  ASSERT_TRUE(mod);
  GarageServices::Get().earnModCards("RollCage", 100, "test");
  ASSERT_GE(mod->level(), 1);
  const std::string power = glimra::app::SledPowerBoostString("RollCage", mod->level());
  EXPECT_FALSE(power.empty()) << "the roll cage adds to the current sled's stats";
  for (const char* stat : {"speed:", "acceleration:", "handling:", "traction:", "weight:"}) {
    const auto at = power.find(stat);
    if (at != std::string::npos) {
      EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(power[at + std::strlen(stat)]))) << power;
    }
  }
  EXPECT_EQ(mod->analyticsIDWithPower(), "RollCage_" + std::to_string(mod->level()) + "_" + power);
  EXPECT_EQ(glimra::app::SledPowerBoostString("NoSuchMod", 1), "");
}

// A bot's looks come from its number alone, in the equipped items only, never in the two
// colours kept for players.
TEST_F(Answered, BotsLookTheSameEveryTimeAndNeverInTheKeptColours) {
  UD::Equipment source = WholeEquipment();
  source.GetBike(2);  // a second sled the bot does not take
  const auto& recolour = RaceServices::Get().botEquipment;
  ASSERT_TRUE(recolour);
  std::set<std::string> looks;
  for (int number = 1; number <= 40; ++number) {
    ZarnNet::API::User bot = ZarnNet::API::CreateBot("bot:" + std::to_string(number));
    std::optional<Json> first = Json(source), second = Json(source);
    recolour(bot, first);
    recolour(bot, second);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->dump(), second->dump()) << "bot " << number;
    EXPECT_EQ((*first)["bikes"].size(), 1u) << "only the equipped sled";
    const std::string text = first->dump();
    EXPECT_EQ(text.find("neon_purple"), std::string::npos) << "bot " << number;
    EXPECT_EQ(text.find("lively_magenta"), std::string::npos) << "bot " << number;
    looks.insert(text);
  }
  EXPECT_GT(looks.size(), 10u) << "different bots, different looks";
}

TEST_F(Answered, ReplayEquipmentIsMadeWholeAndRandomSledsAreWhole) {
  const auto& repair = RaceServices::Get().repairEquipment;
  ASSERT_TRUE(repair);
  std::optional<Json> none;
  repair(none);
  ASSERT_TRUE(none);
  UD::Equipment repaired = none->get<UD::Equipment>();
  EXPECT_TRUE(repaired.hasValidBike());
  EXPECT_EQ(repaired.bikeTier, 1);

  // A whole record is kept as it was written.
  const UD::Equipment whole = WholeEquipment();
  ASSERT_TRUE(whole.hasValidRiderAndBike());
  std::optional<Json> kept = Json(whole);
  const std::string before = kept->dump();
  repair(kept);
  EXPECT_EQ(kept->dump(), before);

  // A record without a sled gets one; its rider stays.
  Json noSled = Json(whole);
  noSled["bikes"] = Json::object();
  noSled["currentBike"] = nullptr;
  std::optional<Json> partial = noSled;
  repair(partial);
  const UD::Equipment fixed = partial->get<UD::Equipment>();
  EXPECT_TRUE(fixed.hasValidBike());
  EXPECT_EQ(Json(fixed)["rider"].dump(), Json(whole)["rider"].dump());

  // Unreadable equipment is treated as none.
  std::optional<Json> junk = Json{{"bikes", "not a map"}};
  repair(junk);
  EXPECT_TRUE(junk->get<UD::Equipment>().hasValidBike());

  const auto& random = RaceServices::Get().createRandomBike;
  ASSERT_TRUE(random);
  for (const int tier : {1, 3, 7}) {
    const auto sled = random(tier);
    ASSERT_TRUE(sled && sled->is_object()) << tier;
    const Json& parts = (*sled)["bikePartsIds"];
    EXPECT_EQ(parts.size(), 7u) << sled->dump();
    for (const auto& [slot, id] : parts.items())
      EXPECT_NE(id.get<std::string>().find("_t" + std::to_string(tier) + "_"), std::string::npos) << id;
  }
}

}  // namespace
