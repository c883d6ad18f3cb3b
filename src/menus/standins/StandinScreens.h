#pragma once
// The least screens of subsystems not built yet that the main menu, the hub and the top bar open:
// each menu a panel on the menu canvas with its title, each popup a panel with its title and a
// close button ("CloseButton"). Every opening and call is recorded in StandinPopupCalls
// (ui/standins/StandinPopups.h) for tests and harnesses. The checks the main menu makes every
// frame (offers, cross promotion, deliveries, onboarding) find nothing due.
// Each is replaced, not copied, when its owner comes.
#include <cstdint>
#include <functional>
#include <string>

#include "foundation/promise/Promise.h"
#include "menus/topbar/TopBarScreens.h"
#include "ui/framework/Menu.h"
#include "ui/framework/Popup.h"

namespace engine {
class Component;
class RawImage;
class Text;
class Button;
}  // namespace engine

// ---- menus

class StoreMenu : public Menu<StoreMenu>, public TopBarStoreMenu {
 public:
  std::function<void()> onClose;
  // The last scroll asked for: "top", "offer NAME" or "section NAME".
  std::string scrolledTo;

  // Laid out: resolves the next frame.
  Tessolt::Promise<> Init() override;
  void ScrollToOffer(const std::string& offerName) override;
  void ScrollToSection(const std::string& section) override;
  void ScrollToTop() override;
  std::string localizedTitle() const override;
  // The top bar's soft, hard, nitro and rewind counters follow the wallet again.
  void BeforeLeave() override;
  void OnClose() override;
};

class BikeMenu : public Menu<BikeMenu> {
 public:
  std::function<void()> onClose;
  std::string localizedTitle() const override;
  void OnClose() override;
};

class BikesMenu : public Menu<BikesMenu> {
 public:
  std::string localizedTitle() const override;
};

class GarageMenu : public Menu<GarageMenu>, public TopBarGarageMenu {
 public:
  std::string localizedTitle() const override;
  void OnClickCustomizeRider() override;
};

class CustomizationMenu : public Menu<CustomizationMenu>, public TopBarInitScreen {
 public:
  // The menu scene exists.
  bool CanOpen() const override;
  void Init() override;
  std::string localizedTitle() const override;
};

// ---- popups

template <class T>
class LeastPopup : public Popup<T> {
 public:
  engine::Text* title = nullptr;
  engine::Button* closeButton = nullptr;
  // Run once, when the close button (or back) closed it; with the pressed result (Ok 1).
  std::function<void(int)> onClosed;
  void OnClickBackButton() override { Close(1); }
  void OnClickBack() override { Close(1); }
  void Close(int result);

 protected:
  static T* OpenLeast(const std::string& call);

 private:
  bool closed_ = false;
};

// The update reward: resolves with the pressed button (Ok 1) as it closes, whichever it is.
class ClaimUpdateRewardPopup : public LeastPopup<ClaimUpdateRewardPopup> {
 public:
  int64_t amount = 0;
  static Tessolt::Promise<int> Show(int64_t hardCurrency);
};

class PleaseUpdatePopup : public LeastPopup<PleaseUpdatePopup> {
 public:
  static void ShowPopup();
};

class LubrexPopup : public LeastPopup<LubrexPopup> {
 public:
  static void ShowLubrexPopup(const std::string& location);
};

class MainMenuRewardedAdPopup : public LeastPopup<MainMenuRewardedAdPopup> {
 public:
  static MainMenuRewardedAdPopup* Open();
  void Init();
};

class DailyDashLockedPopup : public LeastPopup<DailyDashLockedPopup> {
 public:
  static DailyDashLockedPopup* Open();
};

// The season popup: its banner by asset key (the content's UI/<key>.png, else the key itself),
// "OpenButton" and the close button. Open closes it
// and, once its close animation has run and it is gone, calls onOpen (the battle pass screen).
class BattlepassPopup : public LeastPopup<BattlepassPopup> {
 public:
  std::string bannerAddress;
  engine::Text* bannerLabel = nullptr;
  engine::RawImage* banner = nullptr;
  engine::Button* openButton = nullptr;
  std::function<void()> onOpen;
  bool introStarted = false;

  static BattlepassPopup* Show(const std::string& bannerAddress);
  // The banner in (the least popup names its key); resolves the next frame.
  Tessolt::Promise<> LoadBackground();
  void ActivateIntroAnimation();
  void OnClickOpen();

 protected:
  void OnDestroy() override;

 private:
  bool open_ = false;
};

// ---- the checks, nothing due

// Their calls are counted in the menus' state (MenuObjects.h).
struct PopupOffersManager {
  static int64_t& showOffersCalls();
  static void ShowOffers() { ++showOffersCalls(); }
};

struct CrossPromoPopup {
  static int64_t& showIfNeededCalls();
  static void ShowIfNeeded(bool /*force*/) { ++showIfNeededCalls(); }
};

struct DeliveryPopup {
  static bool hasPartsToDeliver() { return false; }
  static void ShowDeliveryPopup();
};

struct MainMenuOnboarding {
  // The tutorial's wish that the race button pulse; off until the tutorial comes.
  static bool& animateRaceButton();
  static bool WantToAnimateRaceButton() { return animateRaceButton(); }
  // Start-up's wish to go straight into the first race; never, until the tutorial comes.
  static bool WantToStartDirectlyInRace() { return false; }
};

// The tutorial's hints on the career menu. Until the tutorial comes none wants to show; a hint
// asked for (tests set the wishes) is recorded with what it points at, as the others' calls are.
struct CareerMenuOnboarding {
  static bool& wantNitroGift();
  static bool WantToShowNitroGift() { return wantNitroGift(); }
  static void ShowNitroGift(engine::Transform* nitroLabel, engine::Component& owner);
};

struct GarageOnboarding {
  static bool& wantGoToSledGarage();
  static bool& wantUpgradeReminder();
  static bool& wantSled2();
  static bool WantsToShowGoToSledGarage() { return wantGoToSledGarage(); }
  static bool WantToShowUpgradeReminder() { return wantUpgradeReminder(); }
  static bool WantToShowSled2Onboarding() { return wantSled2(); }
  static void ShowGoToSledGarage(engine::Transform* sledGarageButton, engine::Component& owner,
                                 engine::GameObject* powerBadge);
  static void ShowUpgradeReminder(engine::Transform* sledGarageButton, engine::Component& owner);
  static void ShowSled2Onboarding(engine::Transform* sledGarageButton);
};

struct ModBoxOnboarding {
  static bool WantsToStart() { return false; }
  static void StartOnboarding();
};

// Registers every template above.
void RegisterMenuStandins();
