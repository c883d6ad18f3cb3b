// Reads arbitrary bytes as the local store's script ("<data>/store-platform.json", first byte
// even) or as its ledger ("<store dir>/ledger.json", odd), then initialises the store and buys
// each product: any file ends in a failed initialisation with its reason or in purchases, never
// a crash.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/purchases/LocalStore.h"

#include "FuzzFolder.h"

namespace {

using namespace platform::purchases;

// Buys every product once the store is up, finishing each purchase.
class Buyer final : public StoreListener {
 public:
  void OnInitialized(std::shared_ptr<StoreController> controller, std::shared_ptr<StoreExtensions>) override {
    for (const Product& p : controller->products()) controller->InitiatePurchase(p);
    controller_ = std::move(controller);
  }
  void OnInitializeFailed(InitializationFailureReason, const std::string&) override {}
  PurchaseProcessingResult ProcessPurchase(const PurchaseEvent&) override { return PurchaseProcessingResult::Complete; }
  void OnPurchaseFailed(const Product&, const PurchaseFailureDescription&) override {}

 private:
  std::shared_ptr<StoreController> controller_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string& dir = fuzzfolder::Path();
  fuzzfolder::Remove(LocalStore::kScriptFileName);
  fuzzfolder::Remove(std::string("store/") + LocalStore::kLedgerFileName);
  fuzzfolder::Remove(LocalStore::kLogFileName);
  const bool ledger = (data[0] & 1) != 0;
  fuzzfolder::Write(ledger ? std::string("store/") + LocalStore::kLedgerFileName : LocalStore::kScriptFileName,
                    data + 1, size - 1);
  LocalStore::Options options;
  options.dataDir = dir;
  options.storeDir = dir + "/store";
  options.contentDir = dir + "/content";  // no catalogue: the script's prices, else none
  options.clock = [] { return int64_t{1'700'000'000'000}; };
  LocalStore store(options);
  auto buyer = std::make_shared<Buyer>();
  store.Initialize(buyer, {{"gold.1", "", ProductType::Consumable, {}},
                           {"medal.0", "", ProductType::NonConsumable, {{"apple", "medal_apple"}}},
                           {"pass.2", "", ProductType::Subscription, {}}});
  for (int i = 0; i < 4; ++i) store.Poll();
  return 0;
}
