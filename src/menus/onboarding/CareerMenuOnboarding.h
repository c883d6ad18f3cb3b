#pragma once
// The tutorials of the career menu and the daily dash screen outside the race: the nitro gift
// for a player who finished most of the first zone's tracks (it then starts the mod chest
// tutorial), and the daily dash's two-text introduction.
#include <cstdint>
#include <string>

#include "userdata/sections/Onboarding.h"

namespace engine {
class Component;
class Transform;
}  // namespace engine

namespace Onboarding {

struct CareerMenuOnboarding {
  static constexpr const char* kGiftSource = "nitro_gift_onboarding";
  // "GiveOutNitro" once the gift has started.
  static std::string& lastShownOnboarding();
  static bool ShouldSkipOnboarding();
  // Not skipped, the gift not seen, zone 1 with more than 6 completed tracks, the nitro lesson seen.
  static bool WantToShowNitroGift();
  // The gift's flag is saved before anything shows, so leaving during the wait loses the gift.
  // `nitroLabel` is not used: the nitro flies to the top bar's own label.
  static void ShowNitroGift(engine::Transform* nitroLabel, engine::Component& ownerMenu);
  static ZarnNet::Glimra::UserData::Onboarding::CareerTracksMenu& garage();
  // The gift's amount (remote setting) and its text with the amount in place of "{[0]}".
  static int32_t GiftAmount();
  static std::string GiftText();
};

struct DailyDashOnboarding {
  static ZarnNet::Glimra::UserData::Onboarding::DailyDashFlags& dailyDash();
  // The introduction on the daily dash screen; the screen shows its own instructions instead,
  // so nothing calls this.
  static void ShowIntroduction(engine::Component& ownerMenu);
};

}  // namespace Onboarding
