#pragma once
// The advert mediation service: set-up with the player's consent, loading and showing of
// interstitial and rewarded adverts by ad unit, and its notifications (loaded, load failed,
// displayed, display failed, clicked, hidden, revenue paid, and for rewarded adverts the reward).
// Notifications arrive on the main thread, from Poll on a later frame, never inside a call.
// The game polls it once a frame with the frame's unscaled seconds (the advert service's step).
//
// The local implementation simulates one network, scripted by "<data>/ad-network.json"
// (every member optional; without the file the defaults below):
//   {"network": text (default "Glimra Test Network"),
//    "initFails": bool (the set-up never reports that it is initialised),
//    "initDelay": seconds (0: the next poll),
//    "interstitial" | "rewarded": {
//       "fill": 0..1 (share of loads that get an advert, spread evenly: 0.5 fails the first,
//               fills the second, ...; default 1),
//       "loadDelay": seconds before a load answers (default 1),
//       "loadNeverAnswers": bool (loads stay in flight for good),
//       "seconds": seconds the advert shows (default 5 interstitial, 15 rewarded),
//       "revenue": US dollars per impression (default 0.012 interstitial, 0.025 rewarded),
//       "displayFailures": how many of the first shows fail to display (default 0)}}
// A file that cannot be read (or is too large) fails the set-up: it is logged and the service
// never reports that it is initialised.
//
// What it would send goes to "<data>/ads.jsonl" as one JSON line each ({"time", ...}): calls
// ({"call": "initialize" | "load" | "show" | "debugger", "kind", "unit", "placement"}), consent
// ({"call": "consent", "hasUserConsent"} and {"call": "doNotSell", "value"}) and revenue
// ({"revenue", "currency": "USD", "kind", "unit", "placement", "network"}). A showing advert logs
// "Advert shown: <kind> <placement> <seconds> s, revenue <value> USD (<network>)".
//
// An advert being shown counts down on the unscaled seconds Poll is given. At the end it closes
// itself (a rewarded one gives its reward first, then hides); Dismiss closes it early: hidden
// without a reward. The game draws it through PlatformServices.showAdvert / hideAdvert and
// calls Dismiss from its close button, Escape and pad B.
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {

enum class AdKind { Interstitial, Rewarded };
// "interstitial", "rewarded".
const char* ToString(AdKind kind);

// The service's information on one advert.
struct MediationAdInfo {
  std::string adUnitIdentifier;
  AdKind kind = AdKind::Interstitial;
  std::string placement;  // empty until shown
  std::string networkName;
  double revenue = 0;  // US dollars, this impression
};

struct MediationError {
  int code = 0;
  std::string message;
};

struct MediationReward {
  std::string label = "reward";
  int amount = 1;
};

// The handlers of one advert kind; an empty one is not called.
struct MediationHandlers {
  std::function<void(const std::string& unitId, const MediationAdInfo&)> loaded;
  std::function<void(const std::string& unitId, const MediationError&)> loadFailed;
  std::function<void(const std::string& unitId, const MediationAdInfo&)> displayed;
  std::function<void(const std::string& unitId, const MediationError&, const MediationAdInfo&)> displayFailed;
  std::function<void(const std::string& unitId, const MediationAdInfo&)> clicked;
  std::function<void(const std::string& unitId, const MediationAdInfo&)> hidden;
  std::function<void(const std::string& unitId, const MediationAdInfo&)> revenuePaid;
  // Rewarded adverts only.
  std::function<void(const std::string& unitId, const MediationReward&, const MediationAdInfo&)> receivedReward;
};

// What the game draws while an advert shows.
struct AdvertView {
  AdKind kind = AdKind::Interstitial;
  std::string placement;
  std::string networkName;
  double seconds = 0;  // how long it shows in all
};

class Mediation {
 public:
  virtual ~Mediation() = default;

  // Consent: the user-consent flag and the do-not-sell flag (written to ads.jsonl).
  virtual void SetHasUserConsent(bool consent) = 0;
  virtual void SetDoNotSell(bool doNotSell) = 0;
  // One-time handler of the initialised notification; called once, then forgotten.
  virtual void AddInitializedHandler(std::function<void()> handler) = 0;
  virtual void Initialize() = 0;
  virtual bool isInitialized() const = 0;

  // Replaces the handlers of a kind.
  virtual void SetHandlers(AdKind kind, MediationHandlers handlers) = 0;
  virtual void Load(AdKind kind, const std::string& unitId) = 0;
  virtual bool IsReady(AdKind kind, const std::string& unitId) const = 0;
  // Shows the unit's loaded advert at the placement; without one, display failed (on a poll).
  virtual void Show(AdKind kind, const std::string& unitId, const std::string& placement) = 0;
  // The service's own debugger screen (only recorded here).
  virtual void ShowMediationDebugger() = 0;

  // The advert on screen, if any, and its seconds left.
  virtual std::optional<AdvertView> showing() const = 0;
  virtual double secondsLeft() const = 0;
  // The player closed the advert on screen before its end; nothing when none shows.
  virtual void Dismiss() = 0;

  // Advances the service by unscaled seconds and delivers what is due (once a frame).
  virtual void Poll(double unscaledSeconds) = 0;

  // The one in use: PlatformObjects.mediation, the local one unless a test put another in.
  static Mediation& Current();
};

// The simulated network above.
std::unique_ptr<Mediation> MakeLocalMediation();

}  // namespace platform
