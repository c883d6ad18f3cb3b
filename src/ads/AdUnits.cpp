/*
 * Loads and shows interstitial and rewarded adverts through a mediation service, and counts
 * watched ones against a refill timer. Each manager registers handlers that pass the service's
 * events to the units with the matching id. A load result clears or lengthens the unit's retry
 * delay; the end of a show settles the promise given out by Show and asks for the next advert. A
 * load flag reached through the context holds a unit back while another is loading, and Update
 * tries again later. The pool at the end works apart from the units, on the player's saved ads
 * section.
 */
#include "ads/AdUnits.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "core/Log.h"
#include "core/Time.h"
#include "foundation/promise/PromiseFactory.h"
#include "foundation/remote/GameABTests.h"
#include "foundation/time/TimeUtil.h"
#include "foundation/util/Log.h"
#include "net/NetObjects.h"
#include "userdata/Analytics.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/sections/AdsInfo.h"

namespace AdsManagerUtils {

using ZarnothUtils::LogType;

namespace {

// Gives a caller whose advert cannot be shown a promise to wait on like any other, rejected
// without a value.
Tessolt::Promise<> RejectNextFrame(const Listener& listener) {
  return Tessolt::PromiseFactory::StartNewDeferred(listener, [](Tessolt::Deferred<> d) { d.Reject(); });
}

std::string Bool(bool value) { return value ? "True" : "False"; }

std::string Number(double value) { return ZarnothUtils::Log::Format("{0}", value); }

}  // namespace

// Two to the power of the attempt, but at least 300: attempts 1 to 8 give 300 (the eighth power is
// 256), attempt 9 gives 512 and attempt 10 gives 1024. At the clamp's upper end the power is
// infinite, and the cap at FLT_MAX keeps the result finite as a float.
float RetryDelayAfter(int32_t retryAttempt) {
  const double power = std::ldexp(1.0, std::clamp(retryAttempt, 0, 1024));
  return static_cast<float>(std::min(std::max(power, 300.0), static_cast<double>(FLT_MAX)));
}

// --- a unit ---

bool AdUnitBase::isReady() const { return context_.service().IsReady(kind_, adUnitId); }

// Records the wish for an advert before anything can turn the request away, so a load refused by
// the next check is taken up again by Update.
void AdUnitBase::Load(const char* source, const char* platformLine) {
  needsDownloading = true;
  if (!ZarnNet::Net().isAdDownloadingEnabled || *context_.isDownloadingAd) return;
  ZarnothUtils::Log::CrashlyticsLog("begin (unitId: " + adUnitId + ")", source, LogType::Log);
  engine::Log::Info(platformLine + adUnitId);
  // The flags go up before the service is called: should it answer from inside the call, the
  // handler's clearing of them must come last.
  isTryingToDownload = true;
  *context_.isDownloadingAd = true;
  // Remembers that it was this unit that raised the shared flag; ReleaseLoadFlag relies on it.
  holdsLoadFlag_ = true;
  context_.service().Load(kind_, adUnitId);
}

// Lowers the shared flag only if this unit still holds it. A late result for a load the watchdog
// gave up would otherwise clear the flag under another unit's load.
void AdUnitBase::ReleaseLoadFlag() {
  if (!holdsLoadFlag_) return;
  holdsLoadFlag_ = false;
  *context_.isDownloadingAd = false;
}

// Wipes the failure count as well, so the next failure starts again from the shortest delay.
void AdUnitBase::OnLoaded() {
  retryAttempt = 0;
  retryDelay = 0;
  needsDownloading = false;
  isTryingToDownload = false;
  ReleaseLoadFlag();
  ZarnothUtils::Log::CrashlyticsLog("done (unitId: " + adUnitId + ")", loadSource(), LogType::Log);
}

// The attempt is counted before the delay is worked out, so the first failure uses 1 and waits
// 300. needsDownloading stays on, which is what lets Update start the retry.
void AdUnitBase::OnLoadFailed() {
  retryAttempt += 1;
  retryDelay = RetryDelayAfter(retryAttempt);
  needsDownloading = true;
  isTryingToDownload = false;
  ReleaseLoadFlag();
  ZarnothUtils::Log::CrashlyticsLog("fail (unitId: " + adUnitId + ")", loadSource(), LogType::Log);
}

Tessolt::Promise<> AdUnitBase::Show(const Listener& listener, const std::string& placement) {
  // Leaves before the analytics and before deferred is touched, so a refused call does not disturb
  // a show already waiting for its result.
  if (!isReady()) return RejectNextFrame(listener);
  Analytics::UserAcquisitionEvent("zarn_ad_any_show");
  if (kind_ == platform::AdKind::Interstitial) {
    Analytics::UserAcquisitionEvent("zarn_ad_interstitial_show");
  } else {
    Analytics::UserAcquisitionEvent("zarn_ad_rewarded_show");
    // The count is read and not raised here; the extra event goes out with each show once it has
    // reached 5.
    if (PlayerData().adsInfo.data.totalRewardedStarted > 4)
      Analytics::UserAcquisitionEvent("zarn_ad_rewarded_five_or_more");
  }
  // The promise is taken before the service is called, because a handler running inside that call
  // may already settle and reset deferred.
  deferred = Tessolt::Deferred<>();
  Tessolt::Promise<> promise = deferred->Promise();
  context_.service().Show(kind_, adUnitId, placement);
  return promise;
}

std::string AdUnitBase::GetDebugString() const {
  std::string text;
  text += "AdUnitId: " + adUnitId + "\n";
  text += "isReady: " + Bool(isReady()) + "\n";
  text += "needsDownloading: " + Bool(needsDownloading) + "\n";
  text += "isTryingToDownload: " + Bool(isTryingToDownload) + "\n";
  text += "timeSinceLastRetry: " + Number(timeSinceLastRetry) + "\n";
  text += "retryDelay: " + Number(retryDelay) + "\n";
  text += "retryAttempt: " + std::to_string(retryAttempt) + "\n";
  return text;
}

// --- interstitial units ---

void InterstitialsManager::InterstitialAd::Update(float deltaTime) {
  // Waiting time adds up only while an advert is wanted and none is being loaded.
  if (!needsDownloading || isTryingToDownload) return;
  timeSinceLastRetry += deltaTime;
  if (timeSinceLastRetry >= retryDelay) {
    // Starts over before the load is asked for, so another attempt waits the full delay again.
    // With a delay of 0 the unit asks on every update for as long as the wish stands.
    timeSinceLastRetry = 0;
    LoadInterstitial();
  }
}

void InterstitialsManager::InterstitialAd::OnDisplayFailed() {
  if (deferred) {
    // The deferred is copied out and the member cleared before it is settled. A listener may call
    // Show again from within, and clearing afterwards would throw away the new deferred. The other
    // handlers for the end of a show keep the same order.
    Tessolt::Deferred<> pending = *deferred;
    deferred.reset();
    pending.Reject();
  }
  LoadInterstitial();
}

// Closing is the normal end of an interstitial and therefore resolves; for a rewarded unit the
// same event rejects.
void InterstitialsManager::InterstitialAd::OnDismissed() {
  if (deferred) {
    Tessolt::Deferred<> pending = *deferred;
    deferred.reset();
    pending.Resolve();
  }
  LoadInterstitial();
}

// --- rewarded units ---

void RewardedManager::RewardedAd::Update(float deltaTime) { Update(deltaTime, engine::Time::deltaTime()); }

// Runs two clocks: deltaTime feeds the wait between retries, engineFrameTime feeds the watchdog
// over loads.
void RewardedManager::RewardedAd::Update(float deltaTime, float engineFrameTime) {
  // Unlike the interstitial unit, this one also asks the service and does not retry while an
  // advert is ready.
  if (!isReady() && needsDownloading && !isTryingToDownload) {
    timeSinceLastRetry += deltaTime;
    if (timeSinceLastRetry >= retryDelay) {
      timeSinceLastRetry = 0;
      LoadRewarded();
    }
  }
  if (isTryingToDownload) {
    isTryingToDownloadTimer += engineFrameTime;
    if (isTryingToDownloadTimer > kLoadWatchdogSeconds) {
      isTryingToDownloadTimer = 0;
      // Gives the load up without counting a failed attempt. needsDownloading is still set from
      // Load, so retrying resumes with the next update, and releasing the flag lets other units
      // load.
      isTryingToDownload = false;
      ReleaseLoadFlag();
    }
  }
}

// After a show the unit wants a new advert even when another load is in flight: the load then
// waits for its turn instead of never coming.
void RewardedManager::RewardedAd::OnCompleted() {
  if (deferred) {
    Tessolt::Deferred<> pending = *deferred;
    deferred.reset();
    pending.Resolve();
  }
  LoadRewarded();
}

// Rejects only when no reward came first: OnCompleted has then already taken the deferred, and
// this handler just asks for the next advert.
void RewardedManager::RewardedAd::OnDismissed() {
  if (deferred) {
    Tessolt::Deferred<> pending = *deferred;
    deferred.reset();
    pending.Reject(Tessolt::Value(std::string("Dismissed")));
  }
  LoadRewarded();
}

void RewardedManager::RewardedAd::OnDisplayFailed() {
  if (deferred) {
    Tessolt::Deferred<> pending = *deferred;
    deferred.reset();
    // The text lets a listener tell a failed display from an advert closed early.
    pending.Reject(Tessolt::Value(std::string("Display failed")));
  }
  LoadRewarded();
}

// --- the managers ---

namespace {

// Passes on the unit, placement, network and revenue without needing a unit object, which is why
// the handlers that call it capture nothing.
void ReportRevenue(const platform::MediationAdInfo& info) {
  Analytics::EventAdRevenuePaid({info.adUnitIdentifier, info.placement, info.networkName, info.revenue});
}

// Runs f on every unit with the id, so two units sharing one id both get the event; an unknown id
// does nothing.
template <class Units, class F>
void ForEachOf(Units& units, const std::string& unitId, F f) {
  for (auto& unit : units)
    if (unit->adUnitId == unitId) f(*unit);
}

// Stops at the first unit with the id even if it is not ready; that unit's Show then rejects, and
// a second one of the same id is not tried. An unknown id is logged and rejected too.
template <class Units>
Tessolt::Promise<> ShowFirst(Units& units, const Listener& listener, const std::string& unitId,
                             const std::string& placement) {
  for (auto& unit : units)
    if (unit->adUnitId == unitId) return unit->Show(listener, placement);
  engine::Log::Error("Could not find an Ad to show of type " + unitId);
  return RejectNextFrame(listener);
}

template <class Units>
std::string DebugOf(const Units& units) {
  std::string text;
  for (const auto& unit : units) text += unit->GetDebugString() + "\n";
  return text;
}

}  // namespace

template <class F>
void InterstitialsManager::ForUnits(const std::string& unitId, F f) {
  ForEachOf(interstitialAds, unitId, f);
}

InterstitialsManager::~InterstitialsManager() {
  // The handlers hold a pointer to this manager, so they are replaced with empty ones before it
  // goes. The check keeps a manager that was not initialised from wiping handlers set by someone
  // else.
  if (registered_) context_.service().SetHandlers(platform::AdKind::Interstitial, {});
}

void InterstitialsManager::Initialize() {
  platform::MediationHandlers h;
  h.loaded = [this](const std::string& id, const platform::MediationAdInfo&) {
    ForUnits(id, [](InterstitialAd& u) { u.OnLoaded(); });
  };
  h.loadFailed = [this](const std::string& id, const platform::MediationError&) {
    ForUnits(id, [](InterstitialAd& u) { u.OnLoadFailed(); });
  };
  h.displayFailed = [this](const std::string& id, const platform::MediationError&, const platform::MediationAdInfo&) {
    ForUnits(id, [](InterstitialAd& u) { u.OnDisplayFailed(); });
  };
  h.hidden = [this](const std::string& id, const platform::MediationAdInfo&) {
    ForUnits(id, [](InterstitialAd& u) { u.OnDismissed(); });
  };
  h.revenuePaid = [](const std::string&, const platform::MediationAdInfo& info) { ReportRevenue(info); };
  context_.service().SetHandlers(platform::AdKind::Interstitial, std::move(h));
  registered_ = true;
}

void InterstitialsManager::AddInterstitialAd(const std::string& adUnitId) {
  auto unit = std::make_unique<InterstitialAd>(context_);
  unit->Initialize(adUnitId);
  interstitialAds.push_back(std::move(unit));
}

// Switching off halts the retry clocks only; load and show results still reach the units through
// the handlers.
void InterstitialsManager::Update(float deltaTime, bool isEnabled) {
  if (!isEnabled) return;
  for (auto& unit : interstitialAds) unit->Update(deltaTime);
}

Tessolt::Promise<> InterstitialsManager::ShowAd(const Listener& listener, const std::string& adUnitId,
                                                const std::string& placement) {
  return ShowFirst(interstitialAds, listener, adUnitId, placement);
}

std::string InterstitialsManager::GetDebugString() const { return DebugOf(interstitialAds); }

template <class F>
void RewardedManager::ForUnits(const std::string& unitId, F f) {
  ForEachOf(rewardedAds, unitId, f);
}

RewardedManager::~RewardedManager() {
  if (registered_) context_.service().SetHandlers(platform::AdKind::Rewarded, {});
}

// Sets the same events as the interstitial manager plus receivedReward. That one resolves a show,
// while hidden alone means it was closed without a reward.
void RewardedManager::Initialize() {
  platform::MediationHandlers h;
  h.loaded = [this](const std::string& id, const platform::MediationAdInfo&) {
    ForUnits(id, [](RewardedAd& u) { u.OnLoaded(); });
  };
  h.loadFailed = [this](const std::string& id, const platform::MediationError&) {
    ForUnits(id, [](RewardedAd& u) { u.OnLoadFailed(); });
  };
  h.displayFailed = [this](const std::string& id, const platform::MediationError&, const platform::MediationAdInfo&) {
    ForUnits(id, [](RewardedAd& u) { u.OnDisplayFailed(); });
  };
  h.hidden = [this](const std::string& id, const platform::MediationAdInfo&) {
    ForUnits(id, [](RewardedAd& u) { u.OnDismissed(); });
  };
  h.receivedReward = [this](const std::string& id, const platform::MediationReward&, const platform::MediationAdInfo&) {
    ForUnits(id, [](RewardedAd& u) { u.OnCompleted(); });
  };
  h.revenuePaid = [](const std::string&, const platform::MediationAdInfo& info) { ReportRevenue(info); };
  context_.service().SetHandlers(platform::AdKind::Rewarded, std::move(h));
  registered_ = true;
}

void RewardedManager::AddRewardedAd(const std::string& adUnitId) {
  auto unit = std::make_unique<RewardedAd>(context_);
  unit->Initialize(adUnitId);
  rewardedAds.push_back(std::move(unit));
}

void RewardedManager::Update(float deltaTime) {
  for (auto& unit : rewardedAds) unit->Update(deltaTime);
}

Tessolt::Promise<> RewardedManager::ShowAd(const Listener& listener, const std::string& adUnitId,
                                           const std::string& placement) {
  return ShowFirst(rewardedAds, listener, adUnitId, placement);
}

std::string RewardedManager::GetDebugString() const { return DebugOf(rewardedAds); }

// --- the pool ---

namespace {

using ZarnothUtils::DateTime;
using ZarnothUtils::TimeSpan;

// The counter read from the ads section once per player data object.
struct PoolCache {
  // A weak pointer does not keep old player data alive, and it also expires with its object, so
  // new data placed at the same address is not mistaken for the old.
  std::weak_ptr<UserDataManager> owner;
  // Here -1 means not read yet, and Serves then reports false.
  int32_t counter = -1;
  bool Serves(const UserDataManager& data) const {
    const auto held = owner.lock();
    return held && held.get() == &data && counter != -1;
  }
};
PoolCache& Cache() {
  static PoolCache cache;
  return cache;
}

void SaveAds() { PlayerData().adsInfo.Save(); }

}  // namespace

// Reads the saved section when the cache belongs to other player data or is unread. After that the
// cached value is returned, so a change must go through setRewardedCounter: one made directly in
// the section would go unseen.
int32_t RewardedManager::RewardedAdPool::rewardedCounter() {
  PoolCache& cache = Cache();
  if (!cache.Serves(PlayerData())) {
    cache.owner = PlayerData().weak_from_this();
    cache.counter = PlayerData().adsInfo.data.rewardCounter;
  }
  return cache.counter;
}

// Updates cache and section together and saves at once, so the two do not drift apart.
void RewardedManager::RewardedAdPool::setRewardedCounter(int32_t value) {
  PoolCache& cache = Cache();
  cache.owner = PlayerData().weak_from_this();
  cache.counter = value;
  PlayerData().adsInfo.data.rewardCounter = value;
  SaveAds();
}

DateTime RewardedManager::RewardedAdPool::resetTime() { return PlayerData().adsInfo.data.resetTime; }

// Saves on each call, so a caller that also sets the counter causes two saves.
void RewardedManager::RewardedAdPool::setResetTime(const DateTime& value) {
  PlayerData().adsInfo.data.resetTime = value;
  SaveAds();
}

int32_t RewardedManager::RewardedAdPool::maxRewardedAmount() { return GameABTests::ads().mainMenuRewardedMaxAds.Get(); }

// The two settings add up: 1 hour and 30 minutes make a period of 90 minutes.
TimeSpan RewardedManager::RewardedAdPool::period() {
  const auto& ads = GameABTests::ads();
  return TimeSpan::FromHours(ads.watchAdResetHours.Get()) + TimeSpan::FromMinutes(ads.watchAdResetMinutes.Get());
}

// Without server time the answer is no, since the gap cannot be measured. The comparison is
// strict: with a setting of 5, exactly 5 minutes is still too soon.
bool RewardedManager::RewardedAdPool::canWatchEndraceAd() {
  if (!ZarnothUtils::TimeUtil::hasServerTime()) return false;
  const TimeSpan since = ZarnothUtils::TimeUtil::serverTime() - PlayerData().adsInfo.data.lastEndraceAdTime;
  return since.TotalMinutes() > GameABTests::ads().endraceMinutesBetweenAds.Get();
}

void RewardedManager::RewardedAdPool::ConsumeAd() {
  setRewardedCounter(rewardedCounter() + 1);
  // MinValue stands for no timer running. The first advert starts the timer, and later ones leave
  // it alone, so watching more does not push the refill back.
  if (resetTime() == DateTime::MinValue()) setResetTime(ZarnothUtils::TimeUtil::serverTime() + period());
}

namespace {
TimeSpan LeftUntil(const DateTime& reset, const DateTime& now) {
  return reset == DateTime::MinValue() ? RewardedManager::RewardedAdPool::kNoneLeft : reset - now;
}
}  // namespace

// Asking can also change the saved state: once the timer has run out, the periods gone by are
// taken off the counter. With a period of 60 minutes and a reset 130 minutes past, the floor of
// 2.17 plus 1 makes 3 refills, so a counter of 5 drops to 2.
TimeSpan RewardedManager::RewardedAdPool::GetResetTimeLeft(const DateTime& now) {
  const DateTime reset = resetTime();
  const TimeSpan left = LeftUntil(reset, now);
  if (left.ticks > 0) return left;
  const TimeSpan span = period();
  const TimeSpan since = ZarnothUtils::TimeUtil::serverTime() - reset;
  const float refills = std::floor(static_cast<float>(since.ticks) / static_cast<float>(span.ticks)) + 1.0f;
  const int32_t counter = rewardedCounter();
  // A zero period makes the float division above give infinity or NaN; these tests send that case,
  // and a negative period, to the full clear, which keeps a zero divisor from the remainder below.
  // A counter of 2 with 3 refills is cleared here too.
  if (std::isnan(refills) || static_cast<float>(counter) - refills <= 0 || span.ticks <= 0) {
    setRewardedCounter(0);
    setResetTime(DateTime::MinValue());
  } else {
    setRewardedCounter(counter - static_cast<int32_t>(refills));
    setResetTime(now - TimeSpan(reset.Ticks() % span.ticks) + span);
  }
  // Worked out afresh, because both branches have replaced the reset time.
  return LeftUntil(resetTime(), now);
}

// Unlike GetResetTimeLeft it does not count periods: a timer that has run out clears the whole
// counter, and the answer is then kNoneLeft.
TimeSpan RewardedManager::RewardedAdPool::GetRewardedResetTimeLeft(const DateTime& now) {
  if (LeftUntil(resetTime(), now).ticks <= 0) Reset();
  return LeftUntil(resetTime(), now);
}

// The timer has to be cleared along with the counter, because ConsumeAd starts a new one only when
// it finds MinValue.
void RewardedManager::RewardedAdPool::Reset() {
  setResetTime(DateTime::MinValue());
  setRewardedCounter(0);
}

}  // namespace AdsManagerUtils
