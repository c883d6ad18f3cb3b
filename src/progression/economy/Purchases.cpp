/*
 * Runs real-money purchases between the platform store and the player's save. BuyProduct records a
 * request and returns a promise, LateUpdate hands the request to the store, and the store answers
 * through the listener with ProcessPurchase or OnPurchaseFailed, which settle the promise in
 * BuyProductDone. ProcessPurchase answers Pending on every path; a purchase is confirmed
 * separately, after its grant has been written. Purchases that arrive before the service or the
 * save sections are ready wait in pendingPurchases until Update works through them. Initialising
 * again also serves to restore purchases on stores other than Apple's.
 */
#include "progression/economy/Purchases.h"

#include <utility>

#include "core/Application.h"
#include "core/GameObject.h"
#include "core/Log.h"
#include "foundation/time/TimeUtil.h"
#include "foundation/util/Log.h"
#include "net/GlobalSettings.h"
#include "platform/purchases/LocalStore.h"
#include "platform/purchases/ProductCatalog.h"
#include "platform/purchases/StoreReceipt.h"
#include "progression/ProgressionServices.h"
#include "progression/economy/RealMoneyItems.h"
#include "userdata/Analytics.h"
#include "userdata/UserDataManager.h"
#include "userdata/Wallet.h"

namespace pp = platform::purchases;
using ZarnothUtils::DateTime;
using ZarnothUtils::Decimal;
using ZarnothUtils::TimeUtil;

namespace {

constexpr const char* kSource = "Purchases";

void Breadcrumb(const std::string& message) {
  ZarnothUtils::Log::CrashlyticsLog(message, kSource, ZarnothUtils::LogType::Log);
}

DateTime Now() { return TimeUtil::serverTime(); }

bool EndsWith(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

}  // namespace

// The service holds its listener weakly; this one forwards to the live singleton and answers
// Pending for a purchase delivered after it is gone (the store keeps it for the next run).
class Purchases::Listener : public pp::StoreListener {
 public:
  explicit Listener(Purchases* owner) : owner_(owner) {}
  void OnInitialized(std::shared_ptr<pp::StoreController> controller,
                     std::shared_ptr<pp::StoreExtensions> extensions) override {
    if (owner_) owner_->OnInitialized(std::move(controller), std::move(extensions));
  }
  void OnInitializeFailed(pp::InitializationFailureReason reason, const std::string& message) override {
    if (owner_) owner_->OnInitializeFailed(reason, message);
  }
  pp::PurchaseProcessingResult ProcessPurchase(const pp::PurchaseEvent& purchase) override {
    return owner_ ? owner_->ProcessPurchase(purchase) : pp::PurchaseProcessingResult::Pending;
  }
  void OnPurchaseFailed(const pp::Product& product, const pp::PurchaseFailureDescription& failure) override {
    if (owner_) owner_->OnPurchaseFailed(product, failure);
  }

 private:
  engine::Handle<Purchases> owner_;
};

void Purchases::Init() {
  // The object has to outlive scene changes, since store answers can arrive long after the scene
  // that asked for a purchase is gone.
  engine::DontDestroyOnLoad(gameObject());
  listener_ = std::make_shared<Listener>(this);
  InitializePurchasing();
}

void Purchases::OnDestroy() {
  // Dropping the listener ends the service's weak hold on it, so later store events no longer
  // reach this object.
  listener_.reset();
  SceneSingleton<Purchases>::OnDestroy();
}

// Holds back repeated initialisation: the service must be initialised, no attempt may be under
// way, and more than the set number of seconds must have passed since the last one. Both outcomes
// of an initialisation stamp lastReInitTime, so the wait counts from its end.
bool Purchases::canReInitialize() const {
  return isInitialized() && !isInitializing &&
         (Now() - lastReInitTime).TotalSeconds() > static_cast<double>(kTimeBetweenAutomaticReInitsSeconds);
}

// Returns at once when already initialised, which is why ReInitializePurchasing drops the
// controller and the extensions before calling it. If the catalogue cannot be read, the service is
// still started, with an empty product list, and its listener calls report the outcome.
void Purchases::InitializePurchasing() {
  if (isInitialized()) return;
  // The shipped catalogue; products that break its rules are left out (and logged).
  builder.clear();
  auto catalogue = pp::ProductCatalog::Load(engine::Application::ContentPath());
  if (!catalogue) {
    engine::Log::Error("In-app purchases: the product catalogue cannot be read: " + catalogue.error());
  } else {
    for (const std::string& skipped : catalogue->skipped) engine::Log::Warning("In-app purchases: " + skipped);
    builder = catalogue->Definitions();
  }
  // Set before the call because both listener callbacks clear it: were the answer to come from
  // within Initialize, setting the flag afterwards would leave it on and block later attempts.
  isInitializing = true;
  pp::InAppPurchasing::Current().Initialize(listener_, builder);
}

void Purchases::ReInitializePurchasing() {
  if (!canReInitialize()) {
    // A request that comes too early is remembered, not lost: Update repeats it once
    // canReInitialize allows.
    willReInitialize = true;
    return;
  }
  lastReInitTime = Now();
  willReInitialize = false;
  controller.reset();
  extensions.reset();
  builder.clear();
  InitializePurchasing();
}

// The controller and the failure flag are set before the analytics call, which reads them to
// choose its event. A restore waiting for this initialisation is settled here as well.
void Purchases::OnInitialized(std::shared_ptr<pp::StoreController> c, std::shared_ptr<pp::StoreExtensions> e) {
  controller = std::move(c);
  extensions = std::move(e);
  isInitializeFailed = false;
  LogAnalyticsInitPurchasesStatus();
  isInitializing = false;
  FinishWaitingRestore(true);
  lastReInitTime = Now();
  if (!extensions->isApple()) {
    // The callback just notes the product, and Update settles the purchase as pending on its next
    // pass. It holds a handle and not a plain pointer, so a call after this object is destroyed
    // does nothing.
    extensions->SetDeferredPurchaseListener([self = engine::Handle<Purchases>(this)](const pp::Product& product) {
      if (Purchases* purchases = self.Get()) {
        purchases->googleDeferredPurchaseProduct = product;
        purchases->isGoogleDeferredPurchase = true;
      }
    });
  }
}

void Purchases::OnInitializeFailed(pp::InitializationFailureReason reason, const std::string& message) {
  engine::Log::Error(std::string("In-app purchases initialization failed: ") + pp::ToString(reason) +
                     "\nMessage: " + (message.empty() ? "<empty>" : message));
  // The reason and the flag must be in place before the analytics call, which reports them.
  initializationFailureReason = reason;
  isInitializeFailed = true;
  LogAnalyticsInitPurchasesStatus();
  isInitializing = false;
  FinishWaitingRestore(false);
  lastReInitTime = Now();
}

// Does nothing for an initialisation that no restore waits for. The waiting promise is copied out
// and the member cleared before it is settled, so a handler that starts another restore at once
// does not have its new request wiped.
void Purchases::FinishWaitingRestore(bool ok) {
  if (!onRestoreGooglePurchases_) return;
  Tessolt::Deferred<> restore = *onRestoreGooglePurchases_;
  onRestoreGooglePurchases_.reset();
  isRestoringPurchases = false;
  if (ok)
    restore.Resolve();
  else
    restore.Reject(std::string("Failed to re-initialize purchases. Please check your connection and try again."));
}

void Purchases::LogAnalyticsInitPurchasesStatus() const {
  if (!Analytics::hasInstance()) return;
  if (isInitialized())
    Analytics::StartupEvent("init_purchases_success");
  else if (isInitializeFailed)
    Analytics::StartupEvent("init_purchases_error",
                            initializationFailureReason
                                ? std::optional<std::string>(pp::ToString(*initializationFailureReason))
                                : std::nullopt);
}

// ---- products

std::optional<pp::Product> Purchases::GetProductWithId(std::string_view key) const {
  if (!isInitialized()) return std::nullopt;
  const std::string full = FullProductKey(key);
  // Tries the full id first, then the prefix with the key as given, for products listed without a
  // variant letter. With suffix "a", "medal.0" is looked for as "medal.0.a" and then as "medal.0",
  // both behind the prefix.
  if (auto p = controller->WithID(full)) return p;
  if (auto p = controller->WithID(ProductPrefix() + std::string(key))) return p;
  engine::Log::Error("Missing product " + full);
  return std::nullopt;
}

std::optional<pp::Product> Purchases::GetProduct(std::string_view key) {
  // With no live instance the answer is none, the same as for an unknown product.
  Purchases* self = weakInstance();
  return self ? self->GetProductWithId(key) : std::nullopt;
}

// The same two lookups as GetProductWithId, but a miss is not logged, so it suits asking whether a
// product exists.
bool Purchases::HasProductWithId(std::string_view key) const {
  if (!isInitialized()) return false;
  return controller->WithID(FullProductKey(key)) || controller->WithID(ProductPrefix() + std::string(key));
}

std::optional<pp::Product> Purchases::GetDiscountProductWithId(std::string_view key) const {
  if (!isInitialized()) return std::nullopt;
  const std::string full = FullProductKey(key);
  // The "b" variant carries the discount and is tried first; the normal product is the fallback,
  // so a product without a discount is still found. For "medal.0" with suffix "a" the order is
  // "medal.0.b", "medal.0.a", "medal.0", each behind the prefix.
  std::string b = full;
  if (EndsWith(b, ".a"))
    b.back() = 'b';
  else
    b += ".b";
  for (const std::string& id : {b, full, ProductPrefix() + std::string(key)})
    if (auto p = controller->WithID(id)) return p;
  engine::Log::Error("Missing product " + full);
  return std::nullopt;
}

std::optional<pp::Product> Purchases::GetDiscountProduct(std::string_view key) {
  Purchases* self = weakInstance();
  return self ? self->GetDiscountProductWithId(key) : std::nullopt;
}

std::optional<pp::Product> Purchases::GetDiscountSubscriptionProductWithId(std::string_view key) const {
  if (!isInitialized()) return std::nullopt;
  std::string tagged = FullProductKey(key);
  // A key that came in with the tag keeps it through FullProductKey, and this test stops it from
  // being added twice.
  if (!EndsWith(tagged, activeSaleTag)) tagged += activeSaleTag;
  for (const std::string& id : {tagged, ProductPrefix() + std::string(key)})
    if (auto p = controller->WithID(id)) return p;
  engine::Log::Error("Missing product " + tagged);
  return std::nullopt;
}

std::optional<pp::Product> Purchases::GetDiscountSubscriptionProduct(std::string_view key) {
  Purchases* self = weakInstance();
  return self ? self->GetDiscountSubscriptionProductWithId(key) : std::nullopt;
}

// ---- buying

Tessolt::Promise<> Purchases::BuyProduct(const std::string& key, Decimal tableDollarPrice,
                                         const std::string& analyticsSource) {
  if (!isInitialized()) return Tessolt::Promise<>::Reject(std::string("BuyProduct FAIL. Not initialized. ") + key);
  std::optional<pp::Product> product = controller->WithID(FullProductKey(key));
  // The same fallback to the key without a variant letter as in GetProductWithId.
  if (!product) product = controller->WithID(ProductPrefix() + key);
  if (!product) {
    // Refused as an unavailable product is.
    pp::Product missing;
    missing.definition.id = key;
    missing.definition.storeSpecificId = key;
    return BuyProduct(missing, tableDollarPrice, analyticsSource);
  }
  return BuyProduct(*product, tableDollarPrice, analyticsSource);
}

Tessolt::Promise<> Purchases::Buy(const pp::Product& product, Decimal tableDollarPrice,
                                  const std::string& analyticsSource) {
  return instance()->BuyProduct(product, tableDollarPrice, analyticsSource);
}

Tessolt::Promise<> Purchases::BuyProduct(const pp::Product& product, Decimal tableDollarPrice,
                                         const std::string& analyticsSource) {
  const std::string& id = product.definition.id;
  if (!isInitialized()) {
    engine::Log::Error("Not initialized. " + id);
    return Tessolt::Promise<>::Reject(std::string("Not initialized. ") + id);
  }
  // One purchase at a time: promise_, productInPurchase, the price and the source are single
  // fields, and a second request would overwrite those of the first.
  if (promise_ && promise_->State() == Tessolt::DeferredState::Pending)
    return Tessolt::Promise<>::Reject(std::string("Another purchase already in progress"));
  if (!product.availableToPurchase) {
    const std::string message = "Not purchasing product, either is not found or is not available for purchase " + id;
    engine::Log::Error(message);
    return Tessolt::Promise<>::Reject(message);
  }
  engine::Log::Info("Initiate purchase of " + id);
  promise_ = Tessolt::Deferred<>();
  csvDollarPrice = tableDollarPrice;
  source = analyticsSource;
  // The store is not called here but in LateUpdate, so the caller receives the promise and can
  // attach its handlers before an answer can arrive. Price and source are kept for
  // ProcessPurchase, which passes them to the grant.
  startAtEndOfFrame_ = product;
  return promise_->Promise();
}

void Purchases::LateUpdate() {
  if (!startAtEndOfFrame_) return;
  const pp::Product product = std::move(*startAtEndOfFrame_);
  // The request is cleared before the store is called, so it is started once, and
  // productInPurchase is set before it too, since BuyProductDone compares against it even if the
  // answer comes from within the call.
  startAtEndOfFrame_.reset();
  productInPurchase = product;
  isRestoringPurchases = false;
  if (controller) controller->InitiatePurchase(product);
}

// Settles the waiting promise, if there is one and the result belongs to its product. Results for
// other products, such as an older purchase delivered again, leave it waiting. Success resolves;
// otherwise the store's reason is the rejection value if there is one, and the Result if not, the
// two types PurchaseFailureAlert::ShowPopup tells apart.
void Purchases::BuyProductDone(const pp::Product& product, Result result,
                               std::optional<pp::PurchaseFailureReason> reason) {
  if (!promise_ || promise_->State() != Tessolt::DeferredState::Pending) return;
  // The purchase in progress, or the one asked for this frame and not started yet.
  const std::optional<pp::Product>& inProgress = productInPurchase ? productInPurchase : startAtEndOfFrame_;
  if (inProgress && inProgress->definition.storeSpecificId != product.definition.storeSpecificId) return;
  // The copy keeps hold of this promise, and productInPurchase is cleared first, because a handler
  // may start the next purchase at once and replace both members.
  Tessolt::Deferred<> settled = *promise_;
  productInPurchase.reset();
  if (result == Result::Complete)
    settled.Resolve();
  else if (reason)
    settled.Reject(*reason);
  else
    settled.Reject(result);
}

bool Purchases::ReceiptIsValid(const pp::Product& product) {
  // The local store signs its receipts with the store's key, which the device holds too; a real
  // store's receipts need the backend's check instead.
  auto key = pp::StoreKey::Find(pp::LocalStore::StoreDir());
  // Without a readable key no receipt can be checked, so the answer is false and ProcessPurchase
  // grants nothing.
  if (!key) {
    engine::Log::Error("In-app purchases: no store key to check receipts with: " + key.error());
    return false;
  }
  return pp::VerifyReceipt(*key, product) == pp::ReceiptCheck::Valid;
}

bool Purchases::IsGooglePurchasedProductDeferred(const pp::Product& product) const {
  return extensions && !extensions->isApple() && extensions->IsPurchasedProductDeferred(product);
}

// Called by the store for new purchases and for unconfirmed ones it delivers again, and by
// ProcessPendingPurchases for those that waited. The checks run in order: payment still deferred,
// receipt, known product, save loaded, something to grant. A purchase that fails one of them is
// left unconfirmed with the store.
pp::PurchaseProcessingResult Purchases::ProcessPurchase(const pp::PurchaseEvent& purchase) {
  const pp::Product& product = purchase.purchasedProduct;
  Breadcrumb("Process purchase " + product.definition.id);
  if (isInitialized()) {
    if (IsGooglePurchasedProductDeferred(product)) {
      BuyProductDone(product, Result::Pending);
      return pp::PurchaseProcessingResult::Pending;
    }
    if (!ReceiptIsValid(product)) {
      // Neither granted nor confirmed: a made-up receipt buys nothing.
      engine::Log::Error("Purchase of " + product.definition.id + " has a receipt that fails its check");
      BuyProductDone(product, Result::Failed, pp::PurchaseFailureReason::SignatureInvalid);
      return pp::PurchaseProcessingResult::Pending;
    }
    std::unique_ptr<RealMoneyItems::RealMoneyItem> item = RealMoneyItems::FromProductId(product.definition.id);
    if (!item) {
      Breadcrumb("Unable to process purchase" + product.definition.id);
      BuyProductDone(product, Result::Failed);
      return pp::PurchaseProcessingResult::Pending;
    }
    // Takes out the waiting entry with the same receipt, so a purchase that must wait again below
    // is listed once and one granted now is not left behind.
    std::erase_if(pendingPurchases,
                  [&](const pp::PurchaseEvent& p) { return p.purchasedProduct.receipt == product.receipt; });
    if (PlayerData().didLoadAll) {
      // A product no offer sells grants nothing: the store keeps it pending for a later
      // catalogue rather than taking the money for an empty pack.
      if (!item->CanGrant()) {
        engine::Log::Error("Purchase of " + product.definition.id + " grants nothing: it stays pending");
        BuyProductDone(product, Result::Pending);
        return pp::PurchaseProcessingResult::Pending;
      }
      // The login and sync states are read before ApplyPurchase, so they describe the wallet
      // without this grant. A purchase the server already knew of needs no new synchronisation.
      const bool loggedIn = ZarnNet::GlobalSettings::isLoggedIn();
      const StoreProduct storeProduct = RealMoneyItems::ToStoreProduct(product);
      Wallet& wallet = PlayerData().wallet();
      const bool synced = wallet.IsItemSyncedToServer(storeProduct);
      Tessolt::Promise<> written = item->ApplyPurchase(product, csvDollarPrice, source);
      if (loggedIn && !synced) {
        Breadcrumb("Sync purchase " + product.definition.id);
        const std::string id = product.definition.id;
        // The synchronisation runs alongside the write to disk, and confirming the purchase does
        // not wait for it; its callback merely logs the outcome. It captures copies because it may
        // run after this call has returned.
        wallet.Synchronize({}, [storeProduct, id] {
          const bool nowSynced = PlayerData().wallet().IsItemSyncedToServer(storeProduct);
          engine::Log::Info(std::string("Is purchase synced: ") + (nowSynced ? "True" : "False") + " (" + id + ")");
        });
      }
      // The store hears the purchase was applied only once the grant is on disk: until then it
      // stays pending, so a crash in between delivers it again rather than losing it.
      engine::Handle<Purchases> self(this);
      written
          .Then([self, product] {
            if (const auto& seam = ProgressionServices::Get().purchaseWritten) seam(product.definition.id);
            if (!self) return;
            // The write may finish after ReInitializePurchasing has dropped the controller, hence
            // the check.
            if (self->controller) self->controller->ConfirmPendingPurchase(product);
            self->BuyProductDone(product, Result::Complete);
          })
          .Fail([self, product](const Tessolt::Value& reason) {
            engine::Log::Error("The grant of " + product.definition.id +
                               " could not be written: it stays pending: " + Tessolt::ValueText(reason));
            // The player is told the purchase is pending, not failed, because the store still
            // holds it unconfirmed and can deliver it again.
            if (self) self->BuyProductDone(product, Result::Pending);
          });
      return pp::PurchaseProcessingResult::Pending;
    }
  }
  // Applied by the frame update once the service and the save sections are ready; the store
  // delivers it again if the game stops first.
  pendingPurchases.push_back(purchase);
  BuyProductDone(product, Result::Pending);
  return pp::PurchaseProcessingResult::Pending;
}

void Purchases::OnPurchaseFailed(const pp::Product& product, const pp::PurchaseFailureDescription& failure) {
  std::string line = "OnPurchaseFailed: FAIL. Product: '" + product.definition.storeSpecificId +
                     "', PurchaseFailureReason: " + pp::ToString(failure.reason);
  if (!failure.message.empty()) line += ", Message: " + failure.message;
  engine::Log::Warning(line);
  BuyProductDone(product, Result::Failed, failure.reason);
}

void Purchases::ProcessPendingPurchases() {
  // Works on a copy, since ProcessPurchase removes entries from the member list and would upset a
  // loop over it. The list is cleared at the end because a purchase refused before that removal,
  // for a bad receipt for example, would otherwise be tried again every frame; the store still
  // holds it.
  const std::vector<pp::PurchaseEvent> pending = pendingPurchases;
  // Each confirms itself once its grant is written.
  for (const pp::PurchaseEvent& purchase : pending) ProcessPurchase(purchase);
  pendingPurchases.clear();
}

void Purchases::Update() {
  pp::InAppPurchasing::Current().Poll();
  if (willReInitialize && canReInitialize()) {
    willReInitialize = false;
    ReInitializePurchasing();
  }
  // Both conditions are the ones ProcessPurchase itself needs to go on to a grant; without them it
  // would put the purchases back in the list.
  if (!pendingPurchases.empty() && PlayerData().didLoadAll && isInitialized()) ProcessPendingPurchases();
  if (isGoogleDeferredPurchase) {
    isGoogleDeferredPurchase = false;
    // Flag and product are both cleared before the promise is settled, so one deferred purchase is
    // reported once.
    const std::optional<pp::Product> product = std::move(googleDeferredPurchaseProduct);
    googleDeferredPurchaseProduct.reset();
    if (product) {
      engine::Log::Info("Handle Google deferred purchase storeSpecificId=" + product->definition.storeSpecificId);
      BuyProductDone(*product, Result::Pending);
    }
  }
}

// ---- restoring

Tessolt::Promise<> Purchases::RestorePurchases() {
  if (!isInitialized())
    return Tessolt::Promise<>::Reject(
        std::string("Purchases are not yet initialized. Please check your connection and try again."));
  Tessolt::Deferred<> restore;
  engine::Handle<Purchases> self(this);
  // On the next frame, so the caller attaches its handlers first.
  StartRoutine([](engine::Handle<Purchases> self, Tessolt::Deferred<> restore) -> engine::Routine {
    // The handle and the promise are passed as parameters and not captured: parameters are copied
    // into the coroutine's own state, while captures would die with the temporary lambda before
    // this wait ends.
    co_await engine::NextFrame{};
    if (!self) co_return;
    Purchases& p = *self;
    p.isRestoringPurchases = true;
    if (p.extensions && p.extensions->isApple()) {
      // Apple's store reports the end of a restore through this callback, so the promise is
      // settled here and no new initialisation is needed.
      p.extensions->RestoreTransactions([self, restore](bool ok, const std::string&) {
        if (self) self->isRestoringPurchases = false;
        if (ok)
          restore.Resolve();
        else
          restore.Reject(std::string("Failed to restore transactions. Please check your connection and try again."));
      });
      co_return;
    }
    // Elsewhere the store delivers what is owned again at initialisation: open the gate and
    // initialise again; the restore settles when that ends.
    p.onRestoreGooglePurchases_ = restore;
    // The earliest possible time makes the waiting period count as over, so the restore need not
    // wait for it. If initialisation is not allowed for another reason, the request is remembered
    // and Update repeats it.
    p.lastReInitTime = DateTime::MinValue();
    p.ReInitializePurchasing();
  }(self, restore));
  return restore.Promise();
}
