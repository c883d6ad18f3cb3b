#pragma once
// What the phone and vendor stand-ins ask of the layers above them: the game's clock and its own
// reminders for the local notifications. Start-up installs it once (src/app); see
// core/Services.h.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Routine.h"
#include "core/Services.h"
#include "platform/ui/UnboxedChest.h"

namespace platform {

struct AdvertView;

struct PlatformServices : engine::ServicesRecord<PlatformServices> {
  // The device's local now in ticks (the foundation's clock, which follows the time-zone
  // override and the tests' clock). Optional; empty: the machine's clock and zone.
  std::function<int64_t()> localNow;
  // The steps the notifications' rebuild runs after the stored list: the game's own reminders,
  // such as the next part arrival (the player data). Optional; empty: none.
  std::function<void()> rescheduleSteps;
  // Local ticks to UTC ticks and back, in the player's zone (the foundation's zone, which
  // follows its override). Optional; empty: the machine's zone.
  std::function<int64_t(int64_t)> localToUtc;
  std::function<int64_t(int64_t)> utcToLocal;
  // Starts a routine on the game's global host object; false when there is none. Optional;
  // empty: nothing is started.
  std::function<bool(engine::Routine)> runOnHost;

  // Minimises the game's window; false when there is none (headless). Optional; empty: none.
  std::function<bool()> minimizeWindow;
  // Opens an http(s) address in the system browser (platform::OpenUrl); the failure's text, or
  // empty when it opened. Optional; empty: every opening fails.
  std::function<std::string(const std::string& url)> openInBrowser;
  // Shows an alert without localisation (UiHooks::ShowNonLocalizedAlert): kind (1 a single OK
  // button), title, message, yes and no texts, the largest font size. Optional; empty: only
  // recorded.
  std::function<void(int32_t type, const std::string& title, const std::string& message, const std::string& yes,
                     const std::string& no, int32_t largestFontSize)>
      showNonLocalizedAlert;
  // Opens the level-up popup (UiHooks::ShowLevelUpPopup) for the old and new level. Optional;
  // empty: only recorded.
  std::function<void(int32_t oldLevel, int32_t newLevel)> showLevelUpPopup;
  // Shows what an opened chest gave (UiHooks::ShowModUnboxingPopup): the chest kind and its
  // content, already credited. Optional; empty: only recorded.
  std::function<void(const std::string& chestId, const UnboxedChest& content)> showModUnboxingPopup;
  // Offers mod coins for the amount needed (UiHooks::InitBuyMoreModCoins). Optional; empty: only
  // recorded.
  std::function<void(int64_t coinsNeeded)> initBuyMoreModCoins;
  // Puts the advert the mediation shows on top of everything (its kind, placement and length;
  // the countdown is the mediation's secondsLeft), and takes it down. Optional; empty: nothing is
  // drawn, the advert still runs its time.
  std::function<void(const AdvertView&)> showAdvert;
  std::function<void()> hideAdvert;
  // Fetches a URL's whole body of at most maxBytes for the asset packs; `done` gets the body, or
  // an error text that is not empty (a longer body among them), on the main thread (the backend
  // client's transport). Optional; empty: every fetch fails.
  std::function<void(const std::string& url, std::size_t maxBytes,
                     std::function<void(std::vector<uint8_t> body, const std::string& error)> done)>
      fetchUrl;
  // The content host's base address, ending in "/" (the build's `bundleBaseUri`); none offline.
  // Optional; empty: none.
  std::function<std::optional<std::string>()> contentHost;

  // The menus' top bar, where UiHooks' top-bar calls go: whether it exists, an experience gain
  // (level and level experience before and after), the garage's dot. Optional; empty: the
  // hooks' own flag (SetTopBarHasInstance) and the calls only recorded.
  std::function<bool()> topBarExists;
  std::function<void(int32_t levelBefore, int32_t levelAfter, int64_t xpBefore, int64_t xpAfter)> topBarAddXpProgress;
  std::function<void()> topBarUpdateGarageDot;

  // Seams: the game leaves these at their defaults; tests put their own in.
  // The time written with each analytics event. Empty: the system clock.
  std::function<std::chrono::system_clock::time_point()> analyticsClock;
  // Whether the game runs inside the development environment (the engine's editor), where the
  // attribution service is never started. Empty: not in it; the game itself never is.
  std::function<bool()> inEditor;

  std::vector<std::string_view> MissingRequired() const { return {}; }
};

}  // namespace platform
