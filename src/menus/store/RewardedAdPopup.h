#pragma once
// Stand-in until the store screen comes.
// The advert offer of the end-of-race rewards: a yes/no popup saying how much soft currency the
// advert multiplies. Yes shows the rewarded advert; the answer is true only once the advert was
// watched.
#include <cstdint>
#include <functional>

namespace RewardedAdPopup {

inline constexpr const char* placement = "career_endrace_menu_reward";

void Open(int32_t softAmount, int32_t multiplier, std::function<void(bool watched)> answer);

}  // namespace RewardedAdPopup
