#include "menus/offers/StoreOfferMainMenuFolder.h"

#include <algorithm>
#include <cstdio>

namespace storefolder {

std::string CountdownText(int64_t remainingSeconds) {
  const int64_t s = std::max<int64_t>(remainingSeconds, 0);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%lld:%02lld:%02lld", static_cast<long long>(s / 3600),
                static_cast<long long>(s / 60 % 60), static_cast<long long>(s % 60));
  return std::string("<sprite name=timer><color=#FFD02E>") + buf + "</color>";
}

std::vector<std::string> Pile(std::vector<std::string> candidates, const std::optional<std::string>& banner,
                              std::mt19937& rng) {
  std::shuffle(candidates.begin(), candidates.end(), rng);
  if (candidates.size() > 2) candidates.resize(2);
  if (banner) {
    if (!candidates.empty()) candidates.erase(candidates.begin());
    candidates.insert(candidates.begin(), *banner);
  }
  return candidates;
}

void Countdown::Start(int64_t endTime, bool hasDuration, bool dailyDeal, int64_t serverLocalNow) {
  endOffer = endTime;
  const int64_t left = endTime - serverLocalNow;
  shouldUpdate = hasDuration && !dailyDeal && left > 0 && left < kCountdownLimitSeconds;
  visible = shouldUpdate;
  if (visible) text = CountdownText(left);
}

void Countdown::Step(float dt, bool hasServerTime, bool updatable, int64_t serverLocalNow) {
  if (!shouldUpdate) return;
  timer -= dt;
  if (timer > 0) return;
  timer = 1.0f;
  if (!hasServerTime || !updatable) {
    visible = false;
    return;
  }
  visible = true;
  text = CountdownText(endOffer - serverLocalNow);
  if (endOffer < serverLocalNow) {
    expired = true;
    shouldUpdate = false;
  }
}

}  // namespace storefolder
