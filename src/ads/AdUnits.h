#pragma once
// The two unit managers between AdsManager and the mediation service: each keeps its ad units,
// loads every unit's advert ahead of time (one load of either kind at a time, through the flag
// the advert service shares with both), retries a failed load after a growing delay, shows an
// advert on request and turns the service's notifications into the settlement of one promise
// per show.
//
// A rewarded load that has not answered within 6 s frees its unit and the shared flag it took,
// so a service that never answers cannot stop every later load; its late answer then only
// updates its own unit.
#include <climits>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/Object.h"
#include "foundation/promise/Promise.h"
#include "foundation/time/DateTime.h"
#include "platform/ads/Mediation.h"

namespace AdsManagerUtils {

using Listener = engine::Handle<engine::Component>;

// What the units of both managers share: the service they call and the one-load-at-a-time flag.
struct AdUnitContext {
  platform::Mediation* mediation = nullptr;  // null: platform::Mediation::Current()
  bool* isDownloadingAd = nullptr;           // required
  platform::Mediation& service() const { return mediation ? *mediation : platform::Mediation::Current(); }
};

// The wait after `retryAttempt` failed loads in a row: 2^attempt seconds, at least 300 (a floor,
// no ceiling; a power beyond float range gives the largest float).
float RetryDelayAfter(int32_t retryAttempt);

// The state and behaviour both kinds of unit share.
class AdUnitBase {
 public:
  int32_t retryAttempt = 0;
  float timeSinceLastRetry = 0;
  float retryDelay = 0;
  bool needsDownloading = true;
  bool isTryingToDownload = false;
  std::optional<Tessolt::Deferred<>> deferred;
  std::string adUnitId;

  AdUnitBase(platform::AdKind kind, const AdUnitContext& context) : kind_(kind), context_(context) {}
  virtual ~AdUnitBase() = default;

  void Initialize(const std::string& unitId) { adUnitId = unitId; }
  // Rejected on the next frame (on the listener) when no advert is ready.
  Tessolt::Promise<> Show(const Listener& listener, const std::string& placement);
  void OnLoaded();
  void OnLoadFailed();
  std::string GetDebugString() const;
  bool isReady() const;

 protected:
  void Load(const char* source, const char* platformLine);
  // Clears the shared flag when this unit's load holds it.
  void ReleaseLoadFlag();
  virtual const char* loadSource() const = 0;

  platform::AdKind kind_;
  AdUnitContext context_;
  bool holdsLoadFlag_ = false;
};

class InterstitialsManager {
 public:
  class InterstitialAd : public AdUnitBase {
   public:
    explicit InterstitialAd(const AdUnitContext& context) : AdUnitBase(platform::AdKind::Interstitial, context) {}
    void Update(float deltaTime);
    void LoadInterstitial() { Load(loadSource(), "LoadInterstitial | "); }
    void OnDisplayFailed();
    void OnDismissed();

   protected:
    const char* loadSource() const override { return "InterstitialsManager.LoadInterstitial()"; }
  };

  explicit InterstitialsManager(AdUnitContext context) : context_(context) {}
  ~InterstitialsManager();
  InterstitialsManager(const InterstitialsManager&) = delete;
  InterstitialsManager& operator=(const InterstitialsManager&) = delete;

  std::vector<std::unique_ptr<InterstitialAd>> interstitialAds;

  // Registers the handlers of the service's interstitial notifications.
  void Initialize();
  void AddInterstitialAd(const std::string& adUnitId);
  void Update(float deltaTime, bool isEnabled);
  Tessolt::Promise<> ShowAd(const Listener& listener, const std::string& adUnitId, const std::string& placement);
  std::string GetDebugString() const;

 private:
  template <class F>
  void ForUnits(const std::string& unitId, F f);
  AdUnitContext context_;
  bool registered_ = false;
};

class RewardedManager {
 public:
  class RewardedAd : public AdUnitBase {
   public:
    explicit RewardedAd(const AdUnitContext& context) : AdUnitBase(platform::AdKind::Rewarded, context) {}
    float isTryingToDownloadTimer = 0;

    // The load watchdog runs on the engine's frame time, the retry wait on deltaTime.
    void Update(float deltaTime);
    void Update(float deltaTime, float engineFrameTime);
    void LoadRewarded() { Load(loadSource(), "LoadRewarded | "); }
    void OnCompleted();
    void OnDismissed();
    void OnDisplayFailed();

    static constexpr float kLoadWatchdogSeconds = 6;

   protected:
    const char* loadSource() const override { return "RewardedManager.LoadRewarded()"; }
  };

  // The pooled rewarded adverts the player may watch before the pool refills: the counter and
  // the reset time live in the ads save section (the counter cached after its first read).
  class RewardedAdPool {
   public:
    using DateTime = ZarnothUtils::DateTime;
    using TimeSpan = ZarnothUtils::TimeSpan;

    static int32_t rewardedCounter();
    static void setRewardedCounter(int32_t value);
    // The minimum date: none pending.
    static DateTime resetTime();
    static void setResetTime(const DateTime& value);
    static int32_t maxRewardedAmount();
    static int32_t rewardedLeft() { return maxRewardedAmount() - rewardedCounter(); }
    static bool isAllowedToWatchAd() { return rewardedCounter() < maxRewardedAmount(); }
    static bool canWatchRewardedAd();
    static bool canWatchEndraceAd();
    static TimeSpan period();

    static void ConsumeAd();
    // Gives back the adverts due since the reset time, one per period; the time left until the
    // next comes back (the most negative span when none is pending).
    static TimeSpan GetResetTimeLeft(const DateTime& now);
    // All of them at once when the reset time has passed.
    static TimeSpan GetRewardedResetTimeLeft(const DateTime& now);
    static void Reset();

    static constexpr TimeSpan kNoneLeft = TimeSpan(INT64_MIN);
  };

  explicit RewardedManager(AdUnitContext context) : context_(context) {}
  ~RewardedManager();
  RewardedManager(const RewardedManager&) = delete;
  RewardedManager& operator=(const RewardedManager&) = delete;

  std::vector<std::unique_ptr<RewardedAd>> rewardedAds;

  void Initialize();
  void AddRewardedAd(const std::string& adUnitId);
  void Update(float deltaTime);
  Tessolt::Promise<> ShowAd(const Listener& listener, const std::string& adUnitId, const std::string& placement);
  std::string GetDebugString() const;

 private:
  template <class F>
  void ForUnits(const std::string& unitId, F f);
  AdUnitContext context_;
  bool registered_ = false;
};

}  // namespace AdsManagerUtils
