// The money purchase flow on the local store: initialisation, the refusals, the store's
// outcomes, the grants (once each, after the sections load, with the wallet written before the
// store is answered), restores and the failure alert.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/Application.h"
#include "core/Engine.h"
#include "core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "platform/purchases/LocalStore.h"
#include "platform/purchases/ProductCatalog.h"
#include "platform/purchases/StoreReceipt.h"
#include "progression/ProgressionServices.h"
#include "foundation/promise/PromiseFactory.h"
#include "progression/economy/CSVRewardManager.h"
#include "progression/economy/PurchaseFailureAlert.h"
#include "progression/economy/Purchases.h"
#include "progression/economy/StoreManager.h"
#include "ui/framework/Popup.h"
#include "ui/framework/StandardPopups.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataFixture.h"
#include "userdata/Wallet.h"
#include "userdata/sections/WalletCurrencies.h"
#include "shared/FreshPlatform.h"
#include "shared/FreshProgression.h"

namespace {

namespace fs = std::filesystem;
namespace pp = platform::purchases;

// The "nooffer" product has no row in kLayout, so the store can sell it but no grant follows. The
// price of "ads.forever.2" is 3.99 here and 4.99 in the layout, which lets a test tell which of
// the two a conversion reads.
const char* kCatalog = R"({"products": [
  {"id": "com.zarnoth.glimra.medal.0.a", "type": "Consumable", "price": "1.99"},
  {"id": "com.zarnoth.glimra.medal.1.a", "type": "Consumable", "price": "4.99"},
  {"id": "com.zarnoth.glimra.ads.forever.2.a", "type": "NonConsumable", "price": "3.99"},
  {"id": "com.zarnoth.glimra.nooffer.a", "type": "Consumable", "price": "0.99"}
]})";

// Three store offers sold for money, as the store layout writes them.
const char* kLayout =
    "Weeks,Days,Time of day,Duration,Activation,Event,Id,Offer name,Title,Description,Price kind,Price,Hard value,"
    "Metric 1,Amount 1,Metric 2,Amount 2,Reward key,Section,Type,Priority,Template,Special behaviour,Repeatable,"
    "Exclusionary,Purchase limit,Percentage off,Product,A/B key,A/B value,Needs server time,Sale product,"
    "Included countries,Excluded countries,Notes\n"
    ",,,,,,,Hard Currency Pack 1,HardPack1/Title,,iap,1.99,,,,,,rwd_medal_0,Coins,iap,1,1,store "
    "front,yes,,,,medal.0,,,,,,,\n"
    ",,,,,,,Hard Currency Pack 2,HardPack2/Title,,iap,4.99,,,,,,rwd_medal_1,Coins,iap,2,1,store "
    "front,yes,,,,medal.1,,,,,,,\n"
    ",,,,,,,No Ads Forever,NoAdsForever/Title,NoAdsForever/Desc,iap,4.99,,,,,,rwd_forever_ads_removal,NoAds,"
    "iap,1,2,store front,,,1,,ads.forever.2,,,,,,,\n";

// SetUp prepares the content, the reward tables and the offers but starts no store. Each test
// first writes its Script and then calls Start, and it calls LoadAll before or after that
// depending on whether deliveries should find the player's sections loaded.
class PurchasesTest : public udtest::UserDataTest {
 protected:
  // The content files have to be on disk and the content path switched before the reward tables
  // load, and the rewards are in place before the offers that name their keys.
  void SetUp() override {
    udtest::UserDataTest::SetUp();
    engine::Canvas::SetScreenSize(1280, 720);
    RegisterStandardPopupResources();
    // The content path is shared by the whole process, so the old value is kept for TearDown to
    // put back.
    savedContent_ = engine::Application::ContentPath();
    WriteText(content_ / pp::ProductCatalog::kFileName, kCatalog);
    engine::Application::SetContentPath(content_.string());
    // What the offers grant, and the offers selling the products ("nooffer" has none).
    WriteText(content_ / "Resource Packs Rewards.csv",
              "Reward Key,Item,Amount\nrwd_medal_0,hard_currency,50\nrwd_medal_1,hard_currency,120\n"
              "rwd_forever_ads_removal,ad_removal_forever,1\n");
    // These tables have a header and no rows, so the grants in these tests come from the resource
    // packs alone.
    for (const char* table : {"Bundled Offers.csv", "Achievements Rewards.csv", "Color Rewards.csv"})
      WriteText(content_ / table, "Reward Key,Item,Amount\n");
    WriteText(content_ / "Daily goals Rewards.csv", "Zone,Regular,Difficult,Complete all\n");
    WriteText(content_ / "Career challenges Rewards.csv",
              "Zone 1,,Zone 2,,Zone 3,,Zone 4,,Zone 5,,Zone 6,\n"
              "Challenge,Soft,Challenge,Soft,Challenge,Soft,Challenge,Soft,Challenge,Soft,Challenge,Soft\n");
    glimra::testkit::FreshProgression();
    auto host = engine::GameObject::Create("tables-host");
    bool loaded = false;
    // Load answers through a promise and needs a component to run on, hence the host object. The
    // flag turns true during a later frame, so frames are stepped until then, 60 at most.
    CSVRewardManager::Load(
        engine::Handle<engine::Component>(host->AddComponent<Tessolt::PromiseFactory::EmptyScript>()))
        .Done([&] { loaded = true; });
    ASSERT_TRUE(engine::Engine::StepUntil([&] { return loaded; }, 60));
    // The copy into a string gives a begin and an end for the byte vector, which therefore holds
    // the text without its closing zero.
    const std::string layout = kLayout;
    ASSERT_TRUE(StoreManager::LoadFromBytes(nullptr, std::vector<uint8_t>(layout.begin(), layout.end())));
    // The store's own folder, where its receipt key is found, is separate from the persistent data
    // folder that holds its script and its call log.
    pp::LocalStore::SetStoreDir(storeDir_.string());
    logs_.clear();
    // The sink captures this fixture, so TearDown has to remove it before the fixture is
    // destroyed. Lines logged earlier in SetUp are not collected.
    engine::Log::SetSink([this](engine::LogLevel, std::string_view line) { logs_.emplace_back(line); });
  }
  // The sink goes first because it writes into logs_. The purchaseWritten hook is cleared because
  // tests set lambdas that refer to their own local variables, which no longer exist once the test
  // body has returned.
  void TearDown() override {
    engine::Log::SetSink(nullptr);
    glimra::testkit::FreshPlatform();
    pp::LocalStore::SetStoreDir("");
    ProgressionServices::Edit([](ProgressionServices& s) { s.purchaseWritten = nullptr; });
    engine::Application::SetContentPath(savedContent_);
    glimra::testkit::FreshProgression();
    udtest::UserDataTest::TearDown();
  }

  fs::path Data() const { return engine::Application::PersistentDataPath(); }
  // Call this before Start: a scripted initialisation failure, for example, must be in place when
  // the store is asked to initialise, and that happens within Start's frames.
  void Script(const std::string& json) const { WriteText(Data() / pp::LocalStore::kScriptFileName, json); }

  // The game's purchase gateway on a fresh local store, stepped until it has answered.
  Purchases* Start() {
    pp::LocalStore::Options options;
    // The store reads the fixture's device time, so a test can let a deferred payment come due by
    // moving that time forward instead of waiting.
    options.clock = [] { return udtest::DeviceMillis(); };
    platform::PlatformObjects objects;
    objects.purchasing = std::make_shared<pp::LocalStore>(std::move(options));
    glimra::testkit::FreshPlatform(std::move(objects));
    // The gateway is fetched only after the new store is installed in the platform. The three
    // frames give initialisation time to succeed or fail, so callers can check the result at once.
    Purchases* p = Purchases::instance();
    Steps(3);
    return p;
  }
  static void Steps(int frames) {
    for (int i = 0; i < frames; ++i) engine::Engine::StepFrame();
  }

  // A promise's outcome after some frames: "Complete", or the rejection's text.
  struct Outcome {
    // While this is false the text is empty, so comparing the text with an expected outcome also
    // fails for a promise that never settled.
    bool settled = false;
    std::string text;
    Tessolt::Value rejection;
  };
  // The callbacks share ownership of the outcome, so it stays valid if the promise settles after
  // the caller has let go of it.
  static std::shared_ptr<Outcome> Watch(Tessolt::Promise<> promise) {
    auto out = std::make_shared<Outcome>();
    promise.Then([out] { out->settled = true, out->text = "Complete"; }).Fail([out](const Tessolt::Value& r) {
      out->settled = true;
      out->rejection = r;
      // A rejection can carry a plain string, a store failure reason or a gateway result. The
      // pointer form of any_cast gives null for a different type instead of throwing, so at most
      // one of these three checks sets the text; with any other type it stays empty.
      if (const auto* s = std::any_cast<std::string>(&r)) out->text = *s;
      if (const auto* reason = std::any_cast<pp::PurchaseFailureReason>(&r)) out->text = pp::ToString(*reason);
      if (const auto* result = std::any_cast<Purchases::Result>(&r))
        out->text = *result == Purchases::Result::Pending ? "Pending" : "Failed";
    });
    return out;
  }

  // Frames until the promise settles (the grant's files take a few to land), then a few more
  // for the store to hear of it.
  static void Settle(const std::shared_ptr<Outcome>& outcome) {
    // The result of the wait is not looked at: if 120 frames pass without an answer, the caller's
    // check of the text reports it.
    engine::Engine::StepUntil([&] { return outcome->settled; }, 120);
    Steps(3);
  }

  // Counts the entries for one call in the store's log, which has one JSON object per line.
  // Entries with a "refused" field are left out, so a confirm the store turned down does not
  // count. A log that does not exist yet counts as 0.
  int CountLogCalls(const std::string& call) const {
    int n = 0;
    std::ifstream in(Data() / pp::LocalStore::kLogFileName);
    for (std::string line; std::getline(in, line);) {
      auto j = nlohmann::json::parse(line);
      if (j.value("call", "") == call && !j.contains("refused")) ++n;
    }
    return n;
  }
  // Searches everything logged since SetUp, so a message from an earlier step of the same test
  // still matches.
  bool Logged(const std::string& part) const {
    for (const std::string& l : logs_)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }

  // This must stay declared before content_ and storeDir_, because members are initialised in
  // declaration order and both paths are built from it.
  testkit::TempDir dir_{"purchases"};
  fs::path content_ = dir_.path() / "content";
  fs::path storeDir_ = dir_.path() / "store";
  std::string savedContent_;
  std::vector<std::string> logs_;
};

TEST_F(PurchasesTest, InitialisesFromTheShippedCatalogueAndFindsProductsByEveryKeyForm) {
  Purchases* p = Start();
  ASSERT_TRUE(p->isInitialized());
  EXPECT_FALSE(p->isInitializing);
  // All four catalogue entries are registered, including the one that no offer sells.
  EXPECT_EQ(p->builder.size(), 4u);
  // The short key, the full id and the key with dots around it must all lead to the same product.
  for (const char* key : {"medal.0", "com.zarnoth.glimra.medal.0.a", ".medal.0."}) {
    auto product = p->GetProductWithId(key);
    ASSERT_TRUE(product) << key;
    EXPECT_EQ(product->definition.id, "com.zarnoth.glimra.medal.0.a");
    EXPECT_EQ(product->metadata.localizedPriceString, "$1.99");
  }
  EXPECT_TRUE(p->HasProductWithId("ads.forever.2"));
  EXPECT_FALSE(p->HasProductWithId("medal.9"));
  EXPECT_FALSE(p->GetProductWithId("medal.9"));
  // The miss is logged with the full id built from the short key "medal.9", not with the key as it
  // was given.
  EXPECT_TRUE(Logged("Missing product com.zarnoth.glimra.medal.9.a"));
  // No b variant: the discount is the product itself.
  EXPECT_EQ(p->GetDiscountProductWithId("medal.1")->definition.id, "com.zarnoth.glimra.medal.1.a");
}

TEST_F(PurchasesTest, AFailedInitialisationIsLoggedAndEveryPurchaseRefused) {
  Script(R"({"initFailure": "PurchasingUnavailable", "initFailureMessage": "no store"})");
  Purchases* p = Start();
  EXPECT_FALSE(p->isInitialized());
  EXPECT_TRUE(p->isInitializeFailed);
  EXPECT_FALSE(p->isInitializing);
  EXPECT_TRUE(Logged("In-app purchases initialization failed: PurchasingUnavailable\nMessage: no store"));
  // Both calls return a promise that is still open, even though the refusal is already certain.
  // The check before the single frame below pins that down.
  auto buy = Watch(p->BuyProduct("medal.0", 1, "test"));
  auto restore = Watch(p->RestorePurchases());
  EXPECT_FALSE(buy->settled) << "refusals settle on the next frame";
  Steps(1);
  EXPECT_EQ(buy->text, "BuyProduct FAIL. Not initialized. medal.0");
  EXPECT_EQ(restore->text, "Purchases are not yet initialized. Please check your connection and try again.");
}

TEST_F(PurchasesTest, RefusesAPurchaseWhileOneRunsAndProductsNotForSale) {
  // One scripted outcome is enough: of the four purchases below only the first "medal.0" one
  // reaches the store, the others being refused beforehand.
  Script(R"({"unavailable": ["com.zarnoth.glimra.medal.1.a"], "outcomes": ["deferred 30"]})");
  Purchases* p = Start();
  // This goes through the static Buy with a product already looked up, so its refusal names the
  // full id. The unknown product below is refused under the key the caller passed.
  auto unavailable = Watch(Purchases::Buy(*p->GetProductWithId("medal.1"), 1, "test"));
  auto unknown = Watch(p->BuyProduct("medal.9", 1, "test"));
  // The two refused purchases above must not count as running, or this one would be refused too.
  // It is still open when the next call comes, which is what makes that one fail.
  auto first = Watch(p->BuyProduct("medal.0", 1, "test"));
  auto second = Watch(p->BuyProduct("medal.0", 1, "test"));
  Steps(2);
  EXPECT_EQ(second->text, "Another purchase already in progress");
  EXPECT_EQ(unavailable->text,
            "Not purchasing product, either is not found or is not available for purchase "
            "com.zarnoth.glimra.medal.1.a");
  EXPECT_EQ(unknown->text, "Not purchasing product, either is not found or is not available for purchase medal.9");
  EXPECT_TRUE(Logged("Initiate purchase of com.zarnoth.glimra.medal.0.a"));
  // The store deferred the payment: the purchase settles as pending, nothing is granted yet.
  Steps(3);
  EXPECT_EQ(first->text, "Pending");
  EXPECT_EQ(CountLogCalls("confirm"), 0);
}

TEST_F(PurchasesTest, TheStoresRefusalsRejectWithTheirReason) {
  // The store uses up the outcomes in order, one per purchase, so the reasons in the loop below
  // must be listed in the same order.
  Script(R"({"outcomes": ["cancel", "declined", "duplicate"]})");
  Purchases* p = Start();
  for (const char* reason : {"UserCancelled", "PaymentDeclined", "DuplicateTransaction"}) {
    auto buy = Watch(p->BuyProduct("medal.0", 1, "test"));
    // Each purchase has to settle before the next pass of the loop, or the next one would be
    // refused as already in progress and never reach the store.
    Steps(4);
    EXPECT_EQ(buy->text, reason);
    EXPECT_TRUE(Logged(std::string("OnPurchaseFailed: FAIL. Product: 'com.zarnoth.glimra.medal.0.a', "
                                   "PurchaseFailureReason: ") +
                       reason))
        << reason;
  }
  EXPECT_EQ(CountLogCalls("confirm"), 0);
}

TEST_F(PurchasesTest, TheReInitialisationWaitsFiveMinutesOfServerTimeUnlessARestoreOpensTheGate) {
  const ZarnothUtils::DateTime t0 = udtest::FakeUtcNow();
  // The gate is measured in server time, so a known server time is set before the store
  // initialises.
  ZarnothUtils::TimeUtil::UpdateServerTime(t0);
  Purchases* p = Start();
  EXPECT_FALSE(p->canReInitialize());
  p->ReInitializePurchasing();
  // A request made while the gate is closed is not dropped: it is remembered in this flag until a
  // frame finds the gate open.
  EXPECT_TRUE(p->willReInitialize);
  // Five minutes are 300 seconds, so 301 is just past the limit.
  ZarnothUtils::TimeUtil::UpdateServerTime(t0.AddSeconds(301));
  EXPECT_TRUE(p->canReInitialize());
  Steps(3);
  EXPECT_FALSE(p->willReInitialize) << "the frame update re-initialised once the gate opened";
  ASSERT_TRUE(p->isInitialized());
  // A restore within the five minutes still re-initialises, and settles when that ends.
  auto restore = Watch(p->RestorePurchases());
  // The restore stays open while the store initialises again, and completes only in the frames
  // that follow.
  EXPECT_FALSE(restore->settled);
  Steps(4);
  EXPECT_EQ(restore->text, "Complete");
  EXPECT_FALSE(p->isRestoringPurchases);
}

TEST_F(PurchasesTest, TheFailureAlertExplainsEachOutcome) {
  using R = pp::PurchaseFailureReason;
  // Each case pairs a rejection with the alert it should raise. A cancelled purchase, a plain
  // string and an empty value raise none. The value 99 matches no named reason and falls back to
  // the general sentence, while the named Unknown reason has a term of its own.
  struct Case {
    Tessolt::Value rejection;
    std::optional<std::string> message;  // the alert's message, none: no alert
  } cases[] = {
      {Purchases::Result::Pending, "Popup/PurchasePending/Pending"},
      {Purchases::Result::Failed, "Popup/PurchasePending/Unknown"},
      {R::PurchasingUnavailable, "Popup/PurchaseFailed/PurchasingUnavailable"},
      {R::SignatureInvalid, "Popup/PurchaseFailed/SignatureInvalid"},
      {R::PaymentDeclined, "Popup/PurchaseFailed/PaymentDeclined"},
      {R::Unknown, "Menus/Store/NoInternetAndroid"},
      {static_cast<R>(99), "The purchase failed for an unknown reason. Please check your connection and try again."},
      {R::UserCancelled, std::nullopt},
      {std::string("Another purchase already in progress"), std::nullopt},
      {Tessolt::Value(), std::nullopt},
  };
  for (const Case& c : cases) {
    PurchaseFailureAlert::ShowPopup(c.rejection);
    // A blurred popup shows once its backdrop is ready.
    Steps(6);
    // The cast gives null both when no popup is open and when the open one is not an alert.
    auto* alert = dynamic_cast<AlertPopup*>(Popup<>::current());
    if (!c.message) {
      EXPECT_EQ(alert, nullptr) << Tessolt::ValueText(c.rejection);
      continue;
    }
    ASSERT_NE(alert, nullptr) << *c.message;
    ASSERT_NE(alert->message.label, nullptr);
    // No translations here: a term shows as itself.
    EXPECT_NE(alert->message.label->text().find(*c.message), std::string::npos) << alert->message.label->text();
    // The alert must be gone before the next case, or a case that expects no alert would find this
    // one.
    alert->CloseImmediate();
    Steps(2);
  }
}

TEST_F(PurchasesTest, ACompletedPurchaseIsGrantedOnceWithTheWalletWrittenBeforeTheStoreHearsOfIt) {
  ASSERT_TRUE(LoadAll());
  Purchases* p = Start();
  const int64_t hardBefore = PlayerData().wallet().hardAmount();
  // At the moment the grant is written: the currency file holds it, the store has confirmed nothing.
  std::optional<bool> writtenFirst;
  const fs::path currencies = PlayerData().walletCurrencies.savePath().unsafePath();
  ProgressionServices::Edit([&](ProgressionServices& s) {
    // The hook runs at the moment the grant counts as written, so it reads the file from disk
    // rather than the wallet in memory. It refers to local variables of this test, which stay
    // alive through Settle.
    s.purchaseWritten = [&](const std::string& id) {
      EXPECT_EQ(id, "com.zarnoth.glimra.medal.0.a");
      // What a restart would read back.
      std::ifstream in(currencies);
      // With exceptions turned off, a missing or broken file parses to a value that is not an
      // object. The record then stays null and writtenFirst becomes false, instead of the hook
      // throwing inside the purchase flow.
      const auto file = nlohmann::json::parse(in, nullptr, false);
      // The file is an outer object whose "savedValue" is a string that itself holds JSON, so it
      // takes a second parse to reach the currencies.
      const auto record = file.is_object() ? nlohmann::json::parse(file.value("savedValue", "{}")) : nlohmann::json();
      writtenFirst = record.is_object() && record["hard"].value("bought", 0) == 50 && CountLogCalls("confirm") == 0;
    };
  });
  auto buy = Watch(p->BuyProduct("medal.0", ZarnothUtils::Decimal::FromParts(199, 2), "test"));
  Settle(buy);
  EXPECT_EQ(buy->text, "Complete");
  // The optional is still empty if the hook never ran, so this check fails in that case as well as
  // when the order was wrong.
  EXPECT_EQ(writtenFirst, std::optional<bool>(true));
  EXPECT_EQ(PlayerData().wallet().hardAmount(), hardBefore + 50);
  EXPECT_EQ(CountLogCalls("confirm"), 1);
  EXPECT_TRUE(Logged("Initiate purchase of com.zarnoth.glimra.medal.0.a"));
}

TEST_F(PurchasesTest, APurchaseDeliveredBeforeTheSectionsLoadIsGrantedOnceAfterThemAndThenConfirmed) {
  // One run buys with the store deferring the payment and stops before it is paid.
  Script(R"({"outcomes": ["deferred 1"]})");
  {
    // The pointer is kept inside this block because the engine is reset at its end, and the second
    // run has to fetch its own gateway.
    Purchases* p = Start();
    auto buy = Watch(p->BuyProduct("medal.0", 2, "test"));
    Steps(3);
    EXPECT_EQ(buy->text, "Pending");
    // This stands in for closing the game: the running objects go, while the files on disk stay.
    // The unpaid purchase reaches the next run through those files.
    engine::Engine::Reset();
    glimra::testkit::FreshPlatform();
  }
  // The next run's store delivers the paid purchase before the sections are loaded.
  udtest::DeviceMillis() += 5'000;
  RegisterStandardPopupResources();
  Purchases* p = Start();
  // Without loaded sections there is no wallet to grant to, so the delivery waits in this list and
  // the store is not answered.
  EXPECT_EQ(p->pendingPurchases.size(), 1u);
  EXPECT_EQ(CountLogCalls("confirm"), 0);
  ASSERT_TRUE(LoadAll());
  // Read after the load and just before one single frame, so the 50 added below can only come from
  // that frame's grant.
  const int64_t hard = PlayerData().wallet().hardAmount();
  Steps(1);
  EXPECT_TRUE(p->pendingPurchases.empty());
  EXPECT_EQ(PlayerData().wallet().hardAmount(), hard + 50);
  // The grant shows in memory after one frame, but the confirmation waits for the files to be
  // written, which takes a varying number of frames.
  engine::Engine::StepUntil([&] { return CountLogCalls("confirm") == 1; }, 120);
  EXPECT_EQ(CountLogCalls("confirm"), 1) << "confirmed once its grant was written";
  Steps(10);
  EXPECT_EQ(PlayerData().wallet().hardAmount(), hard + 50) << "granted once";
}

TEST_F(PurchasesTest, AnotherProductsDeliveryIsGrantedButLeavesThePurchaseInProgressOpen) {
  ASSERT_TRUE(LoadAll());
  Purchases* p = Start();
  const int64_t hard = PlayerData().wallet().hardAmount();
  auto buy = Watch(p->BuyProduct("medal.0", 2, "test"));
  // When medal.0's own grant lands: was its promise settled by the other delivery before?
  std::vector<std::string> written;
  std::optional<bool> settledEarly;
  ProgressionServices::Edit([&](ProgressionServices& s) {
    s.purchaseWritten = [&](const std::string& id) {
      written.push_back(id);
      // Recorded only for the purchase in progress: true here would mean that the other product's
      // delivery had already settled its promise.
      if (id == "com.zarnoth.glimra.medal.0.a") settledEarly = buy->settled;
    };
  });
  // In the same frame the store delivers an earlier purchase of another product.
  pp::Product other = *p->GetProductWithId("medal.1");
  other.transactionID = "earlier-1";
  pp::ReceiptClaims claims;
  claims.store = "local";
  claims.transactionId = other.transactionID;
  claims.productId = other.definition.id;
  // The receipt is signed with the key in the store's folder and its claims repeat the product's
  // id and transaction, so that the delivery is accepted as genuine. Start must have run first,
  // since the key is looked up in the folder that store uses.
  other.receipt = pp::IssueReceipt(*pp::StoreKey::Find(storeDir_.string()), claims);
  // Handing the delivery straight to the gateway grants it within this call: the wallet shows the
  // 120 on the next line with no frame in between.
  p->ProcessPurchase({other});
  EXPECT_EQ(PlayerData().wallet().hardAmount(), hard + 120);
  Settle(buy);
  EXPECT_EQ(written, (std::vector<std::string>{"com.zarnoth.glimra.medal.1.a", "com.zarnoth.glimra.medal.0.a"}));
  EXPECT_EQ(settledEarly, std::optional<bool>(false));
  EXPECT_EQ(buy->text, "Complete");
  // The two grants add up: 120 for "medal.1" and 50 for "medal.0" make 170.
  EXPECT_EQ(PlayerData().wallet().hardAmount(), hard + 170);
  // The made-up earlier transaction is not in the store's ledger: only medal.0's confirm counts.
  EXPECT_EQ(CountLogCalls("confirm"), 1);
}

TEST_F(PurchasesTest, NeitherAForgedReceiptNorAProductNoOfferSellsIsGrantedOrConfirmed) {
  ASSERT_TRUE(LoadAll());
  // The first outcome gives the purchase a receipt that fails the signature check. The second is
  // an ordinary successful payment, so only the absence of an offer holds back that grant.
  Script(R"({"outcomes": ["signature", "complete"]})");
  Purchases* p = Start();
  const int64_t hard = PlayerData().wallet().hardAmount();
  auto forged = Watch(p->BuyProduct("medal.0", 2, "test"));
  Steps(4);
  EXPECT_EQ(forged->text, "SignatureInvalid");
  auto unsold = Watch(p->BuyProduct("nooffer", 1, "test"));
  Steps(4);
  // The payment went through but nothing could be granted, so the promise rejects as pending
  // rather than failed, and the store gets no confirmation.
  EXPECT_EQ(unsold->text, "Pending");
  EXPECT_TRUE(Logged("Purchase of com.zarnoth.glimra.nooffer.a grants nothing: it stays pending"));
  EXPECT_EQ(PlayerData().wallet().hardAmount(), hard);
  EXPECT_EQ(CountLogCalls("confirm"), 0);
}

TEST_F(PurchasesTest, ARestoreDeliversOwnedProductsAgainWithoutGrantingThemTwice) {
  ASSERT_TRUE(LoadAll());
  Purchases* p = Start();
  auto buy = Watch(p->BuyProduct("ads.forever.2", 4, "test"));
  Settle(buy);
  ASSERT_EQ(buy->text, "Complete");
  // The wallet counts this item under the full product id, not under the short key used for
  // buying.
  const std::string walletId = "com.zarnoth.glimra.ads.forever.2.a";
  EXPECT_EQ(PlayerData().wallet().NumItems(walletId), 1);
  auto restore = Watch(p->RestorePurchases());
  Settle(restore);
  EXPECT_EQ(restore->text, "Complete");
  // The extra frames leave room for a late second grant to show up before the count is checked
  // again.
  Steps(10);
  EXPECT_EQ(PlayerData().wallet().NumItems(walletId), 1);
  EXPECT_FALSE(p->isRestoringPurchases);
}

// On the Apple road a new run delivers nothing until the player restores: the restore goes
// through the store's restore call (no re-initialisation), grants nothing twice, and a failed
// restore rejects with its message.
TEST_F(PurchasesTest, AppleRestoreGoesThroughTheStoresRestoreCall) {
  Script(R"({"apple": true})");
  ASSERT_TRUE(LoadAll());
  Purchases* p = Start();
  auto buy = Watch(p->BuyProduct("ads.forever.2", 4, "test"));
  Settle(buy);
  ASSERT_EQ(buy->text, "Complete");
  const std::string walletId = "com.zarnoth.glimra.ads.forever.2.a";
  ASSERT_EQ(PlayerData().wallet().NumItems(walletId), 1);
  // Starting has already logged its own initialise call, so the count is taken here and compared
  // after the restore.
  const int inits = CountLogCalls("initialize");

  auto restore = Watch(p->RestorePurchases());
  Settle(restore);
  EXPECT_EQ(restore->text, "Complete");
  EXPECT_EQ(CountLogCalls("initialize"), inits) << "the Apple road restores without starting again";
  EXPECT_EQ(CountLogCalls("restore"), 1);
  Steps(10);
  EXPECT_EQ(PlayerData().wallet().NumItems(walletId), 1) << "delivered again, granted once";
  EXPECT_FALSE(p->isRestoringPurchases);
}

TEST_F(PurchasesTest, AFailedAppleRestoreRejectsAndEndsTheRestore) {
  // The failure text comes from the script, but the player gets the gateway's own message, as
  // checked below.
  Script(R"({"apple": true, "restoreFailure": "no connection"})");
  ASSERT_TRUE(LoadAll());
  Purchases* p = Start();
  auto failed = Watch(p->RestorePurchases());
  Settle(failed);
  EXPECT_EQ(failed->text, "Failed to restore transactions. Please check your connection and try again.");
  // The flag has to drop on failure as well as on success, or the gateway would go on reporting a
  // restore in progress.
  EXPECT_FALSE(p->isRestoringPurchases);
}

// Hard currency in the player's own money goes through the store's price of "medal.0" (50 hard).
TEST_F(PurchasesTest, LocalMoneyFollowsTheReferencePacksStorePrice) {
  using ZarnothUtils::Decimal;
  // Checked before Start on purpose: with no store price to go by, the conversion gives zero
  // instead of falling back to the layout's 1.99.
  EXPECT_EQ(StoreManager::HardCurrencyToLocalCurrency(100), Decimal()) << "no store yet";
  // The scripted price replaces the catalogue's 1.99 for "medal.0", so 4.99 now buys 50 hard
  // currency.
  Script(R"({"prices": {"com.zarnoth.glimra.medal.0.a": {"price": 4.99, "text": "4,99 €", "currency": "EUR"}}})");
  ASSERT_TRUE(LoadAll());
  Start();
  // 100 hard currency is two packs of 50, so 2 x 4.99 = 9.98. The next check goes back from 9.98
  // to 100.
  EXPECT_EQ(StoreManager::HardCurrencyToLocalCurrency(100), *Decimal::Parse("9.98"));
  EXPECT_EQ(StoreManager::LocalCurrencyToHardCurrency(*Decimal::Parse("9.98")), Decimal(100));
  // Zero and negative amounts of money both convert to zero hard currency.
  EXPECT_EQ(StoreManager::LocalCurrencyToHardCurrency(0), Decimal());
  EXPECT_EQ(StoreManager::LocalCurrencyToHardCurrency(-5), Decimal());
  // The item is valued by the store price of the product that grants it: 3.99 from the catalogue,
  // not the layout's 4.99. Divided by the pack's 4.99 and multiplied by 50, that is about 39.98
  // hard currency.
  EXPECT_EQ(StoreManager::IapToHard("ad_removal_forever"),
            Decimal::Parse("3.99").value() / *Decimal::Parse("4.99") * 50);
  // No offer in the layout grants this item, so it has no price to convert and its value is zero.
  EXPECT_EQ(StoreManager::IapToHard("helmet_a"), Decimal());
}

}  // namespace
