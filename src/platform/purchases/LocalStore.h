#pragma once
// The local in-app purchase store: sells the products it is initialised with, at the prices and
// with the outcomes a script sets, and keeps what was bought in a ledger, as a phone's store
// keeps it between runs and across reinstalls.
//
// Script, "<data>/store-platform.json" (absent: every product sells at its catalogue price and
// every purchase completes):
//   {"apple": false,                       // true: the Apple road (restore transactions)
//    "prices": {"<product id>": {"price": 0.99, "text": "0,99 €", "currency": "EUR"}},
//    "unavailable": ["<product id>", ...], // listed, but not for sale
//    "initFailure": "PurchasingUnavailable" | "NoProductsAvailable" | "AppNotKnown",
//    "initFailureMessage": "...",
//    "restoreFailure": "...",              // Apple road: restoring fails with this message
//    "outcomes": ["complete", "cancel", "declined", "unavailable", "duplicate", "signature",
//                 "unknown", "deferred S"]} // one per purchase, in order; then "complete"
// "deferred S" is paid S seconds later; "signature" delivers a receipt whose signature fails.
// Product ids in the script are full or store-specific ids; a product's store-specific id is its
// catalogue id at "apple" on the Apple road, at "google" on the other, else its full id.
//
// Ledger, "<store dir>/ledger.json" (--store-dir, default "<data>/platform-store"), replaced
// atomically on every change; one that cannot be read fails initialisation and stays as it is.
// Each initialisation delivers every paid unconfirmed transaction; on the default road also
// every owned non-consumable and live subscription (the Apple road delivers those on restore).
// Non-consumables and live subscriptions cannot be bought again (DuplicateTransaction).
//
// Every call and answer is a line of "<data>/iap.jsonl": {"time","call"|"answer", ...}; a
// finished purchase (the listener's Complete or ConfirmPendingPurchase) is the call "confirm".
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/purchases/Purchasing.h"

namespace platform::purchases {

class LocalStore : public InAppPurchasing {
 public:
  static constexpr const char* kScriptFileName = "store-platform.json";
  static constexpr const char* kLogFileName = "iap.jsonl";
  static constexpr const char* kLedgerFileName = "ledger.json";
  static constexpr const char* kDefaultStoreDirName = "platform-store";
  // The names of the stores whose ids the catalogue may list: the Apple road's, the other's.
  static constexpr const char* kAppleStore = "apple";
  static constexpr const char* kDefaultStore = "google";
  static constexpr int64_t kSubscriptionPeriodMs = 30LL * 24 * 60 * 60 * 1000;

  struct Options {
    std::string dataDir;   // empty: the application's data folder
    std::string storeDir;  // empty: StoreDir()
    // Where the catalogue's prices come from; empty: the application's content folder.
    std::string contentDir;
    // ms since 1970 UTC; empty: the wall clock at the first reading, advanced by the game's
    // unscaled clock (so a headless run's fixed steps pass deferred payments too).
    std::function<int64_t()> clock;
  };

  // --store-dir; empty: "<data>/platform-store".
  static void SetStoreDir(std::string dir);
  static std::string StoreDir();

  LocalStore();
  explicit LocalStore(Options options);
  ~LocalStore() override;

  void Initialize(std::weak_ptr<StoreListener> listener, std::vector<ProductDefinition> products) override;
  void Poll() override;

  // The store's working state (its controller and extensions hold it weakly).
  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace platform::purchases
