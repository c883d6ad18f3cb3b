/*
 * A purchase store that runs on this machine: a script file decides how purchases turn out and a
 * ledger file remembers them. Initialize reads the script, the key, the ledger and the catalogue
 * and builds the product list; a purchase is then checked against list and ledger, recorded, and
 * answered. Answers are queued in the shared State and run by Poll, which also pays deferred
 * purchases that have come due, so without Poll the listener hears nothing. A transaction goes
 * from deferred to paid to confirmed, and a paid one is delivered again at later starts until it
 * is confirmed. Each start raises a generation number that makes listener answers queued by an
 * earlier start drop out.
 */
#include "platform/purchases/LocalStore.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <ctime>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "core/Application.h"
#include "core/Log.h"
#include "core/Time.h"
#include "platform/purchases/ProductCatalog.h"
#include "platform/purchases/StoreReceipt.h"

namespace platform::purchases {

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

// Outside input, so bounded.
constexpr std::uintmax_t kMaxScriptBytes = 64 * 1024;
constexpr std::uintmax_t kMaxLedgerBytes = 16 * 1024 * 1024;
// One year. The limit also keeps the conversion to milliseconds far inside the int64_t range.
constexpr double kMaxDeferSeconds = 365.0 * 24 * 60 * 60;

// A function-local static, so the setting exists whenever it is first asked for, even during the
// start-up of other static objects.
std::string& StoreDirSetting() {
  static std::string dir;
  return dir;
}

enum class OutcomeKind { Complete, Cancel, Declined, Unavailable, Duplicate, Signature, Unknown, Deferred };

// What the script says about one purchase. The default, a plain completion, is also what
// NextOutcome gives when the script has no more entries; deferMs is the wait in milliseconds and
// counts for Deferred alone.
struct Outcome {
  OutcomeKind kind = OutcomeKind::Complete;
  int64_t deferMs = 0;
};

// The script's changes to one product's price. A field left unset keeps what the catalogue or the
// defaults give.
struct PriceSetting {
  std::optional<double> price;
  std::optional<std::string> text;
  std::optional<std::string> currency;
};

// The script file after checking. A default-constructed Script is what a missing file gives: the
// default road, catalogue prices and purchases that complete.
struct Script {
  bool apple = false;
  std::map<std::string, PriceSetting> prices;
  std::set<std::string> unavailable;
  std::optional<InitializationFailureReason> initFailure;
  std::string initFailureMessage;
  std::optional<std::string> restoreFailure;
  std::vector<Outcome> outcomes;
  std::string outcomesDigest;
};

// The stages of a transaction in order. PayDueDeferred moves Deferred to Paid and Confirm moves
// Paid to Confirmed; the one step back is PayDueDeferred undoing a payment that it could not save.
enum class TxState { Deferred, Paid, Confirmed };

const char* ToString(TxState s) {
  switch (s) {
    case TxState::Deferred:
      return "deferred";
    case TxState::Paid:
      return "paid";
    case TxState::Confirmed:
      return "confirmed";
  }
  return "paid";
}

// One purchase as the ledger stores it. Its times are milliseconds since 1970 UTC on the clock of
// State::Now.
struct Transaction {
  std::string id;
  std::string product;  // full product id
  std::string storeId;
  ProductType type = ProductType::Consumable;
  TxState state = TxState::Paid;
  int64_t purchaseTime = 0;
  // When the payment arrives: equal to purchaseTime for a direct purchase, later by the scripted
  // wait for a deferred one.
  int64_t payTime = 0;
  // Set for subscriptions when they are paid. Other types keep 0, as does a subscription whose
  // payment is still deferred.
  int64_t expiryTime = 0;
};

struct Ledger {
  std::vector<Transaction> transactions;
  // Identifies the outcome list that queueUsed counts in. Both are saved, so a restart goes on in
  // the script where the last run stopped.
  std::string queueDigest;
  int64_t queueUsed = 0;
};

std::string Hex(const unsigned char* bytes, std::size_t n) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (std::size_t i = 0; i < n; ++i) {
    out += digits[bytes[i] >> 4];
    out += digits[bytes[i] & 15];
  }
  return out;
}

// Gives an empty text if the digest cannot be computed.
std::string Sha256Hex(std::string_view text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha256(), nullptr) != 1) return {};
  return Hex(digest, length);
}

std::string UtcText(int64_t ms) {
  // Rounds down for times before 1970 too: -1 ms gives -1000 / 1000 = -1 second, where plain
  // division would give 0.
  const std::time_t seconds = static_cast<std::time_t>(ms >= 0 ? ms / 1000 : (ms - 999) / 1000);
  std::tm tm{};
  gmtime_r(&seconds, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return text;
}

// "$0.99" for dollars, else "0.99 EUR".
std::string PriceText(double price, const std::string& currency) {
  // Works in whole cents so that binary fractions do not show. A price of 4.05 becomes 405, and
  // the remainder 5 is padded to give "4.05".
  const long long cents = std::llround(price * 100);
  std::string number = std::to_string(cents / 100) + "." + (cents % 100 < 10 ? "0" : "") + std::to_string(cents % 100);
  return currency == "USD" ? "$" + number : number + " " + currency;
}

// Reads the number without regard to the locale and accepts it only if it uses up the whole text,
// so "0.99x" gives none.
std::optional<double> ParseDecimal(const std::string& text) {
  double value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Checks the size before reading, so an oversized file is never loaded. Messages name the file
// without its folder, because they travel on to the listener as the reason of a failed start.
engine::Result<std::string> ReadBounded(const fs::path& path, std::uintmax_t limit) {
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  if (ec) return engine::Failure{"cannot read " + path.filename().string()};
  if (size > limit) return engine::Failure{path.filename().string() + " is too large"};
  std::ifstream in(path, std::ios::binary);
  if (!in) return engine::Failure{"cannot open " + path.filename().string()};
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return text;
}

// Reads one entry of the script's outcome list: a fixed word, or "deferred " followed by seconds.
// "deferred 2.5" gives a wait of 2500 ms.
std::optional<Outcome> ParseOutcome(const std::string& text) {
  static const std::map<std::string, OutcomeKind> kinds = {
      {"complete", OutcomeKind::Complete},   {"cancel", OutcomeKind::Cancel},
      {"declined", OutcomeKind::Declined},   {"unavailable", OutcomeKind::Unavailable},
      {"duplicate", OutcomeKind::Duplicate}, {"signature", OutcomeKind::Signature},
      {"unknown", OutcomeKind::Unknown}};
  if (auto it = kinds.find(text); it != kinds.end()) return Outcome{it->second, 0};
  constexpr std::string_view deferred = "deferred ";
  if (text.rfind(deferred, 0) != 0) return std::nullopt;
  auto seconds = ParseDecimal(text.substr(deferred.size()));
  // from_chars also reads "inf" and "nan", so the value must be finite before it is compared and
  // rounded.
  if (!seconds || !std::isfinite(*seconds) || *seconds < 0 || *seconds > kMaxDeferSeconds) return std::nullopt;
  return Outcome{OutcomeKind::Deferred, static_cast<int64_t>(std::llround(*seconds * 1000))};
}

// Returns an empty text on success, else the reason the script is refused. A top-level field that
// is null counts as absent. On a refusal s may be half filled, and ReadScript then discards it.
std::string ReadScriptFields(const Json& j, Script& s) {
  if (!j.is_object()) return "not an object";
  if (auto it = j.find("apple"); it != j.end() && !it->is_null()) {
    if (!it->is_boolean()) return "\"apple\" is not true or false";
    s.apple = it->get<bool>();
  }
  if (auto it = j.find("prices"); it != j.end() && !it->is_null()) {
    if (!it->is_object()) return "\"prices\" is not an object";
    for (const auto& [id, entry] : it->items()) {
      if (!entry.is_object()) return "the price of " + id + " is not an object";
      PriceSetting p;
      // Inside a price entry a null is not skipped as it is at the top level; it fails the type
      // check and the whole script is refused.
      if (auto v = entry.find("price"); v != entry.end()) {
        if (!v->is_number() || !std::isfinite(v->get<double>()) || v->get<double>() < 0)
          return "the price of " + id + " is not a number of 0 or more";
        p.price = v->get<double>();
      }
      if (auto v = entry.find("text"); v != entry.end()) {
        if (!v->is_string() || v->get_ref<const std::string&>().size() > 64)
          return "the price text of " + id + " is not a text of at most 64 bytes";
        p.text = v->get<std::string>();
      }
      if (auto v = entry.find("currency"); v != entry.end()) {
        const bool ok = v->is_string() && v->get_ref<const std::string&>().size() == 3 &&
                        std::all_of(v->get_ref<const std::string&>().begin(), v->get_ref<const std::string&>().end(),
                                    [](char c) { return c >= 'A' && c <= 'Z'; });
        if (!ok) return "the currency of " + id + " is not an ISO code of three capitals";
        p.currency = v->get<std::string>();
      }
      s.prices[id] = p;
    }
  }
  if (auto it = j.find("unavailable"); it != j.end() && !it->is_null()) {
    if (!it->is_array()) return "\"unavailable\" is not a list";
    for (const Json& id : *it) {
      if (!id.is_string()) return "\"unavailable\" holds something other than product ids";
      s.unavailable.insert(id.get<std::string>());
    }
  }
  // False means no failure, true stands for PurchasingUnavailable, and a text has to name one of
  // the reasons.
  if (auto it = j.find("initFailure"); it != j.end() && !it->is_null() && *it != false) {
    if (*it == true) {
      s.initFailure = InitializationFailureReason::PurchasingUnavailable;
    } else if (it->is_string()) {
      s.initFailure = ParseInitializationFailureReason(it->get<std::string>());
      if (!s.initFailure) return "\"initFailure\" names no failure reason";
    } else {
      return "\"initFailure\" is not a failure reason";
    }
  }
  if (auto it = j.find("initFailureMessage"); it != j.end() && !it->is_null()) {
    if (!it->is_string()) return "\"initFailureMessage\" is not a text";
    s.initFailureMessage = it->get<std::string>();
  }
  if (auto it = j.find("restoreFailure"); it != j.end() && !it->is_null()) {
    if (!it->is_string()) return "\"restoreFailure\" is not a text";
    s.restoreFailure = it->get<std::string>();
  }
  if (auto it = j.find("outcomes"); it != j.end() && !it->is_null()) {
    if (!it->is_array()) return "\"outcomes\" is not a list";
    std::string joined;
    for (const Json& o : *it) {
      if (!o.is_string()) return "\"outcomes\" holds something other than texts";
      auto outcome = ParseOutcome(o.get<std::string>());
      if (!outcome) return "unknown outcome \"" + o.get<std::string>() + "\"";
      s.outcomes.push_back(*outcome);
      // The newline keeps neighbouring entries apart in the digest, so it depends on the texts and
      // their order. Any edit to the list gives another digest, and NextOutcome then starts from
      // the first entry.
      joined += o.get<std::string>() + "\n";
    }
    s.outcomesDigest = Sha256Hex(joined);
  }
  return {};
}

engine::Result<Script> ReadScript(const fs::path& path) {
  std::error_code ec;
  if (!fs::exists(path, ec)) return Script{};
  auto text = ReadBounded(path, kMaxScriptBytes);
  if (!text) return engine::Failure{text.error()};
  // With exceptions turned off, malformed text comes back as a discarded value, which is tested
  // next.
  const Json j = Json::parse(*text, nullptr, false);
  if (j.is_discarded()) return engine::Failure{std::string(LocalStore::kScriptFileName) + ": not JSON"};
  Script s;
  if (std::string why = ReadScriptFields(j, s); !why.empty())
    return engine::Failure{std::string(LocalStore::kScriptFileName) + ": " + why};
  return s;
}

// Reads the whole ledger or fails; no entry is skipped or repaired, since dropping one would lose
// a purchase. A missing file is an empty ledger, as on a first run.
engine::Result<Ledger> ReadLedger(const fs::path& path) {
  std::error_code ec;
  if (!fs::exists(path, ec)) return Ledger{};
  auto text = ReadBounded(path, kMaxLedgerBytes);
  if (!text) return engine::Failure{text.error()};
  const Json j = Json::parse(*text, nullptr, false);
  const std::string name = LocalStore::kLedgerFileName;
  // Malformed JSON is caught here as well, because a discarded value is not an object.
  if (!j.is_object()) return engine::Failure{name + ": not a JSON object"};
  Ledger ledger;
  // The calls to at and get throw when a field is missing or has the wrong type; the handler below
  // turns that into a Failure.
  try {
    if (j.at("version").get<int>() != 1) return engine::Failure{name + ": unknown version"};
    const Json& queue = j.at("queue");
    ledger.queueDigest = queue.at("digest").get<std::string>();
    ledger.queueUsed = queue.at("used").get<int64_t>();
    std::set<std::string> ids;
    for (const Json& t : j.at("transactions")) {
      Transaction tx;
      tx.id = t.at("id").get<std::string>();
      tx.product = t.at("product").get<std::string>();
      tx.storeId = t.at("storeId").get<std::string>();
      auto type = ParseProductType(t.at("type").get<std::string>());
      if (!type) return engine::Failure{name + ": transaction " + tx.id + " has an unknown type"};
      tx.type = *type;
      const std::string state = t.at("state").get<std::string>();
      if (state == "deferred")
        tx.state = TxState::Deferred;
      else if (state == "paid")
        tx.state = TxState::Paid;
      else if (state == "confirmed")
        tx.state = TxState::Confirmed;
      else
        return engine::Failure{name + ": transaction " + tx.id + " has an unknown state"};
      tx.purchaseTime = t.at("purchaseTime").get<int64_t>();
      tx.payTime = t.at("payTime").get<int64_t>();
      tx.expiryTime = t.at("expiryTime").get<int64_t>();
      // FindTransaction returns the first match, so a repeated id would hide the later transaction
      // from confirmation and payment.
      if (tx.id.empty() || !ids.insert(tx.id).second)
        return engine::Failure{name + ": a transaction id is empty or given twice"};
      ledger.transactions.push_back(std::move(tx));
    }
  } catch (const Json::exception& e) {
    return engine::Failure{name + ": " + e.what()};
  }
  return ledger;
}

// The counterpart of ReadLedger: a field added here must be read there too, and a change of layout
// needs a new version number. Ordered JSON keeps the fields in the order written here.
std::string LedgerText(const Ledger& ledger) {
  OrderedJson list = OrderedJson::array();
  for (const Transaction& tx : ledger.transactions)
    list.push_back({{"id", tx.id},
                    {"product", tx.product},
                    {"storeId", tx.storeId},
                    {"type", ToString(tx.type)},
                    {"state", ToString(tx.state)},
                    {"purchaseTime", tx.purchaseTime},
                    {"payTime", tx.payTime},
                    {"expiryTime", tx.expiryTime}});
  const OrderedJson j{{"version", 1},
                      {"queue", {{"digest", ledger.queueDigest}, {"used", ledger.queueUsed}}},
                      {"transactions", std::move(list)}};
  return j.dump(1) + "\n";
}

// Written beside, flushed to the disk, then renamed over: a crash leaves the old or the new.
bool WriteAtomically(const fs::path& dir, const fs::path& path, const std::string& text) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  // The temporary file lies in the target's own folder, so the rename stays within one file
  // system. The process id keeps two running programs from writing to the same temporary file.
  const std::string temp = path.string() + ".tmp" + std::to_string(::getpid());
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  std::size_t done = 0;
  bool ok = true;
  while (ok && done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    // A write interrupted by a signal is repeated. One that writes part of the text goes on from
    // done, and one that writes nothing counts as a failure.
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<std::size_t>(n);
  }
  // fsync and close stand before "&& ok" so that both run even after a failed write; otherwise the
  // descriptor would stay open.
  ok = ::fsync(fd) == 0 && ok;
  ok = ::close(fd) == 0 && ok;
  if (ok) fs::rename(temp, path, ec);
  if (!ok || ec) {
    fs::remove(temp, ec);
    return false;
  }
  return true;
}

// Gives "GLS." and 16 hex digits, from random bytes or, if the generator fails, from the steady
// clock.
std::string NewTransactionId() {
  unsigned char bytes[8];
  if (RAND_bytes(bytes, sizeof bytes) != 1) {
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    for (std::size_t i = 0; i < sizeof bytes; ++i) bytes[i] = static_cast<unsigned char>(now >> (8 * i));
  }
  return "GLS." + Hex(bytes, sizeof bytes);
}

// The wall clock when first read, advanced by the game's unscaled clock from then on.
int64_t GameClockMs() {
  // Both statics are set on the first call, so a later change of the system clock neither hastens
  // a deferred payment nor ends a subscription.
  static const int64_t wall =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
          .count();
  static const double start = engine::Time::realtimeSinceStartupAsDouble();
  return wall + static_cast<int64_t>(std::llround((engine::Time::realtimeSinceStartupAsDouble() - start) * 1000));
}

}  // namespace

void LocalStore::SetStoreDir(std::string dir) { StoreDirSetting() = std::move(dir); }

// A folder given to SetStoreDir wins over the default one below the persistent data path; setting
// an empty one brings the default back. A storeDir in a store's own Options goes before both, see
// StoreFolder.
std::string LocalStore::StoreDir() {
  if (!StoreDirSetting().empty()) return StoreDirSetting();
  return (fs::path(engine::Application::PersistentDataPath()) / kDefaultStoreDirName).string();
}

// Everything a store works with, held by shared pointer so that queued answers can refer to it.
// The controller and extensions given to the game point back weakly, since State itself owns them
// and strong pointers would form a cycle.
struct LocalStore::State : std::enable_shared_from_this<State> {
  Options options;
  std::weak_ptr<StoreListener> listener;
  // Raised by each Initialize. An answer remembers the value at the time it was queued and
  // compares it before it calls the listener.
  uint64_t generation = 0;
  // Becomes true when the OnInitialized answer runs, not when Initialize returns; until then
  // purchases and confirmations are refused.
  bool initialized = false;
  Script script;
  Ledger ledger;
  std::optional<StoreKey> key;
  std::vector<Product> products;
  // Results waiting for the next Poll, in the order they were produced. Queuing them means a
  // listener is not called back while it is still inside its own call to the store.
  std::deque<std::function<void()>> answers;
  // Set once a purchase has passed its checks and cleared when a purchase's answer runs or a new
  // start begins.
  bool purchaseInFlight = false;
  std::function<void(const Product&)> deferredListener;
  std::set<std::string> unsavedPayments;  // deferred payments the ledger could not record yet
  std::shared_ptr<StoreController> controller;
  std::shared_ptr<StoreExtensions> extensions;

  // The folder of the script and the log. The ledger and the key are looked up in StoreFolder,
  // which can be set apart from it.
  std::string DataDir() const {
    return options.dataDir.empty() ? engine::Application::PersistentDataPath() : options.dataDir;
  }
  std::string StoreFolder() const { return options.storeDir.empty() ? LocalStore::StoreDir() : options.storeDir; }
  int64_t Now() const { return options.clock ? options.clock() : GameClockMs(); }
  std::string StoreName() const { return script.apple ? "apple" : "local"; }

  // Appends one line of JSON, with the time first because ordered JSON keeps insertion order. A
  // failed write gives a warning and does not stop the purchase.
  void Log(OrderedJson fields) {
    OrderedJson line{{"time", UtcText(Now())}};
    for (auto& [k, v] : fields.items()) line[k] = v;
    const fs::path dir = DataDir();
    std::error_code ec;
    fs::create_directories(dir, ec);
    std::ofstream out(dir / kLogFileName, std::ios::app | std::ios::binary);
    out << line.dump() << "\n";
    if (!out) engine::Log::Warning(std::string("In-app purchases: cannot write ") + kLogFileName);
  }

  // Writes the whole ledger each time. On failure memory is left as it is, and the caller decides:
  // PayDueDeferred and InitiatePurchase take their change back, Confirm keeps it.
  bool SaveLedger() {
    const fs::path dir = StoreFolder();
    if (WriteAtomically(dir, dir / kLedgerFileName, LedgerText(ledger))) return true;
    engine::Log::Error(std::string("In-app purchases: cannot write ") + (dir / kLedgerFileName).string());
    return false;
  }

  // The pointer goes into the transaction vector, so adding a purchase can invalidate it. Code
  // that calls the listener or queues an answer therefore carries the id and looks it up again.
  Transaction* FindTransaction(const std::string& id) {
    for (Transaction& tx : ledger.transactions)
      if (tx.id == id) return &tx;
    return nullptr;
  }

  // Accepts the product's own id or its store id. The pointer holds until the next Initialize,
  // which clears the list.
  const Product* Listed(std::string_view id) const {
    for (const Product& p : products)
      if (p.definition.id == id || p.definition.storeSpecificId == id) return &p;
    return nullptr;
  }

  // A subscription counts from its confirmation until its expiry time; at exactly that millisecond
  // it has ended.
  bool Live(const Transaction& tx, int64_t now) const {
    return tx.type == ProductType::Subscription && tx.state == TxState::Confirmed && tx.expiryTime > now;
  }

  // What holds the product: a paid or deferred transaction, an owned one, a live subscription.
  const Transaction* Holding(const std::string& productId, int64_t now) const {
    for (const Transaction& tx : ledger.transactions) {
      if (tx.product != productId) continue;
      // A confirmed consumable and a confirmed subscription that has run out match none of these,
      // so both can be bought again.
      if (tx.state != TxState::Confirmed || tx.type == ProductType::NonConsumable || Live(tx, now)) return &tx;
    }
    return nullptr;
  }

  // Builds the product as the listener sees it: the listed entry with the transaction's id and,
  // once paid, a receipt signed with the store's key.
  Product ProductOf(const Transaction& tx) const {
    Product p;
    if (const Product* listed = Listed(tx.product)) {
      p = *listed;
    } else {
      // A product that is no longer listed is rebuilt from the ledger, so a paid purchase can
      // still be delivered after it leaves the list.
      p.definition = ProductDefinition{tx.product, tx.storeId, tx.type, {}};
    }
    p.transactionID = tx.id;
    // An unpaid purchase has nothing to show for itself.
    if (tx.state != TxState::Deferred && key)
      p.receipt =
          IssueReceipt(*key, ReceiptClaims{StoreName(), tx.id, tx.product, tx.type, tx.purchaseTime, tx.expiryTime});
    return p;
  }

  // Finishes a paid transaction. An unknown or unpaid one is refused in the log and left alone,
  // and a second confirmation changes nothing, so a restored purchase may be confirmed again.
  void Confirm(const std::string& transactionId, const std::string& productId) {
    OrderedJson line{{"call", "confirm"}, {"product", productId}, {"transaction", transactionId}};
    Transaction* tx = FindTransaction(transactionId);
    if (!tx) {
      line["refused"] = "no such transaction";
    } else if (tx->state == TxState::Deferred) {
      line["refused"] = "not paid";
    } else if (tx->state == TxState::Paid) {
      tx->state = TxState::Confirmed;
      if (!SaveLedger()) line["unsaved"] = true;
    }
    Log(std::move(line));
  }

  // Hands one transaction to the listener and acts on its answer.
  void Deliver(const std::string& transactionId, bool restored) {
    auto l = listener.lock();
    const Transaction* tx = FindTransaction(transactionId);
    if (!l || !tx) return;
    // The state and the product are copied before the listener is called, because a purchase made
    // inside ProcessPurchase can grow the ledger and leave tx dangling.
    const bool deferred = tx->state == TxState::Deferred;
    const Product product = ProductOf(*tx);
    OrderedJson line{{"answer", "ProcessPurchase"}, {"product", product.definition.id}, {"transaction", tx->id}};
    if (deferred) line["deferred"] = true;
    if (restored) line["restored"] = true;
    Log(std::move(line));
    const PurchaseProcessingResult result = l->ProcessPurchase(PurchaseEvent{product});
    // Nothing unpaid can be finished.
    if (result == PurchaseProcessingResult::Complete && !deferred) {
      Confirm(transactionId, product.definition.id);
    } else {
      // A paid transaction stays Paid here, so the next start delivers it again.
      Log({{"call", "pending"}, {"product", product.definition.id}, {"transaction", transactionId}});
    }
  }

  // The ids of what a start (or, on the Apple road, a restore) delivers again.
  std::vector<std::string> Owned(bool all) const {
    const int64_t now = Now();
    std::vector<std::string> ids;
    for (const Transaction& tx : ledger.transactions) {
      const bool owned = tx.state == TxState::Confirmed && (tx.type == ProductType::NonConsumable || Live(tx, now));
      // Paid transactions are always included, since the game has yet to finish them. Confirmed
      // consumables never are, because they are used up.
      if (tx.state == TxState::Paid || (all && owned)) ids.push_back(tx.id);
    }
    return ids;
  }

  // Pays the deferred purchases whose time has come. The ids are gathered first, as Deliver runs
  // the listener, which may change the ledger during the loop.
  void PayDueDeferred() {
    const int64_t now = Now();
    std::vector<std::string> due;
    for (const Transaction& tx : ledger.transactions)
      if (tx.state == TxState::Deferred && tx.payTime <= now) due.push_back(tx.id);
    for (const std::string& id : due) {
      Transaction* tx = FindTransaction(id);
      if (!tx) continue;
      tx->state = TxState::Paid;
      // The period runs from the moment the payment is noticed, not from the purchase, so the wait
      // does not shorten the subscription.
      if (tx->type == ProductType::Subscription) tx->expiryTime = now + kSubscriptionPeriodMs;
      if (!SaveLedger()) {
        // Paid only once the ledger says so; tried again on the next frame.
        tx->state = TxState::Deferred;
        // insert reports whether the id is new, so a payment that fails to save on every frame is
        // logged once.
        if (unsavedPayments.insert(id).second) Log({{"answer", "paymentUnsaved"}, {"transaction", id}});
        continue;
      }
      unsavedPayments.erase(id);
      Log({{"answer", "paid"}, {"product", tx->product}, {"transaction", id}});
      Deliver(id, false);
    }
  }

  // Queues a failed purchase. The product, reason and message are copied into the answer, since
  // the caller's objects may be gone by the time it runs.
  void FailLater(const Product& product, PurchaseFailureReason reason, std::string message) {
    answers.push_back([self = shared_from_this(), gen = generation, product, reason, message] {
      if (gen != self->generation) return;
      self->purchaseInFlight = false;
      self->Log({{"answer", "OnPurchaseFailed"},
                 {"product", product.definition.id},
                 {"reason", ToString(reason)},
                 {"message", message}});
      if (auto l = self->listener.lock())
        l->OnPurchaseFailed(product, PurchaseFailureDescription{product.definition.storeSpecificId, reason, message});
    });
  }

  // Takes the next scripted outcome and moves the position in memory; the caller's SaveLedger
  // makes it last. With the list "cancel", "declined", the first purchase is cancelled, the second
  // declined and the third completes by default.
  Outcome NextOutcome() {
    // The outcome list is not the one the position was counted in, so counting starts again.
    if (ledger.queueDigest != script.outcomesDigest) {
      ledger.queueDigest = script.outcomesDigest;
      ledger.queueUsed = 0;
    }
    if (ledger.queueUsed < 0 || ledger.queueUsed >= static_cast<int64_t>(script.outcomes.size())) return Outcome{};
    return script.outcomes[static_cast<std::size_t>(ledger.queueUsed++)];
  }

  // Checks the request, takes an outcome, records the purchase and queues its answer. Each refusal
  // in the first checks returns before NextOutcome, so a refused request uses up no entry of the
  // script.
  void InitiatePurchase(const Product& asked) {
    Log({{"call", "purchase"}, {"product", asked.definition.id}});
    if (!initialized) return FailLater(asked, PurchaseFailureReason::PurchasingUnavailable, "not initialised");
    const Product* listed = Listed(asked.definition.id);
    if (!listed) listed = Listed(asked.definition.storeSpecificId);
    if (!listed || !listed->availableToPurchase)
      return FailLater(asked, PurchaseFailureReason::ProductUnavailable, "the product is not for sale");
    // Continues with the store's own entry rather than the caller's product, so that type and
    // store id come from the list.
    const Product product = *listed;
    if (purchaseInFlight)
      return FailLater(product, PurchaseFailureReason::ExistingPurchasePending, "another purchase is in progress");
    const int64_t now = Now();
    if (const Transaction* held = Holding(product.definition.id, now)) {
      if (held->state == TxState::Deferred)
        return FailLater(product, PurchaseFailureReason::ExistingPurchasePending,
                         "a deferred payment of this product is waiting");
      return FailLater(product, PurchaseFailureReason::DuplicateTransaction, "the product is already owned");
    }
    purchaseInFlight = true;
    const Outcome outcome = NextOutcome();
    auto fail = [&](PurchaseFailureReason reason, const char* message) {
      // NextOutcome has moved the position in the script; saving it keeps a restart from giving
      // the same outcome again.
      SaveLedger();
      FailLater(product, reason, message);
    };
    switch (outcome.kind) {
      case OutcomeKind::Cancel:
        return fail(PurchaseFailureReason::UserCancelled, "the player cancelled the purchase");
      case OutcomeKind::Declined:
        return fail(PurchaseFailureReason::PaymentDeclined, "the payment was declined");
      case OutcomeKind::Unavailable:
        return fail(PurchaseFailureReason::ProductUnavailable, "the product is not available");
      case OutcomeKind::Duplicate:
        return fail(PurchaseFailureReason::DuplicateTransaction, "the transaction was made before");
      case OutcomeKind::Unknown:
        return fail(PurchaseFailureReason::Unknown, "");
      case OutcomeKind::Signature: {
        SaveLedger();
        // A receipt signed by someone else: the store has no record of it.
        Product forged = product;
        // This id is not added to the ledger, so if the listener answers Complete, Confirm finds
        // no transaction and logs a refusal.
        forged.transactionID = NewTransactionId();
        unsigned char other[StoreKey::kMinimumBytes];
        RAND_bytes(other, sizeof other);
        auto otherKey = StoreKey::FromText(Hex(other, sizeof other));
        forged.receipt = IssueReceipt(*otherKey, ReceiptClaims{StoreName(), forged.transactionID, forged.definition.id,
                                                               forged.definition.type, now, 0});
        answers.push_back([self = shared_from_this(), gen = generation, forged] {
          if (gen != self->generation) return;
          self->purchaseInFlight = false;
          auto l = self->listener.lock();
          if (!l) return;
          self->Log({{"answer", "ProcessPurchase"},
                     {"product", forged.definition.id},
                     {"transaction", forged.transactionID}});
          if (l->ProcessPurchase(PurchaseEvent{forged}) == PurchaseProcessingResult::Complete)
            self->Confirm(forged.transactionID, forged.definition.id);
          else
            self->Log({{"call", "pending"}, {"product", forged.definition.id}, {"transaction", forged.transactionID}});
        });
        return;
      }
      case OutcomeKind::Complete:
      case OutcomeKind::Deferred:
        break;
    }
    Transaction tx;
    tx.id = NewTransactionId();
    tx.product = product.definition.id;
    tx.storeId = product.definition.storeSpecificId;
    tx.type = product.definition.type;
    tx.purchaseTime = now;
    const bool deferred = outcome.kind == OutcomeKind::Deferred;
    tx.state = deferred ? TxState::Deferred : TxState::Paid;
    // With "deferred 2.5" and a purchase at 1,000,000 ms, the payment falls due at 1,002,500 ms.
    tx.payTime = deferred ? now + outcome.deferMs : now;
    if (!deferred && tx.type == ProductType::Subscription) tx.expiryTime = now + kSubscriptionPeriodMs;
    // Recorded and saved before the answer is queued: if the program ends before the delivery, the
    // next start finds the paid transaction and delivers it.
    ledger.transactions.push_back(tx);
    if (!SaveLedger()) {
      // Nothing is taken that the store cannot remember.
      ledger.transactions.pop_back();
      return FailLater(product, PurchaseFailureReason::PurchasingUnavailable,
                       "the store could not record the purchase");
    }
    answers.push_back([self = shared_from_this(), gen = generation, id = tx.id, deferred] {
      if (gen != self->generation) return;
      self->purchaseInFlight = false;
      const Transaction* t = self->FindTransaction(id);
      if (!t) return;
      if (deferred && t->state == TxState::Deferred) {
        self->Log(
            {{"answer", "deferred"}, {"product", t->product}, {"transaction", id}, {"payTime", UtcText(t->payTime)}});
        // The Apple road tells the game nothing until the payment arrives.
        if (self->script.apple) return;
        const Product p = self->ProductOf(*t);
        if (self->deferredListener) self->deferredListener(p);
      }
      // On the default road an unpaid purchase comes through here too. The listener then gets a
      // product with no receipt from this transaction, and Deliver logs it as pending whatever the
      // listener returns.
      self->Deliver(id, false);
    });
  }

  // Defined further down, after Controller and Extensions, which it creates.
  void Initialize(std::weak_ptr<StoreListener> newListener, std::vector<ProductDefinition> definitions);
  void RestoreTransactions(std::function<void(bool, const std::string&)> done);
};

namespace {

// The game's handle for listing, buying and confirming. It passes calls on to State while that
// exists; afterwards lists are empty and calls do nothing.
class Controller : public StoreController {
 public:
  explicit Controller(std::weak_ptr<LocalStore::State> state) : state_(std::move(state)) {}
  std::vector<Product> products() const override;
  std::optional<Product> WithID(std::string_view id) const override;
  void InitiatePurchase(const Product& product) override;
  void ConfirmPendingPurchase(const Product& product) override;

 private:
  std::weak_ptr<LocalStore::State> state_;
};

// The handle for what differs between the two roads: restoring belongs to the Apple one, news of
// deferred purchases to the default one.
class Extensions : public StoreExtensions {
 public:
  explicit Extensions(std::weak_ptr<LocalStore::State> state) : state_(std::move(state)) {}
  bool isApple() const override;
  void RestoreTransactions(std::function<void(bool, const std::string&)> done) override;
  void SetDeferredPurchaseListener(std::function<void(const Product&)> listener) override;
  bool IsPurchasedProductDeferred(const Product& product) const override;

 private:
  std::weak_ptr<LocalStore::State> state_;
};

}  // namespace

// Starts the store, or starts it again with a new listener. A failure at any step queues
// OnInitializeFailed and leaves initialized false; success queues OnInitialized, followed by the
// deliveries still owed.
void LocalStore::State::Initialize(std::weak_ptr<StoreListener> newListener,
                                   std::vector<ProductDefinition> definitions) {
  // Raised before anything is queued, so answers of the previous start no longer match while those
  // queued below do.
  ++generation;
  initialized = false;
  purchaseInFlight = false;
  listener = std::move(newListener);
  products.clear();
  Log({{"call", "initialize"}, {"products", definitions.size()}});
  auto failLater = [this](InitializationFailureReason reason, std::string message) {
    answers.push_back([self = shared_from_this(), gen = generation, reason, message] {
      if (gen != self->generation) return;
      self->Log({{"answer", "OnInitializeFailed"}, {"reason", ToString(reason)}, {"message", message}});
      if (auto l = self->listener.lock()) l->OnInitializeFailed(reason, message);
    });
  };
  // The script is read first: it can call for a failed start before key and ledger are touched,
  // and its "apple" setting decides which store ids are used below.
  auto readScript = ReadScript(fs::path(DataDir()) / kScriptFileName);
  if (!readScript) return failLater(InitializationFailureReason::PurchasingUnavailable, readScript.error());
  script = std::move(*readScript);
  if (script.initFailure) return failLater(*script.initFailure, script.initFailureMessage);
  const std::string folder = StoreFolder();
  auto readKey = StoreKey::Find(folder);
  if (!readKey) return failLater(InitializationFailureReason::PurchasingUnavailable, readKey.error());
  key = std::move(*readKey);
  auto readLedger = ReadLedger(fs::path(folder) / kLedgerFileName);
  if (!readLedger) return failLater(InitializationFailureReason::PurchasingUnavailable, readLedger.error());
  ledger = std::move(*readLedger);

  // The store's own price list: the catalogue's dollar prices, then the script's.
  auto catalog =
      ProductCatalog::Load(options.contentDir.empty() ? engine::Application::ContentPath() : options.contentDir);
  std::size_t available = 0;
  std::set<std::string> seen;
  for (ProductDefinition& d : definitions) {
    // Malformed ids are dropped, and of several definitions with the same id the first one counts.
    if (!IsValidProductId(d.id) || !seen.insert(d.id).second) continue;
    if (auto at = d.storeIds.find(script.apple ? kAppleStore : kDefaultStore); at != d.storeIds.end())
      d.storeSpecificId = at->second;
    // A product without a usable id for this road is sold under its own id.
    if (!IsValidProductId(d.storeSpecificId)) d.storeSpecificId = d.id;
    Product p;
    p.definition = d;
    std::optional<double> price;
    std::string currency = "USD";
    std::optional<std::string> text;
    if (catalog)
      if (const CatalogProduct* c = catalog->Find(d.id); c && !c->price.empty()) price = ParseDecimal(c->price);
    auto setting = script.prices.find(d.id);
    // A price can be scripted under the product's id or its store id; the product's id goes first.
    if (setting == script.prices.end()) setting = script.prices.find(d.storeSpecificId);
    if (setting != script.prices.end()) {
      if (setting->second.price) price = setting->second.price;
      // Changes the label and not the amount: a catalogue price of 0.99 with "EUR" shows as "0.99
      // EUR".
      if (setting->second.currency) currency = *setting->second.currency;
      text = setting->second.text;
      // A price text alone is enough to put a product on sale. The number becomes 0, and the text
      // is what is shown.
      if (!price && text) price = 0;
    }
    if (price) {
      p.metadata.localizedPrice = *price;
      p.metadata.isoCurrencyCode = currency;
      p.metadata.localizedPriceString = text ? *text : PriceText(*price, currency);
    }
    // A product without a price is not set up at the store.
    p.availableToPurchase =
        price.has_value() && !script.unavailable.count(d.id) && !script.unavailable.count(d.storeSpecificId);
    if (p.availableToPurchase) ++available;
    // Products that cannot be bought are listed as well, so the game can still look them up.
    products.push_back(std::move(p));
  }
  if (available == 0)
    return failLater(InitializationFailureReason::NoProductsAvailable, "no product is available for purchase");
  // Made at the first successful start and kept for later ones, so handles the game already holds
  // go on working.
  if (!controller) {
    controller = std::make_shared<Controller>(weak_from_this());
    extensions = std::make_shared<Extensions>(weak_from_this());
  }
  answers.push_back([self = shared_from_this(), gen = generation, available] {
    if (gen != self->generation) return;
    self->initialized = true;
    self->Log(
        {{"answer", "OnInitialized"}, {"available", available}, {"road", self->script.apple ? "apple" : "default"}});
    auto l = self->listener.lock();
    if (!l) return;
    l->OnInitialized(self->controller, self->extensions);
    // The listener may have called Initialize from inside OnInitialized, and the deliveries then
    // belong to that start.
    if (gen != self->generation) return;
    // The default road hands over everything owned at each start. The Apple road gives just the
    // paid, unconfirmed transactions and leaves the rest to RestoreTransactions.
    for (const std::string& id : self->Owned(!self->script.apple)) {
      // The listener may start again from inside ProcessPurchase; the rest goes to that start.
      if (gen != self->generation) break;
      self->Deliver(id, false);
    }
  });
}

// Each result is queued, refusals included, so done runs from Poll and not inside this call.
void LocalStore::State::RestoreTransactions(std::function<void(bool, const std::string&)> done) {
  Log({{"call", "restore"}});
  auto answer = [this, done](bool ok, std::string message, bool deliver) {
    answers.push_back([self = shared_from_this(), gen = generation, done, ok, message, deliver] {
      // A new start in the meantime stops the deliveries, but done is still called, so a caller
      // waiting for the restore gets its answer.
      if (deliver && gen == self->generation)
        for (const std::string& id : self->Owned(true)) {
          if (gen != self->generation) break;
          self->Deliver(id, true);
        }
      self->Log({{"answer", "restored"}, {"ok", ok}, {"message", message}});
      if (done) done(ok, message);
    });
  };
  if (!initialized) return answer(false, "not initialised", false);
  if (!script.apple) return answer(false, "restoring transactions is for the Apple store", false);
  if (script.restoreFailure) return answer(false, *script.restoreFailure, false);
  answer(true, "", true);
}

namespace {

std::vector<Product> Controller::products() const {
  auto s = state_.lock();
  return s ? s->products : std::vector<Product>{};
}

std::optional<Product> Controller::WithID(std::string_view id) const {
  auto s = state_.lock();
  if (!s) return std::nullopt;
  if (const Product* p = s->Listed(id)) return *p;
  return std::nullopt;
}

void Controller::InitiatePurchase(const Product& product) {
  if (auto s = state_.lock()) s->InitiatePurchase(product);
}

void Controller::ConfirmPendingPurchase(const Product& product) {
  auto s = state_.lock();
  if (!s) return;
  // Before OnInitialized has run, the ledger in memory may not be the one this start reads, so
  // nothing is confirmed against it.
  if (!s->initialized) {
    s->Log({{"call", "confirm"},
            {"product", product.definition.id},
            {"transaction", product.transactionID},
            {"refused", "not initialised"}});
    return;
  }
  s->Confirm(product.transactionID, product.definition.id);
}

bool Extensions::isApple() const {
  auto s = state_.lock();
  return s && s->script.apple;
}

void Extensions::RestoreTransactions(std::function<void(bool, const std::string&)> done) {
  if (auto s = state_.lock()) s->RestoreTransactions(std::move(done));
}

void Extensions::SetDeferredPurchaseListener(std::function<void(const Product&)> listener) {
  if (auto s = state_.lock()) s->deferredListener = std::move(listener);
}

// Looks up the transaction named in the product, so it tells about that one purchase and not about
// others of the same product. On the Apple road the answer is false.
bool Extensions::IsPurchasedProductDeferred(const Product& product) const {
  auto s = state_.lock();
  if (!s || s->script.apple) return false;
  const Transaction* tx = s->FindTransaction(product.transactionID);
  return tx && tx->state == TxState::Deferred;
}

}  // namespace

LocalStore::LocalStore() : LocalStore(Options{}) {}

LocalStore::LocalStore(Options options) : state_(std::make_shared<State>()) { state_->options = std::move(options); }

LocalStore::~LocalStore() = default;

void LocalStore::Initialize(std::weak_ptr<StoreListener> listener, std::vector<ProductDefinition> products) {
  state_->Initialize(std::move(listener), std::move(products));
}

void LocalStore::Poll() {
  std::deque<std::function<void()>> batch;
  // The queue is emptied first, so answers added while these run wait for the next Poll, and a
  // listener that buys again on each failure cannot hold this loop forever.
  batch.swap(state_->answers);
  for (auto& answer : batch) answer();
  // Payments come after the answers, so a deferred purchase made between two polls is announced as
  // deferred before it can be paid.
  if (state_->initialized) state_->PayDueDeferred();
}

}  // namespace platform::purchases
