/*
 * Simulates an advert network, driven by a JSON script and by the seconds handed to Poll.
 * Initialize reads the script, Load starts a countdown per ad unit, Show uses up a ready advert,
 * and Poll moves the clocks and calls the handlers. Answers to calls go into a queue that the next
 * Poll empties first, so a caller is not called back from inside Load, Show or Dismiss. Loads and
 * shows are refused until a Poll has completed the set-up. Consent, set-up, loads, shows and
 * revenue are also appended to a JSON lines file.
 */
#include "platform/ads/Mediation.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/Application.h"
#include "core/Log.h"
#include "platform/PlatformObjects.h"
#include "platform/PlatformServices.h"
#include "platform/analytics/LocalVendors.h"

namespace platform {

namespace {

constexpr const char* kNetworkFile = "ad-network.json";
constexpr const char* kLogFile = "ads.jsonl";
// The script is outside input: bounded in size and in every value.
constexpr std::uintmax_t kMaxScriptBytes = 64 * 1024;
constexpr double kMaxSeconds = 3600;
constexpr double kMaxRevenue = 1000;
constexpr int kMaxDisplayFailures = 1000000;

// Error codes the service answers with.
constexpr int kNoFill = 204;
constexpr int kNotInitialized = -1;
constexpr int kNotReady = -2;
constexpr int kAlreadyShowing = -3;
constexpr int kDisplayFailed = -4;

struct KindScript {
  double fill = 1;
  double loadDelay = 1;
  bool loadNeverAnswers = false;
  double seconds = 5;
  double revenue = 0.012;
  int displayFailures = 0;
};

struct Script {
  std::string network = "Glimra Test Network";
  bool initFails = false;
  double initDelay = 0;
  KindScript kinds[2];
  // Slot 1 is the rewarded kind, as in Index. Its own defaults must be in place before ReadKind
  // runs, since that uses the current values as fallbacks.
  Script() {
    kinds[1].seconds = 15;
    kinds[1].revenue = 0.025;
  }
};

// Missing and null both give the fallback; a wrong type or a value outside lo to hi throws, and
// ReadScript turns that into its error text. With lo 0 and hi 1, a fill of 1.5 is refused, not
// clamped. NaN would pass both comparisons, hence the finite test.
double Number(const nlohmann::json& j, const char* key, double fallback, double lo, double hi) {
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return fallback;
  if (!it->is_number()) throw std::runtime_error(std::string("\"") + key + "\" is not a number");
  const double v = it->get<double>();
  if (!std::isfinite(v) || v < lo || v > hi)
    throw std::runtime_error(std::string("\"") + key + "\" is outside " + std::to_string(lo) + " to " +
                             std::to_string(hi));
  return v;
}

bool Flag(const nlohmann::json& j, const char* key, bool fallback) {
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return fallback;
  if (!it->is_boolean()) throw std::runtime_error(std::string("\"") + key + "\" is not true or false");
  return it->get<bool>();
}

void ReadKind(const nlohmann::json& j, const char* key, KindScript& k) {
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return;
  if (!it->is_object()) throw std::runtime_error(std::string("\"") + key + "\" is not an object");
  k.fill = Number(*it, "fill", k.fill, 0, 1);
  k.loadDelay = Number(*it, "loadDelay", k.loadDelay, 0, kMaxSeconds);
  k.loadNeverAnswers = Flag(*it, "loadNeverAnswers", k.loadNeverAnswers);
  k.seconds = Number(*it, "seconds", k.seconds, 0, kMaxSeconds);
  k.revenue = Number(*it, "revenue", k.revenue, 0, kMaxRevenue);
  // The cast drops a fraction, so 2.7 means two failures; the upper bound has already kept the
  // value within an int.
  k.displayFailures = static_cast<int>(Number(*it, "displayFailures", k.displayFailures, 0, kMaxDisplayFailures));
}

// The script, or an error text when it cannot be read.
std::variant<Script, std::string> ReadScript() {
  const std::filesystem::path path = std::filesystem::path(engine::Application::PersistentDataPath()) / kNetworkFile;
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return Script{};
  const auto size = std::filesystem::file_size(path, ec);
  if (ec || size > kMaxScriptBytes) return std::string(kNetworkFile) + ": too large or unreadable";
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  if (!in && !in.eof()) return std::string(kNetworkFile) + ": unreadable";
  // One bad member rejects the whole script: s is returned only when the reads below have all
  // succeeded, so no half-applied script reaches the service.
  try {
    const nlohmann::json j = nlohmann::json::parse(text.str());
    if (!j.is_object()) throw std::runtime_error("not an object");
    Script s;
    if (auto it = j.find("network"); it != j.end() && !it->is_null()) {
      if (!it->is_string() || it->get<std::string>().empty() || it->get<std::string>().size() > 100)
        throw std::runtime_error("\"network\" is not a name of 1 to 100 characters");
      s.network = it->get<std::string>();
    }
    s.initFails = Flag(j, "initFails", s.initFails);
    s.initDelay = Number(j, "initDelay", s.initDelay, 0, kMaxSeconds);
    ReadKind(j, "interstitial", s.kinds[0]);
    ReadKind(j, "rewarded", s.kinds[1]);
    return s;
  } catch (const std::exception& e) {
    return std::string(kNetworkFile) + ": " + e.what();
  }
}

// The shortest text that reads back as the same number ("0.012", "5").
std::string NumberText(double v) {
  char buffer[32];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
  return ec == std::errc() ? std::string(buffer, end) : std::to_string(v);
}

// Slot of a kind in the script, the handlers, the load counts and the unit keys. Poll maps it back
// to a kind, so the two must agree.
size_t Index(AdKind kind) { return kind == AdKind::Rewarded ? 1 : 0; }

class LocalMediation final : public Mediation {
 public:
  void SetHasUserConsent(bool consent) override {
    AppendJsonLine(kLogFile, {{"call", "consent"}, {"hasUserConsent", consent}});
  }
  void SetDoNotSell(bool doNotSell) override {
    AppendJsonLine(kLogFile, {{"call", "doNotSell"}, {"value", doNotSell}});
  }
  void AddInitializedHandler(std::function<void()> handler) override {
    if (handler) initHandlers_.push_back(std::move(handler));
  }

  void Initialize() override {
    if (initStarted_) {
      AppendJsonLine(kLogFile, {{"call", "initialize"}, {"again", true}});
      return;
    }
    // Set before the script is read, so a script that failed is not tried again by this object: a
    // later call only writes its line.
    initStarted_ = true;
    auto read = ReadScript();
    if (auto* error = std::get_if<std::string>(&read)) {
      engine::Log::Error("Advert mediation cannot start: " + *error);
      AppendJsonLine(kLogFile, {{"call", "initialize"}, {"error", *error}});
      return;
    }
    script_ = std::get<Script>(read);
    AppendJsonLine(kLogFile, {{"call", "initialize"}, {"network", script_.network}});
    if (script_.initFails) {
      engine::Log::Warning("Advert mediation: the network does not answer its set-up");
      return;
    }
    initLeft_ = script_.initDelay;
    initPending_ = true;
  }
  bool isInitialized() const override { return initialized_; }

  void SetHandlers(AdKind kind, MediationHandlers handlers) override { handlers_[Index(kind)] = std::move(handlers); }

  void Load(AdKind kind, const std::string& unitId) override {
    AppendJsonLine(kLogFile, {{"call", "load"}, {"kind", ToString(kind)}, {"unit", unitId}});
    Unit& unit = units_[{Index(kind), unitId}];
    if (!initialized_) {
      Queue([this, kind, unitId] { LoadFailed(kind, unitId, {kNotInitialized, "The service is not initialised"}); });
      return;
    }
    if (unit.loading) return;  // one answer for the load in flight
    // An advert already held is kept and announced again on the next poll, without counting as a
    // new load.
    if (unit.ready) {
      Queue([this, kind, unitId] { Loaded(kind, unitId); });
      return;
    }
    const KindScript& k = script_.kinds[Index(kind)];
    // Counts the loads that really start, across the units of the kind; refused and repeated ones
    // do not shift the fill pattern.
    const long n = ++loads_[Index(kind)];
    unit.loading = true;
    // The load fills when the running total n * fill reaches a new whole number. At 0.25, load 3
    // compares floor(0.75) = 0 with floor(0.5) = 0 and fails; load 4 compares floor(1.0) = 1 with
    // 0 and fills.
    unit.fills = std::floor(n * k.fill) > std::floor((n - 1) * k.fill);
    // Infinity less a frame's time is still infinity, so such a load stays in flight and blocks
    // further loads of its unit.
    unit.loadLeft = k.loadNeverAnswers ? INFINITY : k.loadDelay;
  }

  bool IsReady(AdKind kind, const std::string& unitId) const override {
    if (!initialized_) return false;
    auto it = units_.find({Index(kind), unitId});
    return it != units_.end() && it->second.ready;
  }

  void Show(AdKind kind, const std::string& unitId, const std::string& placement) override {
    AppendJsonLine(kLogFile, {{"call", "show"}, {"kind", ToString(kind)}, {"unit", unitId}, {"placement", placement}});
    MediationAdInfo info{unitId, kind, placement, script_.network, script_.kinds[Index(kind)].revenue};
    auto fail = [&](int code, std::string message) {
      engine::Log::Warning("Advert not shown: " + std::string(ToString(kind)) + " " + placement + ": " + message);
      // Captured by value because the locals are gone when Poll runs this. The handler is looked
      // up at that time, so one set after Show still gets the answer.
      Queue([this, kind, unitId, info, error = MediationError{code, std::move(message)}] {
        if (const auto& h = handlers_[Index(kind)].displayFailed) h(unitId, error, info);
      });
    };
    auto it = units_.find({Index(kind), unitId});
    if (!initialized_) return fail(kNotInitialized, "The service is not initialised");
    if (it == units_.end() || !it->second.ready) return fail(kNotReady, "No advert is ready");
    // Tested before the advert is used up, so the unit stays ready and can be shown once the
    // current advert is gone.
    if (showing_) return fail(kAlreadyShowing, "Another advert is showing");
    it->second.ready = false;  // a shown advert is used up, whether it displays or not
    // A reference into the script, so the decrement lasts: displayFailures 2 makes the first two
    // shows that get this far fail, each costing its advert, and the third succeed.
    int& failures = script_.kinds[Index(kind)].displayFailures;
    if (failures > 0) {
      --failures;
      return fail(kDisplayFailed, "The advert failed to display");
    }
    const double seconds = script_.kinds[Index(kind)].seconds;
    showing_ = Showing{info, seconds, seconds};
    engine::Log::Info("Advert shown: " + std::string(ToString(kind)) + " " + placement + " " + NumberText(seconds) +
                      " s, revenue " + NumberText(info.revenue) + " USD (" + info.networkName + ")");
    AppendJsonLine(kLogFile, {{"revenue", info.revenue},
                              {"currency", "USD"},
                              {"kind", ToString(kind)},
                              {"unit", unitId},
                              {"placement", placement},
                              {"network", info.networkName}});
    Queue([this, info] {
      const auto& h = handlers_[Index(info.kind)];
      if (h.displayed) h.displayed(info.adUnitIdentifier, info);
      if (h.revenuePaid) h.revenuePaid(info.adUnitIdentifier, info);
    });
    if (const auto& draw = PlatformServices::Get().showAdvert)
      draw(AdvertView{kind, placement, info.networkName, seconds});
  }

  void ShowMediationDebugger() override { AppendJsonLine(kLogFile, {{"call", "debugger"}}); }

  std::optional<AdvertView> showing() const override {
    if (!showing_) return std::nullopt;
    const auto& info = showing_->info;
    return AdvertView{info.kind, info.placement, info.networkName, showing_->seconds};
  }
  double secondsLeft() const override { return showing_ ? std::max(0.0, showing_->left) : 0; }

  void Dismiss() override {
    if (!showing_) return;
    engine::Log::Info("Advert closed early: " + std::string(ToString(showing_->info.kind)) + " " +
                      showing_->info.placement);
    // End takes the advert down at once; only the hidden notification waits in the queue. With
    // false, no reward is given.
    Queue(End(false));
  }

  // The order is fixed: queued answers, set-up, loads, then the advert on screen. A load started
  // by a queued answer is therefore counted down in the same poll: with a delay of 1 and a frame
  // of 0.5, it has 0.5 left afterwards.
  void Poll(double unscaledSeconds) override {
    // A NaN, infinite or negative frame time counts as no time, so it can neither spoil the
    // countdowns nor run them backwards.
    const double dt = std::isfinite(unscaledSeconds) && unscaledSeconds > 0 ? unscaledSeconds : 0;
    // What the calls since the last poll queued comes first, in order.
    std::vector<std::function<void()>> due;
    // Swapping empties queue_ before the handlers run, so what they queue waits for the next poll
    // and cannot grow the list being walked.
    due.swap(queue_);
    for (auto& f : due) f();

    if (initPending_) {
      initLeft_ -= dt;
      if (initLeft_ <= 0) {
        initPending_ = false;
        initialized_ = true;
        // initialized_ is already set, so these handlers can load at once. The list is moved out
        // so that a handler adding another does not alter the one being walked.
        auto handlers = std::move(initHandlers_);
        initHandlers_.clear();
        for (auto& h : handlers) h();
      }
    }

    // Keys are gathered before any handler runs, so a loadFailed handler that loads again with no
    // delay is answered on the next poll, not in this pass.
    std::vector<std::pair<size_t, std::string>> answered;
    for (auto& [key, unit] : units_) {
      if (!unit.loading) continue;
      unit.loadLeft -= dt;
      if (unit.loadLeft <= 0) answered.push_back(key);
    }
    for (const auto& [kindIndex, unitId] : answered) {
      Unit& unit = units_[{kindIndex, unitId}];
      // Cleared before the handlers run, or a Load made from one would be taken for a repeat of
      // this load and dropped.
      unit.loading = false;
      const AdKind kind = kindIndex == 1 ? AdKind::Rewarded : AdKind::Interstitial;
      if (unit.fills) {
        unit.ready = true;
        Loaded(kind, unitId);
      } else {
        LoadFailed(kind, unitId, {kNoFill, "No fill"});
      }
    }

    if (showing_) {
      showing_->left -= dt;
      // The second pair of parentheses runs the returned notifications now, where Dismiss queues
      // them. A 5 second advert polled with 0.5 ends on the tenth poll.
      if (showing_->left <= 0) End(true)();
    }
  }

 private:
  // State of one ad unit. fills is decided when the load starts, not when it answers, and matters
  // only while loading is set.
  struct Unit {
    bool loading = false;
    bool ready = false;
    bool fills = true;
    double loadLeft = 0;
  };
  struct Showing {
    MediationAdInfo info;
    double seconds = 0;
    double left = 0;
  };

  void Queue(std::function<void()> f) { queue_.push_back(std::move(f)); }

  void Loaded(AdKind kind, const std::string& unitId) {
    if (const auto& h = handlers_[Index(kind)].loaded)
      h(unitId, MediationAdInfo{unitId, kind, "", script_.network, script_.kinds[Index(kind)].revenue});
  }
  void LoadFailed(AdKind kind, const std::string& unitId, const MediationError& error) {
    if (const auto& h = handlers_[Index(kind)].loadFailed) h(unitId, error);
  }

  // Takes the advert down and answers with its notifications: one that ran its time gives a
  // rewarded advert's reward before hiding.
  std::function<void()> End(bool ranItsTime) {
    // Needs an advert on screen. Its info is copied because the reset destroys it, and resetting
    // first lets a handler show the next advert.
    const MediationAdInfo info = showing_->info;
    showing_.reset();
    if (const auto& hide = PlatformServices::Get().hideAdvert) hide();
    return [this, info, ranItsTime] {
      if (ranItsTime && info.kind == AdKind::Rewarded)
        if (const auto& reward = handlers_[Index(info.kind)].receivedReward)
          reward(info.adUnitIdentifier, MediationReward{}, info);
      // The reward's handler may have replaced the handlers: read them again.
      if (const auto& hidden = handlers_[Index(info.kind)].hidden) hidden(info.adUnitIdentifier, info);
    };
  }

  Script script_;
  bool initStarted_ = false;
  bool initPending_ = false;
  bool initialized_ = false;
  double initLeft_ = 0;
  std::vector<std::function<void()>> initHandlers_;
  MediationHandlers handlers_[2];
  std::map<std::pair<size_t, std::string>, Unit> units_;
  long loads_[2] = {0, 0};
  std::optional<Showing> showing_;
  std::vector<std::function<void()>> queue_;
};

}  // namespace

const char* ToString(AdKind kind) { return kind == AdKind::Rewarded ? "rewarded" : "interstitial"; }

Mediation& Mediation::Current() { return PlatformEntry(&PlatformObjects::mediation, MakeLocalMediation); }

std::unique_ptr<Mediation> MakeLocalMediation() { return std::make_unique<LocalMediation>(); }

}  // namespace platform
