// The promotions' chooser: the starter pack's showings along its cooldowns and the guards that stop
// it, the daily deal's session wait and one showing per batch, the diagnostics' texts and the
// developer time shift.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Engine.h"
#include "core/Log.h"
#include "foundation/time/TimeUtil.h"
#include "garage/GarageContent.h"
#include "garage/GarageServices.h"
#include "menus/mainmenu/MenuFixture.h"
#include "menus/offers/PopupOffersManager.h"
#include "menus/store/ShowSingleStoreOfferPopup.h"
#include "menus/store/StarterPackPromoPopup.h"
#include "progression/economy/StoreManager.h"
#include "shared/FreshGarage.h"
#include "shared/FreshProgression.h"
#include "shared/FreshRemoteSettings.h"
#include "ui/UIServices.h"
#include "userdata/UserDataManager.h"
#include "userdata/sections/Career.h"
#include "userdata/sections/Settings.h"
#include "userdata/sections/ZoneProgress.h"
#include "userdata/sections/StoreInfo.h"

namespace {

using ZarnothUtils::DateTime;
using ZarnothUtils::DateTimeKind;
using ZarnothUtils::TimeSpan;

const DateTime kStart(2024, 5, 1, 12, 0, 0, 0, DateTimeKind::Utc);
// The tests' clock. Now takes no arguments, so the time it returns sits in a global, and SetUp
// must set it back because it outlives a single test.
DateTime gNow = kStart;
DateTime Now() { return gNow; }

// The header of the catalogue table. Row fills these columns by position, so adding, removing or
// moving one here means changing its runs of commas too.
const char* kLayout =
    "Weeks,Days,Time of day,Duration,Activation,Event,Id,Offer name,Title,Description,Price kind,Price,Hard value,"
    "Metric 1,Amount 1,Metric 2,Amount 2,Reward key,Section,Type,Priority,Template,Special behaviour,Repeatable,"
    "Exclusionary,Purchase limit,Percentage off,Product,A/B key,A/B value,Needs server time,Sale product,"
    "Included countries,Excluded countries,Notes\n";

// Builds one hard-currency offer. The name lands under Offer name and again, with "/Title" added,
// under Title; the commas between values stand for columns left empty. The name is not quoted, so
// it must not contain a comma.
std::string Row(const std::string& name) {
  return "all,,,,,,," + name + "," + name +
         "/Title,,hard,10,,,,,,rwd_starter,SpecialOffer,regular,1,2,store front,yes,"
         ",,,,,,,,,,\n";
}

// Sets up a state in which the starter pack's guards all pass, so that a test breaks just the
// condition it is about. Remote settings are left to the tests, which call Remote before asking
// the chooser.
class PopupOffersTest : public mainmenutest::MainMenuTest {
 protected:
  void SetUp() override {
    MainMenuTest::SetUp();
    // The clock goes back to the start before it is installed, and the server time is set to
    // match, since without a known server time nothing is promoted.
    gNow = kStart;
    DateTime::SetUtcNowSource(&Now);
    KnowServerTime(gNow);
    glimra::testkit::FreshGarage();
    GarageContent::Load(GarageContent::ReadFolder(GLIMRA_SOURCE_DATA_DIR));
    // Kept before ownsItem is replaced, so that TearDown can put the real services back. The
    // replacement reads ownedSled_ when it is called, so a test can change the owned sled later
    // without another Edit.
    savedGarage_ = GarageServices::Get();
    GarageServices::Edit(
        [this](GarageServices& g) { g.ownsItem = [this](const std::string& id) { return id == ownedSled_; }; });
    glimra::testkit::FreshProgression();
    Catalogue(Row(StarterPackPromoPopup::kOfferName));
    // Marks the saves as loaded by hand, section by section and as a whole. An unset didLoadAll is
    // itself one of the guards tested below.
    for (auto* section : PlayerData().allUserData()) section->isLoaded = true;
    PlayerData().didLoadAll = true;
    Placement(1, 6);
    // Checks the helper against the game's own reading: Placement counts tracks from 1 and this
    // query from 0, so track 6 is index 5.
    ASSERT_TRUE(PlayerData().career.data.GetHasTrackPlacement(1, 5)) << "the fixture's placement";
    engine::Log::SetSink([this](engine::LogLevel, std::string_view line) { logs_.emplace_back(line); });
  }
  void TearDown() override {
    // The sink goes first because it captures the fixture and writes to logs_. The services
    // holding the other capture are replaced below, before the fixture itself is gone.
    engine::Log::SetSink(nullptr);
    Popup<>::DestroyAll();
    GarageServices::Install(std::move(savedGarage_));
    glimra::testkit::FreshGarage();
    glimra::testkit::FreshProgression();
    glimra::testkit::FreshRemoteSettings();
    DateTime::SetUtcNowSource(nullptr);
    MainMenuTest::TearDown();
  }
  // Header and rows are loaded as one file's bytes. The ASSERT here ends this helper and not the
  // calling test.
  static void Catalogue(const std::string& rows) {
    const std::string layout = std::string(kLayout) + rows;
    ASSERT_TRUE(StoreManager::LoadFromBytes(nullptr, std::vector<uint8_t>(layout.begin(), layout.end())));
  }
  // A placement on the zone's track (1-based) of nine.
  static void Placement(int zone, int track, int placement = 0) {
    // The nine tracks are created just when the asked one is missing, so a second call for the
    // same zone keeps the placements set earlier. A placement of 0 counts as raced, while -1 puts
    // the track back to not raced.
    auto& progress = PlayerData().careerZoneProgress[static_cast<size_t>(zone - 1)].data;
    if (!progress.GetTrackProgress(track - 1)) {
      std::vector<std::string> ids;
      for (int i = 1; i <= 9; ++i) ids.push_back("z" + std::to_string(zone) + "_" + std::to_string(i));
      progress.InitZoneProgress(ids);
    }
    progress.GetTrackProgress(track - 1)->bestPlacement = placement;
  }
  // Each setting is itself JSON carried as a string value within the outer JSON, hence the
  // quoting. An empty daily text leaves that key out altogether.
  static void Remote(const std::string& starter, const std::string& daily = "") {
    std::string json = "{\"store_starter_pack_promo_settings\":" + Quote(starter);
    if (!daily.empty()) json += ",\"store_daily_deal_promo_settings\":" + Quote(daily);
    ASSERT_TRUE(glimra::testkit::FetchRemoteValues(json + "}"));
  }
  // Escapes double quotes and nothing else, which is enough for the plain JSON used here. Text
  // with backslashes or line breaks would come out as invalid JSON.
  static std::string Quote(const std::string& text) {
    std::string out = "\"";
    for (char c : text) out += c == '"' ? std::string("\\\"") : std::string(1, c);
    return out + "\"";
  }
  // Counted from kStart and not from the present moment: At(4 min) followed by At(5 min) gives
  // 12:05, not 12:09. The server time moves along with the clock.
  static void At(TimeSpan after) {
    gNow = kStart + after;
    KnowServerTime(gNow);
  }
  // One chooser call; which promotion it said it showed, the popups then cleared.
  std::string Call() {
    // Counts are taken before the call, because logs_ keeps lines from earlier calls and a plain
    // search would find an old showing.
    const int starter = Logged("Showing StarterPack Popup"), daily = Logged("Showing DailyDeal Popup");
    PopupOffersManager::ShowOffers();
    const std::string opened = Logged("Showing StarterPack Popup") > starter ? "starter"
                               : Logged("Showing DailyDeal Popup") > daily   ? "daily"
                                                                             : "none";
    // An open popup is one of the guards, so it is removed and its transition given up to 120
    // frames to end. Otherwise the next Call could answer "none" for the wrong reason.
    Popup<>::DestroyAll();
    engine::Engine::StepUntil([] { return !PopupTransition::isTransitioning(); }, 120);
    return opened;
  }
  static ZarnNet::Glimra::UserData::StoreInfo& Info() { return PlayerData().storeInfo.data; }
  // Adds a current offer in the DailyDeal section. With limit 1 and 1 bought it cannot be shown;
  // with limit 3 and 1 bought it can. A limit of 0 with none bought also passes the diagnostics.
  static std::shared_ptr<StoreOffer> Deal(const std::string& name, int limit, int bought) {
    auto o = std::make_shared<StoreOffer>();
    o->offerName = name;
    o->section = "DailyDeal";
    o->rewardKey = "rwd_deal";
    o->purchaseLimit = limit;
    o->purchaseAmount = bought;
    Info().currentStoreOffers.push_back(o);
    return o;
  }
  // Counts lines holding the text, so a line with it twice adds one.
  int Logged(const std::string& text) const {
    int n = 0;
    for (const auto& line : logs_) n += line.find(text) != std::string::npos;
    return n;
  }

  std::vector<std::string> logs_;

 public:
  // The one sled the garage says is owned besides tier 1's.
  std::string ownedSled_;

 private:
  GarageServices savedGarage_;
};

// The cooldowns are in hours. Two of them allow three showings: the first at once, the second
// after 3 h and the third 24 h after the second.
const char* kStarterOn = R"({"settings":{"zone":"1","track":"6","enabled":"true","cooldowns":[3,24]}})";

TEST_F(PopupOffersTest, TheStarterPackShowsOnceMoreThanItHasCooldownsEachAfterThePreviousOne) {
  Remote(kStarterOn);
  struct Step {
    double hours;
    const char* shown;
    int counter;
    double cooldownHours;  // after the start; -1: none
  };
  // The next cooldown runs from the actual showing and not from a fixed schedule: shown at 3.01 h,
  // the 24 h end at 27.01 h, so 27 h is still too early and 27.02 h shows the third. After that
  // the cooldown is unset, and the counter alone stops further showings.
  const Step steps[] = {
      {0, "starter", 1, 3},   {1, "none", 1, 3},         {2.99, "none", 1, 3}, {3.01, "starter", 2, 27.01},
      {27, "none", 2, 27.01}, {27.02, "starter", 3, -1}, {100, "none", 3, -1}, {1000, "none", 3, -1},
  };
  for (const Step& s : steps) {
    At(TimeSpan::FromHours(s.hours));
    EXPECT_EQ(Call(), s.shown) << s.hours << " h";
    EXPECT_EQ(Info().starterPackPopupCounter, s.counter) << s.hours << " h";
    if (s.cooldownHours < 0) {
      EXPECT_EQ(Info().starterPackPopupCooldown, DateTime::MinValue()) << s.hours << " h";
    } else {
      // Compared within a second, since the expected moment comes from fractional hours such as
      // 27.01.
      const double off = (Info().starterPackPopupCooldown - kStart.AddHours(s.cooldownHours)).TotalSeconds();
      EXPECT_NEAR(off, 0, 1) << s.hours << " h";
    }
  }
  EXPECT_EQ(Logged("Showing StarterPack Popup"), 3);
  EXPECT_EQ(Logged("Showing DailyDeal Popup"), 0);
}

TEST_F(PopupOffersTest, NothingIsPromotedWhileAGuardHolds) {
  Remote(kStarterOn);
  struct Case {
    const char* name;
    std::function<void(PopupOffersTest&)> arrange;
  };
  // Each row breaks one condition on top of the good state the loop restores. The loop does not
  // restore the remote settings, so the row that disables the promotion has to stay last.
  const Case cases[] = {
      {"no server time this run", [](PopupOffersTest&) { ZarnothUtils::TimeUtil::SetHasServerTime(false); }},
      {"already bought", [](PopupOffersTest&) { Info().didPurchaseStarterPack = true; }},
      {"a tier-2 sled", [](PopupOffersTest& t) { t.ownedSled_ = "bike_2"; }},
      {"track not raced", [](PopupOffersTest&) { Placement(1, 6, -1); }},
      {"saves not loaded", [](PopupOffersTest&) { PlayerData().didLoadAll = false; }},
      {"a popup open", [](PopupOffersTest&) { Popup<StarterPackPromoPopup>::Open(); }},
      {"the tutorial overlay",
       [](PopupOffersTest&) {
         UIServices::Edit([](UIServices& s) { s.onboardingOverlayExists = [] { return true; }; });
       }},
      {"disabled",
       [](PopupOffersTest&) {
         Remote(R"({"settings":{"zone":"1","track":"6","enabled":"false","cooldowns":[3,24]}})");
       }},
  };
  for (const Case& c : cases) {
    // Undoes whatever the previous row arranged, or its guard would still hold and hide a failure
    // of the next one.
    Info() = {};
    ownedSled_.clear();
    Placement(1, 6);
    KnowServerTime(gNow);
    PlayerData().didLoadAll = true;
    UIServices::Edit([](UIServices& s) { s.onboardingOverlayExists = nullptr; });
    c.arrange(*this);
    PopupOffersManager::ShowOffers();
    // Judged by the stored state and not by the log: a refused promotion must leave the counter at
    // 0 and start no cooldown, so it uses up none of the allowed showings.
    EXPECT_EQ(Info().starterPackPopupCounter, 0) << c.name;
    EXPECT_EQ(Info().starterPackPopupCooldown, DateTime::MinValue()) << c.name;
    Popup<>::DestroyAll();
    Frames(2);
  }
}

TEST_F(PopupOffersTest, WithoutTheStarterPackInTheCatalogueThePromotionIsSkippedAndSaidOnce) {
  Remote(kStarterOn);
  // Progression is made fresh before the new catalogue is read, replacing the starter pack that
  // SetUp put there.
  glimra::testkit::FreshProgression();
  Catalogue(Row("Some Other Pack"));
  EXPECT_EQ(Call(), "none");
  EXPECT_EQ(Call(), "none");
  EXPECT_EQ(Info().starterPackPopupCounter, 0);
  // Two calls, one line: the notice about the absent offer must not repeat each time the chooser
  // runs.
  EXPECT_EQ(Logged("no \"Big Starter Pack\""), 1);
}

TEST_F(PopupOffersTest, TheDailyDealWaitsForTheSessionAndShowsOncePerBatchOfBuyableDeals) {
  // The starter pack is disabled so that the chooser gets as far as the daily deal.
  Remote(R"({"settings":{"enabled":"false"}})", R"({"zone":1,"track":6,"minutesAfterSessionStart":5,"enabled":true})");
  ZarnNet::Glimra::UserData::Settings::SetLastSessionStartedTimeUtc(kStart);
  Deal("Sold Out", 1, 1);
  Info().hasUnseenDailyOffersInStore = true;
  At(TimeSpan::FromMinutes(4));
  EXPECT_EQ(Call(), "none") << "4 of 5 minutes";
  // The wait counts as over at exactly five minutes: the clock stays here while "Open" is added,
  // and the deal then shows.
  At(TimeSpan::FromMinutes(5));
  EXPECT_EQ(Call(), "none") << "the only deal cannot be bought again";
  // A call that shows nothing must keep the flag, or the batch would be lost before a buyable deal
  // turns up. The showing below is what clears it.
  EXPECT_TRUE(Info().hasUnseenDailyOffersInStore);
  Deal("Open", 3, 1);
  EXPECT_EQ(Call(), "daily");
  EXPECT_FALSE(Info().hasUnseenDailyOffersInStore);
  EXPECT_EQ(Call(), "none") << "once per batch";
  Info().hasUnseenDailyOffersInStore = true;
  EXPECT_EQ(Call(), "daily") << "a new batch: " << PopupOffersManager::GetMissingRequirementsForDailyDealPopup();
  EXPECT_EQ(Logged("Showing DailyDeal Popup"), 2);
}

// Unmet conditions are mostly piled up and not reset, so each new message also proves that its
// check comes before those still failing. For the starter pack, server time comes before
// purchased, purchased before disabled, and both the track and the owned sled before the number of
// showings.
TEST_F(PopupOffersTest, TheDiagnosticsSayTheFirstUnmetCondition) {
  Remote(kStarterOn, R"({"zone":1,"track":8,"minutesAfterSessionStart":5,"enabled":true})");
  ZarnNet::Glimra::UserData::Settings::SetLastSessionStartedTimeUtc(kStart);
  At(TimeSpan::FromMinutes(2));
  EXPECT_EQ(PopupOffersManager::GetMissingRequirementsForStarterPackPopup(), PopupOffersManager::kNoTriggerHere);
  EXPECT_EQ(PopupOffersManager::GetMissingRequirementsForDailyDealPopup(),
            "Has already seen today's Daily Deals, or there are no new offers");
  Info().hasUnseenDailyOffersInStore = true;
  // Just the start is compared, because the rest of the text depends on the time left.
  EXPECT_EQ(PopupOffersManager::GetMissingRequirementsForDailyDealPopup().rfind("Must wait an additional ", 0), 0u);
  At(TimeSpan::FromMinutes(6));
  EXPECT_EQ(PopupOffersManager::GetMissingRequirementsForDailyDealPopup(), "Must complete Zone 1 Track 8");
  Placement(1, 8);
  EXPECT_EQ(PopupOffersManager::GetMissingRequirementsForDailyDealPopup(),
            "No current Daily Deals were found in store");
  Deal("Deal", 0, 0);
  EXPECT_EQ(PopupOffersManager::GetMissingRequirementsForDailyDealPopup(), PopupOffersManager::kNoTriggerHere);

  Info().starterPackPopupCooldown = gNow.AddHours(2);
  const std::string wait = PopupOffersManager::GetMissingRequirementsForStarterPackPopup();
  EXPECT_EQ(wait.rfind("Must wait additional ", 0), 0u) << wait;
  EXPECT_NE(wait.find(" for cooldown"), std::string::npos) << wait;
  // A cooldown ending exactly now counts as reached. The counter of 3 equals the two cooldowns
  // plus one, so the showings are used up as well.
  Info().starterPackPopupCooldown = gNow;
  Info().starterPackPopupCounter = 3;
  EXPECT_EQ(PopupOffersManager::GetMissingRequirementsForStarterPackPopup(),
            "Has seen popup 3 times already. No more is allowed.");
  EXPECT_EQ(Info().starterPackPopupCooldown, DateTime::MinValue()) << "a reached cooldown is cleared";
  ownedSled_ = "bike_2";
  EXPECT_EQ(PopupOffersManager::GetMissingRequirementsForStarterPackPopup(), "Already owns sled #2 or higher");
  Remote(R"({"settings":{"zone":"2","track":"3","enabled":"true","cooldowns":[3,24]}})");
  // The sled is taken away again so that the track message can be seen, while the counter stays at
  // 3.
  ownedSled_.clear();
  EXPECT_EQ(PopupOffersManager::GetMissingRequirementsForStarterPackPopup(), "Has not completed Zone 2 Track 3");
  Remote(R"({"settings":{"enabled":"false"}})");
  EXPECT_EQ(PopupOffersManager::GetMissingRequirementsForStarterPackPopup(), "Popup is disabled from firebase");
  EXPECT_EQ(PopupOffersManager::GetMissingRequirementsForDailyDealPopup(), "Popup is disabled from firebase");
  Info().didPurchaseStarterPack = true;
  EXPECT_EQ(PopupOffersManager::GetMissingRequirementsForStarterPackPopup(), "Already purchased starter pack");
  ZarnothUtils::TimeUtil::SetHasServerTime(false);
  EXPECT_EQ(PopupOffersManager::GetMissingRequirementsForStarterPackPopup(), "Can't fetch server time");
}

// The clock itself stands still here. MoveForwardInTime moves the stored moments back instead,
// which has the same effect on anything measured against now.
TEST_F(PopupOffersTest, MovingForwardInTimeShiftsTheStoredMomentsAndLeavesAnUnsetCooldownUnset) {
  using ZarnNet::Glimra::UserData::Settings;
  Settings::SetLastSessionStartedTimeUtc(kStart);
  PlayerData().settings.data.firstInstallDateUTC = 1'000'000'000'000;
  PopupOffersManager::MoveForwardInTime(181);
  EXPECT_EQ(Settings::lastSessionStartedTimeUtc(), kStart.AddMinutes(-181));
  // The install date is stored as a number of ticks, so the 181 minutes are converted before they
  // are subtracted.
  EXPECT_EQ(PlayerData().settings.data.firstInstallDateUTC, 1'000'000'000'000 - 181 * TimeSpan::TicksPerMinute);
  EXPECT_EQ(Info().starterPackPopupCooldown, DateTime::MinValue());

  // The starter pack's 3 h cooldown is over after 181 minutes more.
  Remote(kStarterOn);
  EXPECT_EQ(Call(), "starter");
  EXPECT_EQ(Call(), "none");
  PopupOffersManager::MoveForwardInTime(181);
  // The showing set the cooldown to start + 180 minutes. Moved back by 181 it lies one minute
  // before now, so the next call may show again.
  EXPECT_NEAR((Info().starterPackPopupCooldown - kStart.AddMinutes(180 - 181)).TotalSeconds(), 0, 1);
  EXPECT_EQ(Call(), "starter");
  EXPECT_EQ(Info().starterPackPopupCounter, 2);
  // The second showing happens at the unmoved clock, so its 24 h run from kStart.
  EXPECT_NEAR((Info().starterPackPopupCooldown - kStart.AddHours(24)).TotalSeconds(), 0, 1);
}

}  // namespace
