// The local in-app purchase store: the catalogue it sells from, its signed receipts, the
// scripted prices and outcomes, and the ledger that delivers owned and unfinished purchases
// again at each start, over separate store objects the way separate runs of the game see it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/purchases/LocalStore.h"
#include "platform/purchases/ProductCatalog.h"
#include "platform/purchases/StoreReceipt.h"
#include "shared/TempDir.h"

namespace {

namespace fs = std::filesystem;
using namespace platform::purchases;

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteText(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// --- the catalogue ---

TEST(ProductCatalogTest, KeepsValidProductsAndNamesTheSkippedOnes) {
  auto catalog = ProductCatalog::Parse(R"({"products": [
    {"id": "com.x.medal.0.a", "type": "Consumable", "price": "0.99"},
    {"id": "com.x.ads.forever.2.a", "type": "NonConsumable", "storeIds": {"apple": "ios.ads.forever"}},
    {"id": "com.x.pass.a", "type": "Subscription", "price": "4.99"},
    {"id": "bad id", "type": "Consumable"},
    {"id": "com.x.no.type"},
    {"id": "com.x.odd.type", "type": "Chest"},
    {"id": "com.x.bad.price", "type": "Consumable", "price": "1,99"},
    {"id": "com.x.number.price", "type": "Consumable", "price": 1.99},
    {"id": "com.x.bad.store", "type": "Consumable", "storeIds": {"apple": "has space"}},
    {"id": "com.x.medal.0.a", "type": "Consumable"},
    "not an object"
  ]})");
  ASSERT_TRUE(catalog) << catalog.error();
  ASSERT_EQ(catalog->products.size(), 3u);
  EXPECT_EQ(catalog->products[0].price, "0.99");
  EXPECT_EQ(catalog->products[1].type, ProductType::NonConsumable);
  EXPECT_EQ(catalog->products[2].type, ProductType::Subscription);
  EXPECT_EQ(catalog->skipped.size(), 8u);
  EXPECT_NE(catalog->skipped[6].find("listed twice"), std::string::npos);

  const auto definitions = catalog->Definitions();
  EXPECT_EQ(definitions[1].storeIds, (std::map<std::string, std::string>{{"apple", "ios.ads.forever"}}));
  EXPECT_TRUE(definitions[0].storeIds.empty());
}

TEST(ProductCatalogTest, RefusesWhatIsNoCatalogue) {
  for (const char* text : {"", "[]", "{", R"({"products": {}})", R"({"items": []})"})
    EXPECT_FALSE(ProductCatalog::Parse(text)) << text;
  EXPECT_FALSE(ProductCatalog::Parse(std::string(ProductCatalog::kMaxBytes + 1, ' ')));
  testkit::TempDir dir("catalog");
  EXPECT_FALSE(ProductCatalog::Load(dir.string()));
}

TEST(ProductCatalogTest, ShippedCatalogueHasNoSkippedProducts) {
  const fs::path shipped = fs::path(GLIMRA_SOURCE_DATA_DIR) / ProductCatalog::kFileName;
  if (!fs::exists(shipped)) GTEST_SKIP() << "no shipped catalogue";
  auto catalog = ProductCatalog::Load(GLIMRA_SOURCE_DATA_DIR);
  ASSERT_TRUE(catalog) << catalog.error();
  EXPECT_FALSE(catalog->products.empty());
  for (const std::string& why : catalog->skipped) ADD_FAILURE() << why;
}

TEST(ProductCatalogTest, ProductIdRules) {
  EXPECT_TRUE(IsValidProductId("com.zarnoth.glimra.medal.0.a"));
  EXPECT_TRUE(IsValidProductId("A-Z_0.9"));
  EXPECT_TRUE(IsValidProductId(std::string(100, 'a')));
  for (const std::string& bad : {std::string(), std::string(101, 'a'), std::string("a/b"), std::string("a b"),
                                 std::string("ä"), std::string("a\n")})
    EXPECT_FALSE(IsValidProductId(bad)) << bad;
}

// --- receipts and the key ---

StoreKey TestKey(char fill = 'k') { return *StoreKey::FromText(std::string(40, fill)); }

TEST(StoreReceiptTest, RoundTripsAndRefusesForgeries) {
  const StoreKey key = TestKey();
  const ReceiptClaims claims{"local", "GLS.1", "com.x.pass.a", ProductType::Subscription, 1000, 5000};
  const std::string receipt = IssueReceipt(key, claims);
  ReceiptClaims read;
  ASSERT_EQ(VerifyReceipt(key, receipt, &read), ReceiptCheck::Valid);
  EXPECT_EQ(read.transactionId, "GLS.1");
  EXPECT_EQ(read.productId, "com.x.pass.a");
  EXPECT_EQ(read.type, ProductType::Subscription);
  EXPECT_EQ(read.purchaseTime, 1000);
  EXPECT_EQ(read.expiryTime, 5000);

  EXPECT_EQ(VerifyReceipt(TestKey('o'), receipt), ReceiptCheck::BadSignature);
  // The payload of another receipt under this one's signature.
  const std::string other = IssueReceipt(key, {"local", "GLS.2", "com.x.pass.a", ProductType::Subscription, 1, 9});
  const std::string spliced = other.substr(0, other.rfind('.')) + receipt.substr(receipt.rfind('.'));
  EXPECT_EQ(VerifyReceipt(key, spliced), ReceiptCheck::BadSignature);

  for (const std::string& bad :
       {std::string(), std::string("glrc1."), std::string("glrc1.abc"), std::string("glsi1.") + receipt.substr(6),
        receipt + "=", receipt + std::string(kMaxReceiptLength, 'A')})
    EXPECT_EQ(VerifyReceipt(key, bad), ReceiptCheck::Malformed) << bad;
}

TEST(StoreReceiptTest, ChecksTheProductItCameWith) {
  const StoreKey key = TestKey();
  Product p;
  p.definition = {"com.x.medal.0.a", "com.x.medal.0.a", ProductType::Consumable, {}};
  p.transactionID = "GLS.1";
  p.receipt = IssueReceipt(key, {"local", "GLS.1", "com.x.medal.0.a", ProductType::Consumable, 1, 0});
  EXPECT_EQ(VerifyReceipt(key, p), ReceiptCheck::Valid);
  Product otherTransaction = p;
  otherTransaction.transactionID = "GLS.2";
  Product otherProduct = p;
  otherProduct.definition.id = "com.x.medal.1.a";
  for (const Product& wrong : {otherTransaction, otherProduct})
    EXPECT_EQ(VerifyReceipt(key, wrong), ReceiptCheck::WrongProduct);
}

TEST(StoreKeyTest, MadeOwnerOnlyOnceAndRefusedWhenOthersMayRead) {
  ::unsetenv(StoreKey::kEnvironmentVariable);
  testkit::TempDir dir("storekey");
  const fs::path folder = dir / "store";
  auto first = StoreKey::Find(folder.string());
  ASSERT_TRUE(first) << first.error();
  const fs::path file = folder / StoreKey::kFileName;
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  auto second = StoreKey::Find(folder.string());
  ASSERT_TRUE(second);
  EXPECT_EQ(first->bytes(), second->bytes());

  fs::permissions(file, fs::perms::group_read, fs::perm_options::add);
  auto exposed = StoreKey::Find(folder.string());
  ASSERT_FALSE(exposed);
  EXPECT_NE(exposed.error().find("chmod 600"), std::string::npos);

  ::setenv(StoreKey::kEnvironmentVariable, std::string(40, 'e').c_str(), 1);
  auto fromEnvironment = StoreKey::Find(folder.string());
  ::unsetenv(StoreKey::kEnvironmentVariable);
  ASSERT_TRUE(fromEnvironment);
  EXPECT_EQ(fromEnvironment->bytes(), std::string(40, 'e'));
  EXPECT_FALSE(StoreKey::FromText("short"));
}

// --- the store ---

// Records what the store tells the game; answers ProcessPurchase with `answer`.
struct Listener : StoreListener {
  std::vector<std::string> events;
  std::vector<Product> processed;
  std::vector<PurchaseFailureDescription> failures;
  std::shared_ptr<StoreController> controller;
  std::shared_ptr<StoreExtensions> extensions;
  PurchaseProcessingResult answer = PurchaseProcessingResult::Complete;
  std::vector<bool> deferredFlags;

  void OnInitialized(std::shared_ptr<StoreController> c, std::shared_ptr<StoreExtensions> e) override {
    controller = std::move(c);
    extensions = std::move(e);
    events.push_back("initialized");
  }
  void OnInitializeFailed(InitializationFailureReason reason, const std::string& message) override {
    events.push_back(std::string("initFailed ") + ToString(reason) + " " + message);
  }
  PurchaseProcessingResult ProcessPurchase(const PurchaseEvent& e) override {
    processed.push_back(e.purchasedProduct);
    deferredFlags.push_back(extensions && extensions->IsPurchasedProductDeferred(e.purchasedProduct));
    events.push_back("process " + e.purchasedProduct.definition.id);
    return answer;
  }
  void OnPurchaseFailed(const Product& p, const PurchaseFailureDescription& f) override {
    failures.push_back(f);
    events.push_back("failed " + p.definition.id + " " + ToString(f.reason));
  }
};

const char* kCatalog = R"({"products": [
  {"id": "com.x.medal.0.a", "type": "Consumable", "price": "0.99"},
  {"id": "com.x.ads.forever.2.a", "type": "NonConsumable", "price": "4.99", "storeIds": {"apple": "ios.ads"}},
  {"id": "com.x.pass.a", "type": "Subscription", "price": "4.99"},
  {"id": "com.x.unpriced.a", "type": "Consumable"}
]})";

class LocalStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::unsetenv(StoreKey::kEnvironmentVariable);
    WriteText(content_ / ProductCatalog::kFileName, kCatalog);
  }

  fs::path Data() const { return dir_ / "data"; }
  fs::path Store() const { return dir_ / "store"; }
  void Script(const std::string& text) const { WriteText(Data() / LocalStore::kScriptFileName, text); }

  std::unique_ptr<LocalStore> NewStore() {
    LocalStore::Options o;
    o.dataDir = Data().string();
    o.storeDir = Store().string();
    o.contentDir = content_.string();
    o.clock = [this] { return now_; };
    return std::make_unique<LocalStore>(std::move(o));
  }

  std::vector<ProductDefinition> Definitions() const { return ProductCatalog::Parse(kCatalog)->Definitions(); }

  // A store initialised for a fresh listener (one run of the game).
  struct Run {
    std::unique_ptr<LocalStore> store;
    std::shared_ptr<Listener> listener = std::make_shared<Listener>();
  };
  Run Start(PurchaseProcessingResult answer = PurchaseProcessingResult::Complete) {
    Run run{NewStore()};
    run.listener->answer = answer;
    run.store->Initialize(run.listener, Definitions());
    EXPECT_TRUE(run.listener->events.empty()) << "answered inside the call";
    run.store->Poll();
    return run;
  }

  // Buys and lets the store answer.
  static void Buy(Run& run, const std::string& id) {
    auto product = run.listener->controller->WithID(id);
    ASSERT_TRUE(product) << id;
    run.listener->controller->InitiatePurchase(*product);
    run.store->Poll();
  }

  std::vector<nlohmann::json> LogLines() const {
    std::vector<nlohmann::json> lines;
    std::ifstream in(Data() / LocalStore::kLogFileName);
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
  }
  int CountCalls(const std::string& call) const {
    int n = 0;
    for (const auto& l : LogLines())
      if (l.value("call", "") == call && !l.contains("refused")) ++n;
    return n;
  }

  testkit::TempDir dir_{"localstore"};
  fs::path content_ = dir_ / "content";
  int64_t now_ = 1714564800000;  // 2024-05-01T12:00:00Z
};

TEST_F(LocalStoreTest, ListsProductsAtCatalogueOrScriptPrices) {
  Script(R"({"prices": {"com.x.ads.forever.2.a": {"price": 5.49, "text": "5,49 €", "currency": "EUR"},
                        "com.x.pass.a": {"currency": "SEK"}},
             "unavailable": ["com.x.medal.0.a"]})");
  Run run = Start();
  ASSERT_EQ(run.listener->events, std::vector<std::string>{"initialized"});
  const auto& c = *run.listener->controller;
  ASSERT_EQ(c.products().size(), 4u);

  struct Row {
    const char* id;
    bool available;
    double price;
    const char* text;
    const char* currency;
  };
  const Row rows[] = {{"com.x.medal.0.a", false, 0.99, "$0.99", "USD"},
                      {"com.x.ads.forever.2.a", true, 5.49, "5,49 €", "EUR"},
                      {"com.x.pass.a", true, 4.99, "4.99 SEK", "SEK"},
                      {"com.x.unpriced.a", false, 0, "", ""}};
  for (const Row& r : rows) {
    auto p = c.WithID(r.id);
    ASSERT_TRUE(p) << r.id;
    EXPECT_EQ(p->availableToPurchase, r.available) << r.id;
    EXPECT_DOUBLE_EQ(p->metadata.localizedPrice, r.price) << r.id;
    EXPECT_EQ(p->metadata.localizedPriceString, r.text) << r.id;
    EXPECT_EQ(p->metadata.isoCurrencyCode, r.currency) << r.id;
    EXPECT_FALSE(p->hasReceipt());
  }
  EXPECT_FALSE(c.WithID("com.x.not.listed"));
}

TEST_F(LocalStoreTest, InitialisationFailures) {
  struct Row {
    const char* script;
    const char* expected;
  };
  const Row rows[] = {
      {R"({"initFailure": "AppNotKnown", "initFailureMessage": "no such app"})", "initFailed AppNotKnown no such app"},
      {R"({"initFailure": true})", "initFailed PurchasingUnavailable "},
      {R"({"unavailable": ["com.x.medal.0.a", "com.x.ads.forever.2.a", "com.x.pass.a"]})",
       "initFailed NoProductsAvailable no product is available for purchase"},
      {R"({"outcomes": ["complete", "explode"]})",
       "initFailed PurchasingUnavailable store-platform.json: unknown outcome \"explode\""},
      {R"({"outcomes": ["deferred -1"]})",
       "initFailed PurchasingUnavailable store-platform.json: unknown outcome \"deferred -1\""},
      {R"({"prices": {"com.x.medal.0.a": {"currency": "euro"}}})",
       "initFailed PurchasingUnavailable store-platform.json: the currency of com.x.medal.0.a is not an ISO code of "
       "three capitals"},
      {"[1, 2", "initFailed PurchasingUnavailable store-platform.json: not JSON"},
  };
  for (const Row& r : rows) {
    Script(r.script);
    Run run = Start();
    EXPECT_EQ(run.listener->events, std::vector<std::string>{r.expected}) << r.script;
    EXPECT_FALSE(run.listener->controller);
  }
  Script(std::string(70 * 1024, ' '));
  Run big = Start();
  EXPECT_EQ(big.listener->events,
            std::vector<std::string>{"initFailed PurchasingUnavailable store-platform.json is too large"});
}

TEST_F(LocalStoreTest, ScriptedOutcomesInOrderAcrossRuns) {
  Script(R"({"outcomes": ["cancel", "declined", "unavailable", "duplicate", "unknown"]})");
  const std::vector<std::string> reasons = {"UserCancelled", "PaymentDeclined", "ProductUnavailable",
                                            "DuplicateTransaction", "Unknown"};
  for (const std::string& reason : reasons) {
    // Each failure in a run of its own: the queue's place is kept in the ledger.
    Run run = Start();
    Buy(run, "com.x.medal.0.a");
    ASSERT_EQ(run.listener->failures.size(), 1u) << reason;
    EXPECT_EQ(ToString(run.listener->failures[0].reason), reason);
    EXPECT_EQ(run.listener->failures[0].productId, "com.x.medal.0.a");
    EXPECT_TRUE(run.listener->processed.empty());
  }
  // The queue is used up: purchases complete.
  Run run = Start();
  Buy(run, "com.x.medal.0.a");
  ASSERT_EQ(run.listener->processed.size(), 1u);

  // A new queue starts from its beginning.
  Script(R"({"outcomes": ["cancel"]})");
  Run again = Start();
  Buy(again, "com.x.medal.0.a");
  ASSERT_EQ(again.listener->failures.size(), 1u);
  EXPECT_EQ(again.listener->failures[0].reason, PurchaseFailureReason::UserCancelled);
}

TEST_F(LocalStoreTest, CompletedPurchaseCarriesAVerifiableReceiptAndIsConfirmedOnce) {
  Run run = Start();
  Buy(run, "com.x.medal.0.a");
  ASSERT_EQ(run.listener->processed.size(), 1u);
  const Product& p = run.listener->processed[0];
  auto key = StoreKey::Find(Store().string());
  ASSERT_TRUE(key);
  ReceiptClaims claims;
  ASSERT_EQ(VerifyReceipt(*key, p, &claims), ReceiptCheck::Valid);
  EXPECT_EQ(claims.purchaseTime, now_);
  EXPECT_EQ(claims.store, "local");
  EXPECT_EQ(CountCalls("confirm"), 1);
  // Used up: the next start delivers nothing, and it can be bought again.
  Run next = Start();
  EXPECT_TRUE(next.listener->processed.empty());
  Buy(next, "com.x.medal.0.a");
  ASSERT_EQ(next.listener->processed.size(), 1u);
  EXPECT_NE(next.listener->processed[0].transactionID, p.transactionID);

  std::vector<std::string> kinds;
  for (const auto& l : LogLines())
    kinds.push_back(l.contains("call") ? "call " + l["call"].get<std::string>()
                                       : "answer " + l["answer"].get<std::string>());
  const std::vector<std::string> firstRun = {"call initialize", "answer OnInitialized", "call purchase",
                                             "answer ProcessPurchase", "call confirm"};
  EXPECT_EQ(std::vector<std::string>(kinds.begin(), kinds.begin() + 5), firstRun);
  for (const auto& l : LogLines()) EXPECT_EQ(l["time"].get<std::string>(), "2024-05-01T12:00:00Z");
}

TEST_F(LocalStoreTest, ForgedReceiptIsDeliveredButNeverRecorded) {
  Script(R"({"outcomes": ["signature"]})");
  Run run = Start();
  Buy(run, "com.x.medal.0.a");
  ASSERT_EQ(run.listener->processed.size(), 1u);
  auto key = StoreKey::Find(Store().string());
  EXPECT_EQ(VerifyReceipt(*key, run.listener->processed[0]), ReceiptCheck::BadSignature);
  // Nothing to finish, and nothing comes again.
  EXPECT_EQ(CountCalls("confirm"), 0);
  Run next = Start();
  EXPECT_TRUE(next.listener->processed.empty());
}

TEST_F(LocalStoreTest, UnfinishedPurchaseComesAgainUntilConfirmed) {
  {
    // The game dies after the store took the money, before it heard of the purchase.
    Run run = Start();
    run.listener->controller->InitiatePurchase(*run.listener->controller->WithID("com.x.medal.0.a"));
  }
  Run second = Start(PurchaseProcessingResult::Pending);
  ASSERT_EQ(second.listener->processed.size(), 1u);
  const Product pending = second.listener->processed[0];
  Run third = Start(PurchaseProcessingResult::Pending);
  ASSERT_EQ(third.listener->processed.size(), 1u);
  EXPECT_EQ(third.listener->processed[0].transactionID, pending.transactionID);
  // Paid and not finished: another of it cannot be bought meanwhile.
  Buy(third, "com.x.medal.0.a");
  ASSERT_EQ(third.listener->failures.size(), 1u);
  EXPECT_EQ(third.listener->failures[0].reason, PurchaseFailureReason::DuplicateTransaction);

  third.listener->controller->ConfirmPendingPurchase(pending);
  EXPECT_EQ(CountCalls("confirm"), 1);
  Run fourth = Start();
  EXPECT_TRUE(fourth.listener->processed.empty());
}

TEST_F(LocalStoreTest, OwnedProductsComeAgainAtEachStartOnTheDefaultRoad) {
  Run run = Start();
  Buy(run, "com.x.ads.forever.2.a");
  Buy(run, "com.x.pass.a");
  ASSERT_EQ(run.listener->processed.size(), 2u);
  ReceiptClaims pass;
  ASSERT_EQ(VerifyReceipt(*StoreKey::Find(Store().string()), run.listener->processed[1], &pass), ReceiptCheck::Valid);
  EXPECT_EQ(pass.expiryTime, now_ + LocalStore::kSubscriptionPeriodMs);
  // Owned: not for sale again.
  Buy(run, "com.x.ads.forever.2.a");
  Buy(run, "com.x.pass.a");
  ASSERT_EQ(run.listener->failures.size(), 2u);
  for (const auto& f : run.listener->failures) EXPECT_EQ(f.reason, PurchaseFailureReason::DuplicateTransaction);

  struct Row {
    int64_t laterMs;
    std::vector<std::string> delivered;
  };
  const Row rows[] = {
      {0, {"process com.x.ads.forever.2.a", "process com.x.pass.a"}},
      {LocalStore::kSubscriptionPeriodMs - 1, {"process com.x.ads.forever.2.a", "process com.x.pass.a"}},
      {LocalStore::kSubscriptionPeriodMs, {"process com.x.ads.forever.2.a"}}};
  const int64_t bought = now_;
  for (const Row& r : rows) {
    now_ = bought + r.laterMs;
    Run next = Start();
    std::vector<std::string> delivered(next.listener->events.begin() + 1, next.listener->events.end());
    EXPECT_EQ(delivered, r.delivered) << r.laterMs;
  }
  // The lapsed pass can be bought again.
  Run last = Start();
  Buy(last, "com.x.pass.a");
  EXPECT_TRUE(last.listener->failures.empty());
}

TEST_F(LocalStoreTest, AppleRoadDeliversOwnedProductsOnlyOnRestore) {
  Script(R"({"apple": true})");
  {
    Run run = Start();
    EXPECT_TRUE(run.listener->extensions->isApple());
    Buy(run, "com.x.ads.forever.2.a");
    ASSERT_EQ(run.listener->processed.size(), 1u);
    ReceiptClaims claims;
    ASSERT_EQ(VerifyReceipt(*StoreKey::Find(Store().string()), run.listener->processed[0], &claims),
              ReceiptCheck::Valid);
    EXPECT_EQ(claims.store, "apple");
    // The Apple store's own id, by which its price and availability are set too.
    EXPECT_EQ(run.listener->processed[0].definition.storeSpecificId, "ios.ads");
    EXPECT_EQ(run.listener->controller->WithID("ios.ads")->definition.id, "com.x.ads.forever.2.a");
  }
  Run run = Start();
  EXPECT_TRUE(run.listener->processed.empty());
  std::vector<std::string> answers;
  run.listener->extensions->RestoreTransactions(
      [&](bool ok, const std::string& message) { answers.push_back(std::to_string(ok) + message); });
  EXPECT_TRUE(answers.empty());
  run.store->Poll();
  EXPECT_EQ(answers, std::vector<std::string>{"1"});
  EXPECT_EQ(run.listener->events, (std::vector<std::string>{"initialized", "process com.x.ads.forever.2.a"}));

  Script(R"({"apple": true, "restoreFailure": "no connection"})");
  Run failing = Start();
  failing.listener->extensions->RestoreTransactions(
      [&](bool ok, const std::string& message) { answers.push_back(std::to_string(ok) + message); });
  failing.store->Poll();
  EXPECT_EQ(answers.back(), "0no connection");
  EXPECT_TRUE(failing.listener->processed.empty());

  // The default road restores by starting again, not through the store.
  Script("{}");
  Run other = Start();
  EXPECT_FALSE(other.listener->extensions->isApple());
  ASSERT_EQ(other.listener->processed.size(), 1u);
  EXPECT_EQ(other.listener->processed[0].definition.storeSpecificId, "com.x.ads.forever.2.a");
  EXPECT_FALSE(other.listener->controller->WithID("ios.ads"));
  other.listener->extensions->RestoreTransactions(
      [&](bool ok, const std::string&) { answers.push_back(std::to_string(ok)); });
  other.store->Poll();
  EXPECT_EQ(answers.back(), "0");
}

TEST_F(LocalStoreTest, DeferredPaymentIsToldThenDeliveredWhenPaid) {
  Script(R"({"outcomes": ["deferred 5"]})");
  Run run = Start(PurchaseProcessingResult::Complete);
  std::vector<std::string> told;
  run.listener->extensions->SetDeferredPurchaseListener([&](const Product& p) { told.push_back(p.definition.id); });
  Buy(run, "com.x.medal.0.a");
  EXPECT_EQ(told, std::vector<std::string>{"com.x.medal.0.a"});
  ASSERT_EQ(run.listener->processed.size(), 1u);
  EXPECT_TRUE(run.listener->deferredFlags[0]);
  EXPECT_FALSE(run.listener->processed[0].hasReceipt());
  // Complete for an unpaid purchase finishes nothing; nothing else of it may be bought meanwhile.
  EXPECT_EQ(CountCalls("confirm"), 0);
  Buy(run, "com.x.medal.0.a");
  ASSERT_EQ(run.listener->failures.size(), 1u);
  EXPECT_EQ(run.listener->failures[0].reason, PurchaseFailureReason::ExistingPurchasePending);

  now_ += 4999;
  run.store->Poll();
  EXPECT_EQ(run.listener->processed.size(), 1u);
  now_ += 1;
  run.store->Poll();
  ASSERT_EQ(run.listener->processed.size(), 2u);
  EXPECT_FALSE(run.listener->deferredFlags[1]);
  EXPECT_EQ(VerifyReceipt(*StoreKey::Find(Store().string()), run.listener->processed[1]), ReceiptCheck::Valid);
  EXPECT_EQ(CountCalls("confirm"), 1);
}

TEST_F(LocalStoreTest, DeferredPaymentDueWhileTheGameWasClosedComesAtTheNextStart) {
  Script(R"({"outcomes": ["deferred 60"]})");
  {
    Run run = Start(PurchaseProcessingResult::Pending);
    Buy(run, "com.x.pass.a");
  }
  now_ += 61 * 1000;
  Run next = Start();
  ASSERT_EQ(next.listener->processed.size(), 1u);
  ReceiptClaims claims;
  ASSERT_EQ(VerifyReceipt(*StoreKey::Find(Store().string()), next.listener->processed[0], &claims),
            ReceiptCheck::Valid);
  // The pass runs from its payment.
  EXPECT_EQ(claims.expiryTime, now_ + LocalStore::kSubscriptionPeriodMs);
}

TEST_F(LocalStoreTest, RefusesPurchasesItCannotMake) {
  Script(R"({"unavailable": ["com.x.ads.forever.2.a"]})");
  Run run = Start();
  auto& c = *run.listener->controller;
  Product notListed;
  notListed.definition = {"com.x.nothing", "com.x.nothing", ProductType::Consumable, {}};
  c.InitiatePurchase(notListed);
  c.InitiatePurchase(*c.WithID("com.x.ads.forever.2.a"));
  c.InitiatePurchase(*c.WithID("com.x.unpriced.a"));
  c.InitiatePurchase(*c.WithID("com.x.medal.0.a"));
  c.InitiatePurchase(*c.WithID("com.x.pass.a"));  // while medal.0 is in progress
  EXPECT_TRUE(run.listener->failures.empty());
  run.store->Poll();
  EXPECT_EQ(run.listener->events,
            (std::vector<std::string>{"initialized", "failed com.x.nothing ProductUnavailable",
                                      "failed com.x.ads.forever.2.a ProductUnavailable",
                                      "failed com.x.unpriced.a ProductUnavailable", "process com.x.medal.0.a",
                                      "failed com.x.pass.a ExistingPurchasePending"}));

  // Before initialisation, or after a new initialisation began.
  run.store->Initialize(run.listener, Definitions());
  c.InitiatePurchase(*c.WithID("com.x.medal.0.a"));
  run.store->Poll();
  EXPECT_EQ(run.listener->events.back(), "failed com.x.medal.0.a PurchasingUnavailable");
}

TEST_F(LocalStoreTest, ALedgerItCannotReadStopsTheStoreAndIsKept) {
  {
    Run run = Start();
    Buy(run, "com.x.ads.forever.2.a");
  }
  const fs::path ledger = Store() / LocalStore::kLedgerFileName;
  const std::string good = ReadText(ledger);
  for (const std::string& bad : {good.substr(0, good.size() / 2), std::string("{\"version\": 2}"),
                                 std::string(R"({"version":1,"queue":{"digest":"","used":0},"transactions":[)"
                                             R"({"id":"a","product":"p","storeId":"p","type":"Consumable",)"
                                             R"("state":"refunded","purchaseTime":0,"payTime":0,"expiryTime":0}]})")}) {
    WriteText(ledger, bad);
    Run run = Start();
    ASSERT_EQ(run.listener->events.size(), 1u);
    EXPECT_EQ(run.listener->events[0].rfind("initFailed PurchasingUnavailable ledger.json", 0), 0u)
        << run.listener->events[0];
    EXPECT_EQ(ReadText(ledger), bad);
  }
  WriteText(ledger, good);
  Run run = Start();
  EXPECT_EQ(run.listener->processed.size(), 1u);
  for (const auto& entry : fs::directory_iterator(Store()))
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

TEST_F(LocalStoreTest, TakesNoMoneyWhenTheLedgerCannotBeWritten) {
  ::setenv(StoreKey::kEnvironmentVariable, std::string(40, 'e').c_str(), 1);
  WriteText(Store(), "a file where the store's folder should be");
  Run run = Start();
  ::unsetenv(StoreKey::kEnvironmentVariable);
  ASSERT_TRUE(run.listener->controller);
  Buy(run, "com.x.medal.0.a");
  EXPECT_TRUE(run.listener->processed.empty());
  ASSERT_EQ(run.listener->failures.size(), 1u);
  EXPECT_EQ(run.listener->failures[0].reason, PurchaseFailureReason::PurchasingUnavailable);
}

TEST_F(LocalStoreTest, ANewInitialisationSilencesTheOldListener) {
  Run run = Start();
  run.listener->controller->InitiatePurchase(*run.listener->controller->WithID("com.x.medal.0.a"));
  auto second = std::make_shared<Listener>();
  run.store->Initialize(second, Definitions());
  run.store->Poll();
  EXPECT_EQ(run.listener->events, std::vector<std::string>{"initialized"});
  // The purchase was paid; the new listener hears of it with the start.
  EXPECT_EQ(second->events, (std::vector<std::string>{"initialized", "process com.x.medal.0.a"}));
}

TEST_F(LocalStoreTest, StoreFolderDefaultsToTheDataFolders) {
  LocalStore::SetStoreDir("");
  EXPECT_EQ(fs::path(LocalStore::StoreDir()).filename(), LocalStore::kDefaultStoreDirName);
  LocalStore::SetStoreDir(Store().string());
  EXPECT_EQ(LocalStore::StoreDir(), Store().string());
  LocalStore::SetStoreDir("");
}

}  // namespace
