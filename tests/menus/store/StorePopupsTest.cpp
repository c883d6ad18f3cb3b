// The store's popups over a small reward table: the offers popup's lists, "MONEY", containers and
// what each purchase does to it; the purchase result's item orders and self-close; the single
// offer popup's context, routing, guard and close; the starter pack popup without its offer; a
// career race's player rebuilt after equipping.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/Engine.h"
#include "core/Log.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/promise/PromiseFactory.h"
#include "garage/GarageContent.h"
#include "menus/devtools/DebugSettingsPopup.h"
#include "menus/mainmenu/MenuFixture.h"
#include "menus/store/ShowSingleStoreOfferPopup.h"
#include "menus/store/ShowStoreOffersPopup.h"
#include "menus/store/ShowStorePurchasePopup.h"
#include "menus/store/StarterPackPromoPopup.h"
#include "menus/store/StoreOfferWidget.h"
#include "menus/store/StorePopups.h"
#include "menus/store/StorePurchaseConfirmation.h"
#include "menus/store/WatchAdRewards.h"
#include "progression/economy/CSVRewardManager.h"
#include "progression/economy/StoreManager.h"
#include "race/modes/CareerMode.h"
#include "shared/RaceFixture.h"
#include "shared/FreshGarage.h"
#include "shared/FreshProgression.h"
#include "garage/GarageStoreManager.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataServices.h"
#include "userdata/UserDataSections.h"
#include "userdata/Wallet.h"
#include "userdata/sections/StoreInfo.h"

namespace {

namespace fs = std::filesystem;
using OfferPtr = std::shared_ptr<StoreOffer>;
using Route = ShowSingleStoreOfferPopup::Route;

// Runs the store's popups against CSV reward tables written to a temporary folder, with a fixed
// clock and a wallet that is set up test by test. Offers go into the player's current list, a
// popup is opened and initialised, and the engine is stepped frame by frame so that transitions,
// delayed steps and promises run. Checks then read the popup's public state and the wallet. The
// content path, clock, log sink and user data services are global, so they are replaced in SetUp
// and put back in TearDown.
class StorePopupsTest : public mainmenutest::MainMenuTest {
 protected:
  void SetUp() override {
    MainMenuTest::SetUp();
    // The clock is fixed before anything reads a date, and the server time is set from the same
    // value so that the two agree.
    ZarnothUtils::DateTime::SetUtcNowSource(&Now);
    KnowServerTime(Now());
    savedContent_ = engine::Application::ContentPath();
    fs::create_directories(content_);
    engine::Application::SetContentPath(content_.string());
    // A row with an empty key continues the reward above it: rwd_both is 20 hard currency plus 500
    // soft, which is why the Both offer is expected in the soft lists and the hard lists alike.
    Write("Resource Packs Rewards.csv",
          "Reward Key,Item,Amount\nrwd_soft,soft_currency,1000\nrwd_hard,hard_currency,130\n"
          "rwd_both,hard_currency,20\n,soft_currency,500\nrwd_nitro,nitro,100\nrwd_rewind,rewind,5\n"
          "rwd_mod_small,mod_coin,20\nrwd_mod_large,mod_coin,100\nrwd_forever_ads_removal,ad_removal_forever,1\n");
    // Tables these tests take nothing from still get a file holding a header and no rewards.
    for (const char* table : {"Bundled Offers.csv", "Achievements Rewards.csv", "Color Rewards.csv"})
      Write(table, "Reward Key,Item,Amount\n");
    Write("Daily goals Rewards.csv", "Zone,Regular,Difficult,Complete all\n");
    Write("Career challenges Rewards.csv",
          "Zone 1,,Zone 2,,Zone 3,,Zone 4,,Zone 5,,Zone 6,\n"
          "Challenge,Soft,Challenge,Soft,Challenge,Soft,Challenge,Soft,Challenge,Soft,Challenge,Soft\n");
    // Progression and garage start fresh before the garage content is loaded, so nothing carries
    // over from an earlier test.
    glimra::testkit::FreshProgression();
    glimra::testkit::FreshGarage();
    GarageContent::Load(GarageContent::ReadFolder(GLIMRA_SOURCE_DATA_DIR));
    // The copy is taken before the edit below, so TearDown can install the services without this
    // fixture's itemType hook.
    savedUserData_ = UserDataServices::Get();
    UserDataServices::Edit([](UserDataServices& s) {
      s.itemType = [](const std::string& id) { return static_cast<int32_t>(GarageStore().GetItemType(id)); };
    });
    // Marks the sections as loaded by hand, since no stored user data is read here.
    for (auto* section : PlayerData().allUserData()) section->isLoaded = true;
    PlayerData().didLoadAll = true;
    auto host = engine::GameObject::Create("tables-host");
    bool loaded = false;
    // The load finishes through a promise and needs a component to run on, hence the host object.
    // Opening a popup before it is done would find no rewards, so SetUp steps up to 60 times and
    // fails if the load has not finished.
    CSVRewardManager::Load(
        engine::Handle<engine::Component>(host->AddComponent<Tessolt::PromiseFactory::EmptyScript>()))
        .Done([&] { loaded = true; });
    ASSERT_TRUE(engine::Engine::StepUntil([&] { return loaded; }, 60));
    // The log starts empty here, so a test that searches it sees lines from its own run and not
    // from the table loading.
    logs_.clear();
    engine::Log::SetSink([this](engine::LogLevel, std::string_view line) { logs_.emplace_back(line); });
  }
  void TearDown() override {
    // The sink captures this fixture, so it is removed first; a line logged after the fixture is
    // gone would otherwise write into a dead vector.
    engine::Log::SetSink(nullptr);
    // Popups go while the services and content path they were opened with are still in place.
    Popup<>::DestroyAll();
    UserDataServices::Install(std::move(savedUserData_));
    engine::Application::SetContentPath(savedContent_);
    glimra::testkit::FreshProgression();
    glimra::testkit::FreshGarage();
    ZarnothUtils::DateTime::SetUtcNowSource(nullptr);
    MainMenuTest::TearDown();
  }
  static ZarnothUtils::DateTime Now() {
    return ZarnothUtils::DateTime(2024, 5, 1, 12, 0, 0, 0, ZarnothUtils::DateTimeKind::Utc);
  }
  // The stream is a temporary, so the file is flushed and closed by the end of the statement and
  // can be read straight after. An existing file of that name is replaced.
  void Write(const std::string& name, const std::string& text) const {
    std::ofstream(content_ / name, std::ios::binary | std::ios::trunc) << text;
  }
  // An offer of the player's current list, priced in hard currency.
  static OfferPtr Current(const std::string& name, const std::string& reward, const std::string& section = "Coins",
                          const std::string& templ = "1", OfferType type = OfferType::Regular) {
    auto o = std::make_shared<StoreOffer>();
    o->offerName = name;
    o->nameLocKey = name + "/Title";
    o->price = Price::Hard(10);
    o->rewardKey = reward;
    o->section = section;
    o->offerTemplate = templ;
    o->offerType = type;
    PlayerData().storeInfo.data.currentStoreOffers.push_back(o);
    return o;
  }
  static Wallet& W() { return PlayerData().wallet(); }
  // Empties both balances before earning, so the result is exact whatever an earlier case left
  // behind. Mod coins are not touched; tests that need them set them separately.
  static void SetWallet(int64_t soft, int64_t hard) {
    W().SpendSoft(W().softAmount());
    W().SpendHard(W().hardAmount());
    W().EarnSoft(soft, std::string("test"));
    W().EarnHard(hard, std::string("test"));
  }
  // Keeps the order in which the popup added its cards, because the tests compare order as well as
  // content. Empty widget slots are skipped.
  static std::vector<std::string> Names(const ShowStoreOffersPopup& p) {
    std::vector<std::string> names;
    for (const auto& w : p.addedStoreOfferWidgets)
      if (w) names.push_back(w->storeOffer->offerName);
    return names;
  }
  // The names of a container's cards (and advert button), in sibling order.
  static std::vector<std::string> Children(const engine::Transform* root) {
    std::vector<std::string> names;
    for (int i = 0; root && i < root->childCount(); ++i) names.push_back(root->GetChild(i)->gameObject().name);
    return names;
  }
  // The pointer is only compared with the entries of the popup list and is never followed itself,
  // so this may be asked about a popup that has already been destroyed.
  static bool Open(const Popup<>* p) {
    for (Popup<>* open : Popup<>::popupList())
      if (open == p && !open->isDestroyed()) return true;
    return false;
  }

  // Must stay above content_, which is initialised from its path; members are built in the order
  // they are declared.
  testkit::TempDir contentDir_{"store-popups"};
  fs::path content_ = contentDir_.path();
  std::string savedContent_;
  // Filled by the sink that SetUp installs, one entry per logged line.
  std::vector<std::string> logs_;
  // Moved back into the services by TearDown, so it holds nothing useful after that.
  UserDataServices savedUserData_;
};

TEST_F(StorePopupsTest, EachInitialiserListsItsOffersAndMoney) {
  // The expected money follows from a wallet of 40 soft and 10 hard. A price of 100 soft and 5
  // hard is short of 60 soft alone; 100 soft and 50 hard is short of 60 soft and 40 hard. In that
  // second case Both serves either shortfall but is listed once, among the hard offers.
  const struct Case {
    const char* what;
    std::function<void(ShowStoreOffersPopup&)> init;
    std::string title, money;
    std::vector<std::string> offers;
  } cases[] = {
      {"short of soft only",
       [](auto& p) { p.InitGetCurrencyOffer(Price(100, 5)); },
       std::string(ShowStoreOffersPopup::kCurrencyTitle),
       "[soft] 60",
       {"Soft", "Both"}},
      {"short of both: hard offers first, each offer once",
       [](auto& p) { p.InitGetCurrencyOffer(Price(100, 50)); },
       std::string(ShowStoreOffersPopup::kCurrencyTitle),
       "[hard] 40[soft] 60",
       {"Hard", "Both", "Soft"}},
      {"more soft: the wallet",
       [](auto& p) { p.InitBuyMoreSoftCurrency(); },
       std::string(ShowStoreOffersPopup::kCurrencyTitle),
       "[soft] 40 [hard] 10",
       {"Soft", "Both"}},
      {"more hard",
       [](auto& p) { p.InitBuyMoreHardCurrency(); },
       std::string(ShowStoreOffersPopup::kCurrencyTitle),
       "-",
       {"Hard", "Both"}},
      {"nitro: consumables only",
       [](auto& p) { p.InitBuyMoreNitro(); },
       std::string(ShowStoreOffersPopup::kNitroTitle),
       "[nitro] 0",
       {"Nitro"}},
      {"rewinds",
       [](auto& p) { p.InitBuyMoreRewind(); },
       std::string(ShowStoreOffersPopup::kRewindsTitle),
       "[rewind] 0",
       {"Rewind"}},
      {"mod coins: 30 needed, 12 owned",
       [](auto& p) { p.InitBuyMoreModCoins(30); },
       std::string(ShowStoreOffersPopup::kCurrencyTitle),
       "[mod_coin] 18",
       {"Mod Small", "Mod Large"}},
  };
  // Gives soft currency from the Coins section like Soft does, yet appears in no expected list
  // because it is a freebie.
  Current("Freebie", "rwd_soft", "Coins", "1", OfferType::Freebie);
  Current("Soft", "rwd_soft");
  Current("Hard", "rwd_hard");
  Current("Both", "rwd_both");
  // The next three offers separate the section from the reward. Soft currency sold under
  // Consumables stays out of the currency lists, and nitro sold under Coins stays out of the nitro
  // list, so both the section and the reward have to match.
  Current("Consumable Soft", "rwd_soft", "Consumables");
  Current("Coin Nitro", "rwd_nitro");
  Current("Nitro", "rwd_nitro", "Consumables");
  Current("Rewind", "rwd_rewind", "Consumables");
  Current("Mod Small", "rwd_mod_small");
  Current("Mod Large", "rwd_mod_large");
  // Gives the same 100 mod coins as Mod Large, but its section keeps it out of the mod coin list.
  Current("Mod Chests", "rwd_mod_large", "ModChests");
  // Its key is in none of the tables, so it must be left out of the lists without upsetting them.
  Current("No Reward", "rwd_missing");
  for (const Case& c : cases) {
    SetWallet(40, 10);
    // Earns the difference, so the balance is 12 whatever it was before; in later cases the amount
    // is 0. With 30 needed, 18 are missing.
    W().EarnModCoins(12 - W().modCoinAmount(), std::string("test"));
    ShowStoreOffersPopup* popup = ShowStoreOffersPopup::Open();
    ASSERT_NE(popup, nullptr);
    c.init(*popup);
    EXPECT_EQ(popup->titleTerm, c.title) << c.what;
    // An empty money text is compared as a dash, which keeps the case that shows no money distinct
    // in the table.
    EXPECT_EQ(popup->money().empty() ? "-" : StorePopups::Readable(popup->money()), c.money) << c.what;
    EXPECT_EQ(Names(*popup), c.offers) << c.what;
    Popup<>::DestroyAll();
  }
}

// With both templates present the top row holds just those two, 2.6 ahead of 2, and the rest go
// below. With one of them the single row is the top one and that offer moves to its front. With
// neither, the bottom row takes them all in their given order.
TEST_F(StorePopupsTest, TemplatesTwoAndTwoSixGoFirstAndSplitOnlyWhenBothAreThere) {
  const struct Case {
    const char* what;
    std::vector<std::string> templates;
    std::vector<std::string> top, bottom;
  } cases[] = {
      {"both: split", {"1", "2", "2.6", "1"}, {"Offer 2", "Offer 1"}, {"Offer 0", "Offer 3"}},
      {"only 2: all in the top row, template 2 first", {"1", "2", "1"}, {"Offer 1", "Offer 0", "Offer 2"}, {}},
      {"neither: all in the bottom row", {"1", "1"}, {}, {"Offer 0", "Offer 1"}},
  };
  for (const Case& c : cases) {
    std::vector<OfferPtr> offers;
    // The name carries the index in the template list, so for 1, 2, 2.6, 1 the card Offer 2 is the
    // one with template 2.6.
    for (size_t i = 0; i < c.templates.size(); ++i) {
      offers.push_back(Current("Offer " + std::to_string(i), "rwd_soft", "Coins", c.templates[i]));
      offers.back()->nameLocKey.clear();
    }
    ShowStoreOffersPopup* popup = ShowStoreOffersPopup::Open();
    ASSERT_NE(popup, nullptr);
    popup->InitNewOffer(offers);
    // Reads the cards in sibling order, which is the order on screen. Children without an offer
    // widget are passed over, so the advert button would not be counted as a card.
    auto cards = [](const engine::Transform* root) {
      std::vector<std::string> names;
      for (int i = 0; root && i < root->childCount(); ++i)
        if (auto* w = root->GetChild(i)->gameObject().GetComponent<StoreOfferWidget>())
          names.push_back(w->storeOffer->offerName);
      return names;
    };
    EXPECT_EQ(cards(popup->storeOfferRoot), c.top) << c.what;
    EXPECT_EQ(cards(popup->offerGoldCurrencyRoot), c.bottom) << c.what;
    Popup<>::DestroyAll();
    // Current adds to the player's list, which outlives the popup, so it is emptied before the
    // next case adds its own offers.
    PlayerData().storeInfo.data.currentStoreOffers.clear();
  }
}

TEST_F(StorePopupsTest, TheAdvertButtonComesLastAndAWatchedAdvertCloses) {
  Current("Rewind", "rwd_rewind", "Consumables");
  ShowStoreOffersPopup* popup = ShowStoreOffersPopup::Open();
  popup->InitBuyMoreRewind();
  ASSERT_NE(popup->adButton, nullptr);
  // Sibling order decides the layout, so being last among the children is what puts the button
  // after the offers.
  const auto children = Children(popup->offerGoldCurrencyRoot);
  ASSERT_FALSE(children.empty());
  EXPECT_EQ(children.back(), "WatchAdRewind");
  Settle();
  // The opening transition has to be over first, or the check below would take it for the closing
  // one.
  engine::Engine::StepUntil([] { return !PopupTransition::isTransitioning(); }, 120);
  // Calls the button's callback directly, standing in for an advert watched to its end.
  popup->adButton->onAdWatched();
  // Passes when the popup is already gone or a transition is running, since closing may take
  // several frames.
  EXPECT_FALSE(Open(popup) && !PopupTransition::isTransitioning()) << "closing";
}

TEST_F(StorePopupsTest, AfterAPurchaseEachVariantClosesRechecksOrStays) {
  // The one offer costs 10 hard and gives 1000 soft, so 40 soft becomes 1040. Against a price of
  // 2000 that leaves 960 missing and the popup stays; against 1000 nothing is missing and it
  // closes. An empty moneyAfter means the text is not checked.
  const struct Case {
    const char* what;
    std::function<void(ShowStoreOffersPopup&)> init;
    int64_t soft, hard;
    bool openSameFrame, openNextFrame;
    std::string moneyAfter;
  } cases[] = {
      {"get currency, still short: stays, the new shortfall", [](auto& p) { p.InitGetCurrencyOffer(Price(2000, 0)); },
       40, 10, true, true, "[soft] 960"},
      {"get currency, covered: closes a frame later", [](auto& p) { p.InitGetCurrencyOffer(Price(1000, 0)); }, 40, 10,
       true, false, "[soft] 1040 [hard] 0"},
      {"more soft: closes at once", [](auto& p) { p.InitBuyMoreSoftCurrency(); }, 40, 10, false, false, ""},
      {"new offers: stays open", [](auto& p) { p.InitNewOffer(PlayerData().storeInfo.data.currentStoreOffers); }, 40,
       10, true, true, ""},
  };
  Current("Soft", "rwd_soft");
  for (const Case& c : cases) {
    // The purchase of the previous case changed both balances, so they are set again.
    SetWallet(c.soft, c.hard);
    ShowStoreOffersPopup* popup = ShowStoreOffersPopup::Open();
    c.init(*popup);
    ASSERT_EQ(popup->addedStoreOfferWidgets.size(), 1u) << c.what;
    // From here a running transition is read as closing, so the opening one must have ended.
    engine::Engine::StepUntil([] { return !PopupTransition::isTransitioning(); }, 120);
    popup->addedStoreOfferWidgets[0]->OnClickBuy();
    EXPECT_EQ(popup->celebrations, 1) << c.what;
    ASSERT_EQ(popup->buyCelebrationParticles.size(), 1u) << c.what;
    EXPECT_TRUE(popup->buyCelebrationParticles[0]->isPlaying()) << c.what;
    // A popup counts as closing as soon as its transition starts, even while it is still in the
    // popup list.
    auto closing = [&] { return !Open(popup) || PopupTransition::isTransitioning(); };
    // Checked before a frame is stepped, which is what tells closing at once from closing a frame
    // later.
    EXPECT_EQ(!closing(), c.openSameFrame) << c.what;
    engine::Engine::StepFrame();
    EXPECT_EQ(!closing(), c.openNextFrame) << c.what;
    if (!c.moneyAfter.empty()) {
      EXPECT_EQ(StorePopups::Readable(popup->money()), c.moneyAfter) << c.what;
    }
    Popup<>::DestroyAll();
  }
}

TEST_F(StorePopupsTest, ModCoinsRecheckOnTheNextFrameOnlyWhileThePopupLives) {
  Current("Mod Small", "rwd_mod_small");
  // Covers both purchases below, at 10 hard each.
  SetWallet(0, 100);
  W().EarnModCoins(12 - W().modCoinAmount(), std::string("test"));
  ShowStoreOffersPopup* popup = ShowStoreOffersPopup::Open();
  // With 12 owned and 50 needed, 38 are missing. The first purchase adds 20, which makes 32 owned
  // and 18 missing.
  popup->InitBuyMoreModCoins(50);
  engine::Engine::StepUntil([] { return !PopupTransition::isTransitioning(); }, 120);
  popup->addedStoreOfferWidgets[0]->OnClickBuy();
  EXPECT_EQ(StorePopups::Readable(popup->money()), "[mod_coin] 38") << "not before the next frame";
  engine::Engine::StepFrame();
  EXPECT_EQ(StorePopups::Readable(popup->money()), "[mod_coin] 18");
  EXPECT_TRUE(Open(popup));
  // This purchase leaves a recheck waiting for the next frame, and the popup is closed before that
  // frame comes.
  popup->addedStoreOfferWidgets[0]->OnClickBuy();
  popup->CloseImmediate();
  engine::Engine::StepFrames(2);  // the delayed step of a popup gone does not run
  // 12 plus two purchases of 20: the second one still counts although its popup closed straight
  // away.
  EXPECT_EQ(W().modCoinAmount(), 52);
}

TEST_F(StorePopupsTest, TheNewOffersPromiseSettlesWhenThePopupIsDestroyed) {
  Current("Soft", "rwd_soft");
  ShowStoreOffersPopup* popup = ShowStoreOffersPopup::Open();
  bool done = false;
  popup->InitNewOffer(PlayerData().storeInfo.data.currentStoreOffers).Done([&] { done = true; });
  engine::Engine::StepFrames(30);
  // Half a second passes with the popup open and the promise must stay pending; showing the offers
  // alone does not settle it.
  EXPECT_FALSE(done);
  popup->Close();
  EXPECT_TRUE(engine::Engine::StepUntil([&] { return done; }, 120));
}

TEST_F(StorePopupsTest, ThePurchaseResultListsItemsInEachInitsOrder) {
  // The first three amounts are soft currency, hard currency and experience, as the expected
  // entries show.
  Reward reward(500, 20, 100, 0, 0, 0);
  reward.AddItem("bike_2", 1);
  reward.AddItem("engine_t1_rare", 1);
  reward.AddItem("neon_pink", 1);
  auto offer = std::make_shared<StoreOffer>();
  offer->offerName = "Bundle";
  offer->nameLocKey = "Bundle/Title";
  // Both rows hold the same six entries, and the sled's place is the sole difference. The flag
  // picks the Init overload, by offer or by title.
  const struct Case {
    const char* what;
    bool fromOffer;
    std::vector<std::string> items;
  } cases[] = {
      {"a reward: sleds first",
       false,
       {"sled:bike_2", "part:engine_t1_rare", "color:neon_pink", "soft:500", "hard:20", "xp:100"}},
      {"an offer: sleds after the gear, as pictures",
       true,
       {"part:engine_t1_rare", "color:neon_pink", "sled:bike_2", "soft:500", "hard:20", "xp:100"}},
  };
  for (const Case& c : cases) {
    ShowStorePurchasePopup* popup = Popup<ShowStorePurchasePopup>::Open();
    ASSERT_NE(popup, nullptr);
    if (c.fromOffer)
      popup->Init(offer, reward);
    else
      popup->Init("Reward", reward);
    EXPECT_EQ(popup->shownItems, c.items) << c.what;
    EXPECT_EQ(popup->displayList.size(), c.items.size()) << c.what;
    // Each shown item adds a tenth of a second to the delay, so six items give 0.6 s.
    EXPECT_FLOAT_EQ(popup->animationDelayOffset, 0.1f * static_cast<float>(c.items.size())) << c.what;
    Popup<>::DestroyAll();
  }
}

TEST_F(StorePopupsTest, ThePurchaseResultClosesItself07SecondsAfterEverythingIsEquipped) {
  ShowStorePurchasePopup* popup = Popup<ShowStorePurchasePopup>::Open();
  bool left = false;
  popup->Init("Reward", Reward(500, 20, 100, 0, 0, 0)).Done([&] { left = true; });
  engine::Engine::StepUntil([] { return !PopupTransition::isTransitioning(); }, 120);
  // Two seconds, well past the 0.7 s wait, to show that the countdown does not start by itself.
  engine::Engine::StepFrames(120);
  EXPECT_TRUE(Open(popup) && !PopupTransition::isTransitioning()) << "currencies alone never close it";
  popup->OnClickEquipAll();
  // Soft, hard and experience are three entries, and the counter must reach the number shown
  // before the wait begins.
  EXPECT_EQ(popup->equippedCounter, 3);
  engine::Engine::StepFrames(40);  // 0.67 s
  EXPECT_FALSE(PopupTransition::isTransitioning()) << "still waiting";
  // 43 frames in all, about 0.72 s at 60 frames a second, so the 0.7 s limit falls between the two
  // checks.
  engine::Engine::StepFrames(3);
  EXPECT_TRUE(PopupTransition::isTransitioning() || !Open(popup));
  EXPECT_TRUE(engine::Engine::StepUntil([&] { return left; }, 120)) << "the promise settles when it leaves";
}

TEST_F(StorePopupsTest, EquippingDuringACareerRaceRebuildsThePlayerInTheSavedGear) {
  // Copies the shared sled template when it is created and puts it back in its destructor, so the
  // template is restored even when a failed ASSERT leaves the test early. It has to be declared
  // before UseSourceSled changes the template.
  struct SledKept {
    std::shared_ptr<const SledContent> sled = Race().playerPhysicsTemplate;
    ~SledKept() { Race().playerPhysicsTemplate = sled; }
  } kept;
  racetest::UseSourceSled();
  // The first player added as the race adds it, so the mode holds the equipment it was given.
  CareerMode* mode = racetest::NewMode<CareerMode>();
  racetest::RaceOn(*mode, std::make_unique<racetest::FlatTrack>());
  Player* first = nullptr;
  // The player arrives through a promise, so it is made current in the callback and the test steps
  // until that has happened.
  mode->AddLocalPlayer(true, false, {}).Done([&](Player* p) {
    first = p;
    mode->currentPlayer(p);
  });
  ASSERT_TRUE(engine::Engine::StepUntil([&] { return first != nullptr; }, 60));
  // Looks through the decals by id whatever gear type they are filed under. It takes the equipment
  // as an argument so that the saved gear and a player's own copy can be checked alike.
  const auto wearsHelmet = [](const Player::Equipment& e) {
    for (const auto& [type, id] : e.rider.riderGearDecal)
      if (id == "aurvik_helmet_decal") return true;
    return false;
  };
  Reward reward;
  reward.AddItem("aurvik_helmet_decal", 1);
  // If the helmet were already worn, the checks after equipping would prove nothing.
  ASSERT_FALSE(wearsHelmet(PlayerData().equipment.data));
  // The pass without equipping comes first, because the other one changes the saved gear and
  // replaces the player.
  for (const bool equip : {false, true}) {
    Player* before = mode->currentPlayer();
    ASSERT_NE(before, nullptr);
    ShowStorePurchasePopup* popup = Popup<ShowStorePurchasePopup>::Open();
    bool left = false;
    popup->Init("Reward", reward).Done([&] { left = true; });
    engine::Engine::StepUntil([] { return !PopupTransition::isTransitioning(); }, 120);
    // Equipping everything lets the popup close itself after its wait; otherwise it is closed by
    // hand. Either way the promise settles when it leaves.
    if (equip)
      popup->OnClickEquipAll();
    else
      popup->Close();
    ASSERT_TRUE(engine::Engine::StepUntil([&] { return left; }, 240)) << equip;
    if (!equip) {
      // Gives a wrongly started rebuild time to show itself before the player is compared.
      engine::Engine::StepFrames(30);
      EXPECT_EQ(mode->currentPlayer(), before) << "nothing equipped, nothing rebuilt";
      continue;
    }
    ASSERT_TRUE(wearsHelmet(PlayerData().equipment.data));
    // The rebuild runs over several frames and there may be no current player in between, so the
    // wait asks for one that exists and differs from the old one.
    ASSERT_TRUE(
        engine::Engine::StepUntil([&] { return mode->currentPlayer() && mode->currentPlayer() != before; }, 240));
    Player* now = mode->currentPlayer();
    EXPECT_TRUE(wearsHelmet(now->equipment)) << "the rebuilt player wears what was equipped";
    EXPECT_EQ(mode->players, std::vector<Player*>{now}) << "the old player is gone";
  }
}

TEST_F(StorePopupsTest, TheSingleOfferContextDropsTheKeysDecorations) {
  // The leading folder and the _name_loc_key ending are dropped and the rest is lower-cased and
  // joined with an underscore; /Title is not dropped. An empty key adds nothing, not even the
  // underscore.
  const struct {
    const char* key;
    const char* context;
  } cases[] = {
      {"CSV/Big_Offer_name_loc_key", "main_menu_big_offer"},
      {"StoreOffers/DailyDealRewinds/Title", "main_menu_dailydealrewinds/title"},
      {"", "main_menu"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ShowSingleStoreOfferPopup::ExtendContext("main_menu", c.key), c.context) << c.key;
}

TEST_F(StorePopupsTest, APurchaseIsRoutedByTheRewardKeyInOrder) {
  // Holds a colour and nothing else, to go with the colour pack's key.
  Reward colours;
  colours.AddItem("neon_pink", 1);
  // The first two keys share the ending forever_ads_removal but need different routes, so the
  // gacha key must not be caught by a match on that ending. The first four rows pass an empty
  // reward, so their route has to come from the key. The last row is an ordinary currency offer,
  // which gets the general confirmation.
  const struct {
    const char* key;
    Reward reward;
    Route route;
  } cases[] = {
      {"rwd_gacha_forever_ads_removal", Reward(), Route::PurchaseResult},
      {"rwd_forever_ads_removal", Reward(), Route::RemoveAds},
      {"rwd_battle_pass_premium", Reward(), Route::SeasonPass},
      {"rwd_battle_pass_experience_boost_50_3h", Reward(), Route::SeasonXpBoost},
      {"rwd_color_pack", colours, Route::ColorConfirmation},
      {"rwd_soft", Reward(100, 0, 0, 0, 0, 0), Route::OfferConfirmation},
  };
  for (const auto& c : cases) EXPECT_EQ(ShowSingleStoreOfferPopup::RouteOf(c.key, c.reward), c.route) << c.key;
}

TEST_F(StorePopupsTest, TheSingleOfferIgnoresBackUntilShownAndClosesOnceWithTheTimeSaved) {
  // Templates 2.5 and 2.9 show no close button, yet going back must still close them.
  const struct {
    const char* templ;
    bool closeButton;
  } cases[] = {{"1", true}, {"2.5", false}, {"2.9", false}};
  for (const auto& c : cases) {
    OfferPtr offer = Current("Deal", "rwd_soft", "DailyDeal", c.templ);
    // Cleared so that the check after closing can tell that a time was written in this case.
    PlayerData().playerProgression.data.lastShownPopup = {};
    auto* popup = Popup<ShowSingleStoreOfferPopup>::Open();
    bool closed = false;
    popup->Init("main_menu", "main_menu", offer).Done([&] { closed = true; });
    EXPECT_EQ(popup->closeButton->activeSelf(), c.closeButton) << c.templ;
    popup->OnClickBack();
    EXPECT_FALSE(popup->isClosing) << "not entered yet";
    // Both flags are needed before the 0.3 s guard is tested: the entry animation has finished and
    // the popup is ready.
    ASSERT_TRUE(engine::Engine::StepUntil([&] { return popup->animationComplete && popup->ready; }, 240)) << c.templ;
    popup->OnClickBack();
    EXPECT_FALSE(popup->isClosing) << "inside the first 0.3 s";
    // 20 frames are about 0.33 s, just past the guard.
    engine::Engine::StepFrames(20);
    popup->OnClickBack();
    EXPECT_TRUE(popup->isClosing) << c.templ;
    EXPECT_NE(PlayerData().playerProgression.data.lastShownPopup, ZarnothUtils::DateTime()) << c.templ;
    popup->OnClickBack();  // a second press while closing does nothing
    EXPECT_TRUE(engine::Engine::StepUntil([&] { return closed; }, 240)) << c.templ;
    PlayerData().storeInfo.data.currentStoreOffers.clear();
  }
}

// The developer functions open the catalogue's first offer with the selected reward key.
TEST_F(StorePopupsTest, TheSelectedRewardKeysFirstCatalogueOfferOpensInTheSingleOfferPopup) {
  // Two rows share rwd_nitro, and the upper one, Nitro Pack, is the one expected to open.
  const std::string layout =
      "Weeks,Days,Time of day,Duration,Activation,Event,Id,Offer name,Title,Description,Price kind,Price,Hard "
      "value,Metric 1,Amount 1,Metric 2,Amount 2,Reward key,Section,Type,Priority,Template,Special "
      "behaviour,Repeatable,Exclusionary,Purchase limit,Percentage off,Product,A/B key,A/B value,Needs server "
      "time,Sale product,Included countries,Excluded countries,Notes\n"
      "all,,,,,,,Nitro Pack,Nitro Pack/Title,,hard,10,,,,,,rwd_nitro,Consumables,regular,1,1,store "
      "front,yes,,,,,,,,,,,\n"
      "all,,,,,,,Big Nitro,Big Nitro/Title,,hard,25,,,,,,rwd_nitro,Consumables,regular,2,1,store front,yes,,,,,,,,,,,\n"
      "all,,,,,,,Rewinds,Rewinds/Title,,hard,40,,,,,,rwd_rewind,Consumables,regular,3,1,store front,yes,,,,,,,,,,,\n";
  ASSERT_TRUE(StoreManager::LoadFromBytes(nullptr, std::vector<uint8_t>(layout.begin(), layout.end())));
  struct Case {
    const char* key;
    bool forceSale;
    const char* offer;  // none: no popup
  } cases[] = {
      {"rwd_rewind", false, "Rewinds"},
      {"rwd_nitro", true, "Nitro Pack"},  // the first of two
      {"rwd_unknown", false, nullptr},
      {"", false, nullptr},  // no offer without a reward key
  };
  for (const Case& c : cases) {
    // The offers belong to the catalogue and outlive a case, so a sale switched on by an earlier
    // case is cleared here.
    for (const auto& offer : StoreManager::GetAllStoreOffers()) offer->isSaleActivated = false;
    DebugFunctions().selectedStoreOfferRewardKey(c.key);
    // Made, if not yet shown: it may wait for its turn.
    const auto before = engine::FindObjectsOfType<ShowSingleStoreOfferPopup>(true);
    DebugFunctions().OpenSelectedStoreOfferPopup(c.forceSale);
    ShowSingleStoreOfferPopup* popup = nullptr;
    // Popups from earlier cases are still around, so the new one is found as the one missing from
    // the list taken before the call.
    for (ShowSingleStoreOfferPopup* made : engine::FindObjectsOfType<ShowSingleStoreOfferPopup>(true))
      if (std::find(before.begin(), before.end(), made) == before.end()) popup = made;
    if (!c.offer) {
      EXPECT_EQ(popup, nullptr) << c.key;
      continue;
    }
    ASSERT_NE(popup, nullptr) << c.key;
    ASSERT_TRUE(popup->widget) << c.key;
    EXPECT_EQ(popup->widget->storeOffer->offerName, c.offer);
    // A search from the end limited to position 0 is a prefix test; the offer's own part may
    // follow main_menu.
    EXPECT_EQ(popup->analyticsContext.rfind("main_menu", 0), 0u) << popup->analyticsContext;
    EXPECT_EQ(popup->widget->storeOffer->isSaleActivated, c.forceSale) << c.key;
  }
}

TEST_F(StorePopupsTest, ASingleOfferPurchaseOpensTheConfirmationOfItsRoute) {
  // Has to run before the purchase, or there would be no confirmation for the route to open.
  RegisterStorePurchaseConfirmations();
  OfferPtr offer = Current("NoAds", "rwd_forever_ads_removal", "NoAds", "1");
  SetWallet(0, 100);
  auto* popup = Popup<ShowSingleStoreOfferPopup>::Open();
  popup->Init("main_menu", "main_menu", offer);
  ASSERT_TRUE(engine::Engine::StepUntil([&] { return popup->animationComplete && popup->ready; }, 240));
  engine::Engine::StepFrames(20);
  // Nothing may be open yet, so the line read after the purchase can only come from that purchase.
  EXPECT_EQ(StorePurchaseConfirmationStatusLine(), "confirmation none");
  popup->widget->OnClickBuy();
  engine::Engine::StepFrames(2);
  // Compares just the start of the line, since more status may follow the route's name.
  EXPECT_EQ(StorePurchaseConfirmationStatusLine().rfind("confirmation RemoveAds", 0), 0u)
      << StorePurchaseConfirmationStatusLine();
}

TEST_F(StorePopupsTest, ASingleOfferPurchaseClosesItASecondOfGameTimeLater) {
  OfferPtr offer = Current("Deal", "rwd_soft", "DailyDeal", "1");
  SetWallet(0, 100);
  auto* popup = Popup<ShowSingleStoreOfferPopup>::Open();
  popup->Init("main_menu", "main_menu", offer);
  ASSERT_TRUE(engine::Engine::StepUntil([&] { return popup->animationComplete && popup->ready; }, 240));
  engine::Engine::StepFrames(20);
  ASSERT_EQ(popup->buyCelebrationParticles.size(), 1u);
  EXPECT_FALSE(popup->buyCelebrationParticles[0]->isPlaying());
  popup->widget->OnClickBuy();
  // The reward is in the wallet at once, while the celebration and the closing follow in later
  // frames.
  EXPECT_EQ(W().softAmount(), 1000);
  int stepped = 0;
  // Counts the frames until the celebration so that the checks below can be timed from the
  // purchase and not from the celebration.
  while (popup->celebrations == 0 && stepped < 30) {
    engine::Engine::StepFrame();
    ++stepped;
  }
  EXPECT_EQ(popup->celebrations, 1) << "no confirmation picture: celebrated in place";
  EXPECT_TRUE(popup->buyCelebrationParticles[0]->isPlaying());
  // Brings the total to 55 frames after the purchase: if the celebration took 2, another 53 are
  // stepped. Ten more make 65, so the 60 frames of one second fall between the two checks.
  engine::Engine::StepFrames(55 - stepped);
  EXPECT_FALSE(popup->isClosing);
  engine::Engine::StepFrames(10);
  EXPECT_TRUE(popup->isClosing);
}

TEST_F(StorePopupsTest, WithoutACardTheSingleAndStarterPackPopupsCloseAtOnce) {
  // No card exists for this template, so the popup has nothing to show and must close by itself
  // and settle its promise.
  OfferPtr offer = Current("Odd", "rwd_soft", "DailyDeal", "no such template");
  auto* single = Popup<ShowSingleStoreOfferPopup>::Open();
  bool closed = false;
  single->Init("main_menu", "main_menu", offer).Done([&] { closed = true; });
  EXPECT_TRUE(engine::Engine::StepUntil([&] { return closed; }, 240));
  auto* starter = Popup<StarterPackPromoPopup>::Open();
  starter->Init();  // no catalogue, so no "Big Starter Pack"
  // Asks by type and not through the pointer, which may no longer be valid once the popup has
  // closed.
  EXPECT_TRUE(engine::Engine::StepUntil([&] { return !Popup<>::IsOpen<StarterPackPromoPopup>(); }, 240));
  bool logged = false;
  // The missing pack must be named in the log, since the popup itself vanishes without telling the
  // player.
  for (const std::string& l : logs_) logged |= l.find("Big Starter Pack") != std::string::npos;
  EXPECT_TRUE(logged);
}

TEST_F(StorePopupsTest, ThePromotionSettingsReadTheirRemoteJson) {
  // The JSON names must match the fields exactly; the values differ from one another so that a
  // mix-up between fields would show.
  const auto daily = nlohmann::json::parse(R"({"zone": 2, "track": 5, "minutesAfterSessionStart": 7, "enabled": true})")
                         .get<ShowSingleStoreOfferPopup::DailyDealPopupSettings>();
  EXPECT_EQ(daily.zone, 2);
  EXPECT_EQ(daily.track, 5);
  EXPECT_EQ(daily.minutesAfterSessionStart, 7);
  EXPECT_TRUE(daily.enabled);
  const auto starter = nlohmann::json::parse(R"({"zone": 1, "track": 3, "enabled": true, "cooldowns": [24, 72]})")
                           .get<StarterPackPromoPopup::StarterPackPopupSettings>();
  // The list keeps its length and order.
  EXPECT_EQ(starter.cooldowns, (std::vector<int32_t>{24, 72}));
  EXPECT_EQ(starter.track, 3);
}

}  // namespace
