/*
 * Runs the bar along the top of the menus: currency counters, tabs, back button, mini profile and
 * notification dots. SetIsActive loads the template that Register put under templatePath and Build
 * assembles, and one static handle keeps that bar for the static calls. Update eases the counters
 * towards the wallet, refreshes the dots about once a second and adapts the bar when the current
 * menu changes. Tab clicks leave the current menu, create the next by name and open it, mostly
 * after the main bundle is there. The store menu is made once, hidden, kept in a second static
 * handle and reused. Callbacks that may come later hold a handle to the bar and test it first,
 * since the bar can be gone by then.
 */
#include "menus/topbar/TopBar.h"

#include "progression/achievements/AchievementManager.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "core/Application.h"
#include "core/Assets.h"
#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Resources.h"
#include "core/Routine.h"
#include "core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/files/DownloadableAssetManager.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/time/TimeUtil.h"
#include "garage/GarageCatalogues.h"
#include "menus/garage/GarageNotification.h"
#include "menus/topbar/TopBarScreens.h"
#include "progression/career/ContentGating.h"
#include "progression/missions/DailyGoal.h"
#include "net/GlobalSettings.h"
#include "race/core/GameMode.h"
#include "ui/UIServices.h"
#include "ui/framework/DownloadAssets.h"
#include "ui/framework/Menu.h"
#include "ui/framework/StandardPopups.h"
#include "ui/framework/UIResources.h"
#include "ui/widgets/CurrencyParticlesToTopBar.h"
#include "ui/widgets/FormWidgets.h"
#include "ui/widgets/PlayerMiniProfile.h"
#include "ui/widgets/Smoothing.h"
#include "ui/widgets/WidgetArt.h"
#include "userdata/Analytics.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/Wallet.h"
#include "userdata/sections/Missions.h"
#include "userdata/sections/Nitro.h"
#include "userdata/sections/PlayerProgression.h"
#include "userdata/sections/StoreInfo.h"
#include "userdata/sections/Teams.h"
#include "menus/teams/TeamFinderMenu.h"
#include "net/ZNRequestHandler.h"
#include "net/endpoints/TeamEndpoints.h"

TopBarStoreMenu::~TopBarStoreMenu() = default;
TopBarGarageMenu::~TopBarGarageMenu() = default;
TopBarInitScreen::~TopBarInitScreen() = default;

namespace {

// The state last asked for, kept apart from the bar object. It is set even if the template fails
// to load, so isActiveFlag() can be true while instance() is null.
bool gIsActive = false;

// The static inside the function is built on first use, which keeps it clear of the initialisation
// order between source files.
engine::Handle<TopBar>& Single() {
  static engine::Handle<TopBar> bar;
  return bar;
}

// The store menu's handle lives outside the bar, so a store made under one bar is found again by
// the next; DestroyStoreMenu is what takes it away here.
engine::Handle<Menu<>>& StoreSingle() {
  static engine::Handle<Menu<>> store;
  return store;
}

constexpr const char* kScreen = "top_bar";
constexpr float kHeight = 150;
// The currencies with a running counter. ModCoin is left out because it has no label and serves
// only as a landing point for particles.
constexpr TopBarView::Currency kCounted[] = {TopBarView::Currency::Hard, TopBarView::Currency::Soft,
                                             TopBarView::Currency::Nitro, TopBarView::Currency::Rewind};

// The sound hook is optional; with none set the call does nothing.
void PlaySound(const char* sound) {
  if (const auto& play = UIServices::Get().playSound) play(sound);
}

// Opens a popup type by its name through the popups' own creation; null without its template.
class NamedPopup : public Popup<void> {
 public:
  static Popup<>* Open(const std::string& typeName) { return CreateNamed(typeName, {}, true); }
};

// A null menu matches no name, so callers can pass Menu<>::current() unchecked.
bool IsMenu(const Menu<>* menu, std::string_view name) { return menu && menu->menuName() == name; }

bool DailyGoalsUnlocked() { return ContentGating::AreDailyGoalsUnlocked(); }
bool DailyDashUnlocked() { return ContentGating::IsDailyDashUnlocked(); }
// The daily dash's manager the dots read; until its owner lands, no dash is running.
bool DailyDashAvailable() { return false; }
bool DailyDashCurrentDayActive() { return false; }
bool HasUnclaimedAchievements() { return achievements::AchievementManager::HasUnclaimedAchievements(); }

// The target a counter follows.
double Target(TopBarView::Currency c) {
  const Wallet& w = PlayerData().wallet();
  switch (c) {
    case TopBarView::Currency::Hard:
      return static_cast<double>(w.hardAmount());
    case TopBarView::Currency::Soft:
      return static_cast<double>(w.softAmount());
    case TopBarView::Currency::Rewind:
      return static_cast<double>(w.rewindAmount());
    case TopBarView::Currency::Nitro: {
      const auto& nitro = PlayerData().nitro;
      // The tank's fraction is cut off before the sum, and an unloaded nitro section counts as an
      // empty tank: 5 in the wallet and 2.7 in the tank give a target of 7.
      const double tank = nitro.isLoaded ? std::trunc(nitro.data.nitroLeftInTank) : 0.0;
      return static_cast<double>(w.nitroAmount()) + tank;
    }
    case TopBarView::Currency::ModCoin:
      return 0;
  }
  return 0;
}

// The main bundle, with its download popup; then `then`.
void WaitForMainBundle(TopBar& host, std::function<void()> then, std::function<void()> failed = {}) {
  // Both callbacks may be empty. Without `failed` a failed download ends quietly, so a caller that
  // set some state before the wait has to pass one to undo it, as DoOpenStore does.
  engine::Handle<engine::Component> listener(&host);
  auto promise = DownloadAssets::EnsureDownloadCompleted(listener, AssetBundleGroup::main, true);
  promise.Done([then = std::move(then)] {
    if (then) then();
  });
  promise.Fail([failed = std::move(failed)](const Tessolt::Value&) {
    if (failed) failed();
  });
}

// The bar's tabs and the room the counters leave them.
// From the left at 1920 wide: back 24-194, the mini profile 204-624, the five tabs 634-1064; from
// the right the counters, each 160 wide with its icon, then the mod coin at 1078-1130.
constexpr float kTabWidth = 82;
// A step of 87 leaves a gap of 5 between tabs 82 wide. Five tabs span 4 * 87 + 82 = 430, which is
// the 634 to 1064 given above.
constexpr float kTabStep = 87;
constexpr float kCounterStep = 160;

// A button's face of the interface's atlas (glimra-uiart), or this plain colour without it.
const engine::Color kFaceFallback{0.16f, 0.26f, 0.5f, 1.0f};

// Builds one tab: face, icon and label under `parent`, with `x` as the left edge. The child name
// "Icon" matters, because Build looks it up again to dim the daily goals icon.
engine::Button* TabButton(engine::RectTransform& parent, const char* name, float x, const char* icon, const char* term,
                          TopBar* bar, void (TopBar::*act)()) {
  auto* box = widgets::Box(
      parent, {.name = name, .anchor = {0, 0.5f}, .pivot = {0, 0.5f}, .position = {x, 0}, .size = {kTabWidth, 110}});
  widgets::Panel(*box, {.sprite = "button_secondary", .raycastTarget = true, .fallbackColor = kFaceFallback});
  auto* button = box->gameObject().AddComponent<engine::Button>();
  auto* iconBox = widgets::Box(
      *box, {.name = "Icon", .anchor = {0.5f, 1}, .pivot = {0.5f, 1}, .position = {0, -8}, .size = {60, 60}});
  widgets::Panel(*iconBox, {.sprite = icon, .preserveAspect = true});
  auto* labelBox = widgets::Box(
      *box, {.name = "Label", .anchor = {0.5f, 0}, .pivot = {0.5f, 0}, .position = {0, 6}, .size = {kTabWidth, 36}});
  widgets::Label(*labelBox, {.fontSize = 24, .wrap = false, .term = term});
  // The click goes through a handle and a member pointer, so a click that arrives after the bar is
  // gone does nothing.
  engine::Handle<TopBar> self(bar);
  button->onClick.AddListener([self, act] {
    if (TopBar* b = self.Get()) (b->*act)();
  });
  return button;
}

// The dot starts hidden; the notification refreshes decide later whether it shows.
engine::GameObject* Dot(engine::RectTransform& on) {
  auto* dot = widgets::Box(on, {.name = "NotificationDot", .anchor = {1, 1}, .position = {-10, -10}, .size = {30, 30}});
  widgets::Panel(*dot, {.sprite = "dot", .fallbackColor = engine::Color{0.95f, 0.2f, 0.2f, 1.0f}});
  dot->gameObject().SetActive(false);
  return &dot->gameObject();
}

// The gifted currency's label flying into the hard counter: earned when it lands, or when it
// goes before landing, so a bar closed mid-flight never loses the gift.
class GiftedCurrencyFlight : public engine::Component {
 public:
  engine::Text* label = nullptr;
  engine::Vector3 from, to;
  int64_t amount = 0;
  float elapsed = 0;
  bool earned = false;

  // Pays the gift once. Update calls this on each frame after landing and OnDestroy calls it
  // again, so the flag has to be set before the wallet is touched.
  void Earn() {
    if (earned) return;
    earned = true;
    Wallet& wallet = PlayerData().wallet();
    wallet.EarnHard(amount, std::string("gifted_ticket"));
    wallet.Save();
    wallet.Synchronize();
  }

 protected:
  void Update() override {
    // Unscaled time keeps the label flying while the game's time is slowed or stopped.
    elapsed += engine::Time::unscaledDeltaTime();
    if (elapsed < TopBar::kGiftFlightSeconds) {
      const float t = elapsed / TopBar::kGiftFlightSeconds;
      transform().SetPosition(from + (to - from) * t);
      return;
    }
    // Frames seldom end exactly on the flight time, so the label is put on the target itself
    // before the fade begins.
    transform().SetPosition(to);
    Earn();
    // The fade is counted from the landing, not from the start: 0 on arrival, 1 after
    // kGiftFadeSeconds. The last frame can go past 1, hence the clamp of the alpha at 0.
    const float fade = (elapsed - TopBar::kGiftFlightSeconds) / TopBar::kGiftFadeSeconds;
    if (label) label->color.a = std::max(0.0f, 1.0f - fade);
    if (fade >= 1) engine::Destroy(gameObject());
  }
  // Pays a flight removed before it landed. After a normal landing `earned` is already set and
  // this changes nothing; while the application quits the wallet is left alone.
  void OnDestroy() override {
    if (!engine::Application::isQuitting()) Earn();
  }
};

}  // namespace

// ---------------------------------------------------------------- the static side

void TopBar::SetIsActive(bool active) {
  // Turning the bar on creates it when there is none, under the menu canvas if one exists. Turning
  // it off does not create one; it hides the bar that is there.
  gIsActive = active;
  if (active && !instance()) {
    MenuCanvas* canvas = MenuCanvas::instance();
    if (TopBar* made = UIResources::Load<TopBar>(templatePath, canvas ? &canvas->root() : nullptr))
      Single() = engine::Handle<TopBar>(made);
  }
  // Build returns the bar inactive, so this call is also what first switches a new bar on.
  if (TopBar* bar = instance()) bar->gameObject().SetActive(active);
}

bool TopBar::isActiveFlag() { return gIsActive; }

// A bar that has run its OnDestroy counts as absent even if the handle still resolves, so callers
// don't get one that is on its way out.
TopBar* TopBar::instance() {
  TopBar* bar = Single().Get();
  return bar && !bar->isDestroyed_ ? bar : nullptr;
}

bool TopBar::hasInstance() { return instance() != nullptr; }

Menu<>* TopBar::storeMenu() { return StoreSingle().Get(); }

// Null in two cases: no store menu exists, or the one that exists does not implement
// TopBarStoreMenu.
TopBarStoreMenu* TopBar::storeMenuView() { return dynamic_cast<TopBarStoreMenu*>(storeMenu()); }

// ---------------------------------------------------------------- life cycle

void TopBar::Awake() {
  // The first bar to wake takes the place, also when it was not made by SetIsActive; a later one
  // does not push it out.
  if (!Single()) Single() = engine::Handle<TopBar>(this);
  if (loading) loading->SetActive(false);
}

void TopBar::OnEnable() {
  if (gainCurrencyEffectTemplate) gainCurrencyEffectTemplate->SetActive(false);
  InitProfile();
  // Resets the shown number but not `smoothed`. When the bar is switched on again, the next
  // UpdateCounters finds the two differ and writes the smoothed value back at once instead of
  // counting up from 0.
  for (Currency c : kCounted) SetDisplayedAmount(c, 0);
  RefreshProfileNotificationIcon();
  UpdateDailyGoalsButtonLockedState();
  UpdateStoreNotification();
  UpdateDailyDashNotification();
  CreateStoreMenuIfMissing(true);
}

void TopBar::OnDestroy() {
  isDestroyed_ = true;
  // Only the registered bar clears the shared state. A second bar being destroyed must not mark
  // the first one inactive.
  if (Single().Identity() == this) {
    Single().Reset();
    gIsActive = false;
  }
}

bool TopBar::isActive() const { return gIsActive && !isDestroyed_; }

// Makes the store menu hidden and at most once. Without a registered template the handle stays
// empty, and then canOpenStore() is false and the store tab does nothing.
void TopBar::CreateStoreMenuIfMissing(bool updateOffers) {
  if (StoreSingle()) return;
  if (!engine::Resources::Has(std::string(UIResources::kMenus) + "StoreMenu")) return;
  Menu<>* store = Menu<>::CreateMenu("StoreMenu");
  if (!store) return;
  store->gameObject().SetActive(false);
  StoreSingle() = engine::Handle<Menu<>>(store);
  // SetupStoreMenuThenOpenIt passes false here because it asks for the offers itself, to wait for
  // their promise.
  if (updateOffers)
    if (TopBarStoreMenu* view = storeMenuView()) view->UpdateStoreOffers();
}

// The handle is emptied straight away, so the next CreateStoreMenuIfMissing makes a new store
// instead of finding the old one.
void TopBar::DestroyStoreMenu() {
  if (Menu<>* store = StoreSingle().Get()) engine::Destroy(store->gameObject());
  StoreSingle().Reset();
}

// Fits the bar to the menu just opened. A menu that wants no top bar is not a reason to hide it
// here; the bar then simply isn't switched on or refilled.
void TopBar::Show() {
  const Menu<>* current = Menu<>::current();
  if (!current) return;
  isMainMenuParameter = IsMenu(current, "MainMenu");
  if (current->showTopbar()) {
    if (!gIsActive) SetIsActive(true);
    InitProfile();
  }
  // During a race the dots are not refreshed and no store menu is created.
  if (GameMode::current()) return;
  RefreshDailyGoalsProgress();
  RefreshProfileNotificationIcon();
  CreateStoreMenuIfMissing(false);
}

void TopBar::EnableBackButton(bool enabled) {
  // The wish is stored before the test for the button, so it is kept even if the bar has no back
  // button.
  backEnabled_ = enabled;
  if (!backButton) return;
  backButton->SetInteractable(enabled);
  // Faded while it does nothing (the main menu).
  if (auto* image = backButton->GetComponent<engine::Image>()) image->color.a = enabled ? 1.0f : 0.3f;
}

// For closing by something other than a press on the button. It applies the conditions a press
// would meet: the bar is visible and the back button can be used.
void TopBar::OnClickCloseSafe() {
  if (isDestroyed_ || !gameObject().activeInHierarchy() || !backButton || !backButton->IsInteractable()) return;
  OnClickClose();
}

void TopBar::MoveToFront() { transform().SetAsLastSibling(); }

// ---------------------------------------------------------------- every frame

void TopBar::Update() {
  // The dots need no refresh on each frame. The timer runs on unscaled time, so they stay current
  // while the game is paused, and a timer at 0 or below refreshes on that frame.
  if (oneSecondTimer_ <= 0) {
    oneSecondTimer_ = 1;
    UpdateDailyGoalsButtonLockedState();
    UpdateStoreNotification();
    UpdateDailyDashNotification();
    UpdateGarageDot();
  } else {
    oneSecondTimer_ -= engine::Time::unscaledDeltaTime();
  }
  UpdateCounters();
  const Menu<>* current = Menu<>::current();
  // `menuSeen_` makes the first frame count as a change even with no menu open, when `menu_` and
  // `current` would both be null. `menu_` is only compared and not dereferenced, because the menu
  // it points to may be destroyed by now.
  if (!menuSeen_ || current != menu_) {
    // Leaving the store lets the counters a purchase's flight held count again.
    if (menuSeen_ && menu_ && menu_ == StoreSingle().Get())
      for (Currency c : kCounted) SetCountPaused(c, false);
    // These three are switched only when the menu changes, not on each frame, so a race that
    // starts or ends takes effect here with the next change of menu.
    const bool inRace = GameMode::current() != nullptr;
    if (garageButton) garageButton->gameObject().SetActive(!inRace);
    if (dailyGoalsButton) dailyGoalsButton->gameObject().SetActive(!inRace);
    if (playerProfile) playerProfile->gameObject().SetActive(!inRace);
    menu_ = current;
    menuSeen_ = true;
  }
  if (backButtonHighlight) {
    backButtonHighlight->gameObject().SetActive(highlightBackButton);
    if (highlightBackButton) {
      // A triangle wave between 0 and 1. At time 0 it is 0 and the alpha 1; at about 0.57 s it is
      // 1 and the alpha 0.1; at about 1.14 s the cycle starts over.
      const float t = 1 - std::fabs(std::fmod(1.75f * engine::Time::time(), 2.0f) - 1);
      backButtonHighlight->color.a = 1 - 0.9f * t;
    }
  }
}

// The enum's value is the index, so `counters_` needs a slot for each Currency, and a new currency
// needs room there first.
TopBar::Counter& TopBar::counter(Currency c) { return counters_[static_cast<int>(c)]; }
const TopBar::Counter& TopBar::counter(Currency c) const { return counters_[static_cast<int>(c)]; }

engine::Text* TopBar::LabelOf(Currency c) const {
  switch (c) {
    case Currency::Hard:
      return hardLabel;
    case Currency::Soft:
      return softLabel;
    case Currency::Nitro:
      return nitroLabel;
    case Currency::Rewind:
      return rewindLabel;
    case Currency::ModCoin:
      return nullptr;
  }
  return nullptr;
}

// Two passes: the first moves the running counters towards their targets, the second writes the
// labels. A paused counter skips the first pass and so keeps showing the number it held.
void TopBar::UpdateCounters() {
  const float dt = engine::Time::deltaTime();
  for (Currency c : kCounted) {
    Counter& k = counter(c);
    if (k.paused) continue;
    k.smoothed = widgets::SmoothDamp(k.smoothed, static_cast<float>(Target(c)), k.velocity, kSmoothTime, dt);
  }
  for (Currency c : kCounted) {
    const int64_t shown = RoundHalfEven(counter(c).smoothed);
    // The text is rewritten only when the rounded number changes, not for each small step of the
    // smoothing.
    if (shown != counter(c).displayed) SetDisplayedAmount(c, shown);
  }
}

// The number is remembered even without a label, so displayedAmount() and the comparison in
// UpdateCounters still work.
void TopBar::SetDisplayedAmount(Currency c, int64_t amount) {
  counter(c).displayed = amount;
  if (engine::Text* label = LabelOf(c)) label->SetText(std::to_string(amount));
}

// Ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. This holds as long as nothing
// changes the floating point rounding mode.
int64_t TopBar::RoundHalfEven(float value) {
  // The default rounding mode is to nearest, ties to even.
  return static_cast<int64_t>(std::nearbyint(static_cast<double>(value)));
}

int64_t TopBar::displayedAmount(Currency c) const { return counter(c).displayed; }

bool TopBar::isCountPaused(Currency c) const { return counter(c).paused; }

// Pausing leaves `smoothed` and its velocity alone, so a released counter moves on from the number
// it showed instead of jumping to the target.
void TopBar::SetCountPaused(Currency c, bool paused) { counter(c).paused = paused; }

// Where flying currency should land: the counter's label, or for the mod coin its icon box. Null
// when that part was not built.
engine::Transform* TopBar::particleTarget(Currency c) {
  if (c == Currency::ModCoin) return modCoinParticleTarget;
  engine::Text* label = LabelOf(c);
  return label ? &label->transform() : nullptr;
}

// ---------------------------------------------------------------- tabs and status

void TopBar::SetStatus(Status status) {
  // An enum can carry a value outside its names after a cast. The test comes before any change, so
  // a rejected call leaves the tabs as they were.
  if (status != Status::Minimal && status != Status::Regular)
    throw std::out_of_range("status: " + std::to_string(static_cast<int32_t>(status)));
  status_ = status;
  if (tabsRegular) tabsRegular->SetActive(false);
  if (tabsMinimal) tabsMinimal->SetActive(false);
  if (engine::GameObject* shown = status == Status::Regular ? tabsRegular : tabsMinimal) shown->SetActive(true);
}

// The selected tab can't be pressed again while the other three can; null frees all four. The
// teams tab is not among them and stays pressable.
void TopBar::TabButtonSelected(engine::Button* selected) {
  selectedTab_ = selected;
  for (engine::Button* b : {garageButton, riderButton, dailyGoalsButton, shopButton})
    if (b) b->SetInteractable(b != selected);
}

void TopBar::ShowBikeSelected() {
  TabButtonSelected(garageButton);
  UpdateDailyGoalsButtonLockedState();
}

void TopBar::ShowRiderSelected() {
  TabButtonSelected(riderButton);
  UpdateDailyGoalsButtonLockedState();
}

void TopBar::ShowNoneSelected() {
  TabButtonSelected(nullptr);
  UpdateDailyGoalsButtonLockedState();
}

void TopBar::OnOpenProfileMenu() {
  ShowNoneSelected();
  RefreshProfileNotificationIcon();
}

// Only the look changes here: a dimmed icon and the lock. The button itself stays pressable, so
// OnClickDailyGoals has to test the gate again.
void TopBar::UpdateDailyGoalsButtonLockedState() {
  const bool unlocked = DailyGoalsUnlocked();
  if (dailyGoalsButtonIcon)
    dailyGoalsButtonIcon->color = unlocked ? engine::Color{1, 1, 1, 1} : engine::Color{0.5f, 0.5f, 0.5f, 0.5f};
  if (dailyGoalsButtonLock) dailyGoalsButtonLock->SetActive(!unlocked);
  RefreshDailyGoalsProgress();
}

// ---------------------------------------------------------------- the return to the race

void TopBar::OnClickUpgradeFromRace() {
  // Arms the return to the race. It stays armed until OnClickClose leaves a garage or store screen
  // with a return callback set.
  SetStatus(Status::Minimal);
  willReturnToRace_ = true;
}

void TopBar::OnClickClose() {
  if (isDestroyed_) return;
  PlaySound("UI_interaction_back");
  Menu<>* current = Menu<>::current();
  // Worked out before the close below, since afterwards the current menu may be another one and
  // this one may be gone. Screens are known by name or by interface.
  const bool fromGarageOrStore =
      current && (IsMenu(current, "GarageMenu") || IsMenu(current, "BikesMenu") || IsMenu(current, "BikeMenu") ||
                  IsMenu(current, "StoreMenu") || dynamic_cast<TopBarGarageMenu*>(current) ||
                  dynamic_cast<TopBarStoreMenu*>(current));
  if (current) current->OnClickClose();
  highlightBackButton = false;
  ShowNoneSelected();
  if (returnToRace_ && willReturnToRace_ && fromGarageOrStore) {
    // Disarmed before the callback runs, so a callback that leads back into OnClickClose can't
    // return to the race twice.
    willReturnToRace_ = false;
    returnToRace_();
  }
}

// ---------------------------------------------------------------- tab buttons

void TopBar::SwitchToMenu(const std::string& typeName, engine::Button* tab, bool initScreen) {
  // The shared path of a tab: mark it, let the current menu close, then create the next by name
  // and open it. Init comes last, so the screen is already open when it runs.
  engine::Assets::UnloadUnusedAssets();
  TabButtonSelected(tab);
  UpdateDailyGoalsButtonLockedState();
  if (Menu<>* current = Menu<>::current()) current->OnClose();
  Menu<>* made = Menu<>::CreateMenu(typeName);
  if (!made) return;
  Menu<>::OpenMenu(made, {});
  if (initScreen)
    if (auto* screen = dynamic_cast<TopBarInitScreen*>(made)) screen->Init();
}

void TopBar::OnClickGarage() {
  Menu<>* current = Menu<>::current();
  // With the garage already open the tab leads to the rider's customisation instead of opening the
  // garage again; a GarageMenu without the interface just ignores the press.
  if (auto* garage = dynamic_cast<TopBarGarageMenu*>(current); garage || IsMenu(current, "GarageMenu")) {
    if (garage) garage->OnClickCustomizeRider();
    return;
  }
  Analytics::EventOnClick(kScreen, "garage");
  engine::Handle<TopBar> self(this);
  WaitForMainBundle(*this, [self] {
    if (TopBar* bar = self.Get()) bar->SwitchToMenu("BikeMenu", bar->garageButton, false);
  });
}

void TopBar::OnClickBikesMenu(bool viaModelClick) {
  if (IsMenu(Menu<>::current(), "BikeMenu")) return;
  // A tap on the 3D model is logged as coming from the main menu, a tap on the tab as coming from
  // the bar.
  Analytics::EventOnClick(viaModelClick ? "main_menu" : kScreen, "garage");
  // Marks the tab at once, as the bundle may take a while; SwitchToMenu marks it again when the
  // menu opens, in case another tab was chosen in between.
  TabButtonSelected(garageButton);
  engine::Handle<TopBar> self(this);
  WaitForMainBundle(*this, [self] {
    TopBar* bar = self.Get();
    if (!bar) return;
    Analytics::AddGarageVisits();
    bar->SwitchToMenu("BikeMenu", bar->garageButton, false);
  });
}

void TopBar::OnClickGarageRider(bool viaModelClick) {
  Analytics::EventOnClick(viaModelClick ? "main_menu" : kScreen, viaModelClick ? "rider" : "customization");
  TabButtonSelected(riderButton);
  engine::Handle<TopBar> self(this);
  WaitForMainBundle(*this, [self] {
    TopBar* bar = self.Get();
    if (!bar) return;
    engine::Assets::UnloadUnusedAssets();
    bar->TabButtonSelected(bar->riderButton);
    bar->UpdateDailyGoalsButtonLockedState();
    if (Menu<>* current = Menu<>::current()) current->OnClose();
    Menu<>* made = Menu<>::CreateMenu("CustomizationMenu");
    if (!made) return;
    Menu<>::OpenMenu(made, {});
    // Unlike the other tabs, Init here also depends on CanOpen(), which is asked after the menu
    // has been opened.
    if (auto* screen = dynamic_cast<TopBarInitScreen*>(made); screen && screen->CanOpen()) screen->Init();
  });
}

void TopBar::OnClickDailyGoals() {
  // Refreshed before the test, so a press on a locked tab also brings its lock and icon up to
  // date.
  UpdateDailyGoalsButtonLockedState();
  if (!DailyGoalsUnlocked()) return;
  Analytics::EventOnClick(kScreen, "daily_goals");
  Analytics::UserAcquisitionEvent("zarn_goals_visits");
  engine::Assets::UnloadUnusedAssets();
  TabButtonSelected(dailyGoalsButton);
  // A press with the menu already open ends here, after it was logged and the tab marked, so the
  // menu is not closed and built anew.
  if (IsMenu(Menu<>::current(), "DailyGoalsMenu")) return;
  if (Menu<>* current = Menu<>::current()) current->Close();
  Menu<>* made = Menu<>::CreateMenu("DailyGoalsMenu");
  if (!made) return;
  Menu<>::OpenMenu(made, {});
  if (auto* screen = dynamic_cast<TopBarInitScreen*>(made)) screen->Init();
}

void TopBar::OnClickDailyDash() {
  TabButtonSelected(dailyGoalsButton);
  UpdateDailyGoalsButtonLockedState();
  if (!DailyDashUnlocked() || !DailyDashAvailable()) {
    NamedPopup::Open("DailyDashLockedPopup");
    return;
  }
  if (IsMenu(Menu<>::current(), "DailyDashMenu")) return;
  engine::Assets::UnloadUnusedAssets();
  if (Menu<>* current = Menu<>::current()) current->Close();
  Menu<>* made = Menu<>::CreateMenu("DailyDashMenu");
  if (!made) return;
  Menu<>::OpenMenu(made, {});
  if (auto* screen = dynamic_cast<TopBarInitScreen*>(made)) screen->Init();
}

void TopBar::OnClickTeams() {
  // The team list is served only where a developer start answers it; elsewhere teams stay locked.
  if (ZarnNet::ZNRequestHandler::HasDevAnswer(ZarnNet::API::Keltrin::ListTeams().servletPath())) {
    if (TeamFinderMenu* finder = TeamFinderMenu::Open()) finder->Init();
    return;
  }
  AlertPopup::Show(DialogType::Ok, "Popup/AlertPopup/Locked", "Popup/AlertPopup/FeatureLocked", std::nullopt);
}

void TopBar::OnClickOptions() {
  // The screen's name ends in a blank, as the analytics have it.
  Analytics::EventOnClick("top_bar ", "options");
  if (auto* popup = NamedPopup::Open("OptionsPopup"))
    if (auto* screen = dynamic_cast<TopBarInitScreen*>(popup)) screen->Init();
}

// ---------------------------------------------------------------- the store

bool TopBar::canOpenStore() const {
  // No opening may be under way, the store menu must exist, and the current menu must not be the
  // store, tested by name and by interface.
  return !isOpeningStore_ && StoreSingle() && !IsMenu(Menu<>::current(), "StoreMenu") &&
         !dynamic_cast<TopBarStoreMenu*>(Menu<>::current());
}

void TopBar::OnClickStore() {
  if (!canOpenStore()) return;
  Analytics::EventOnClick(kScreen, "store");
  DoOpenStore();
}

void TopBar::DoOpenStore() {
  // Blocks a second opening while this one waits for the bundle or the server time. Both ways out,
  // `open` and `failed`, have to clear it, or the store could not be opened again.
  isOpeningStore_ = true;
  engine::Handle<TopBar> self(this);
  auto open = [self] {
    TopBar* bar = self.Get();
    if (!bar) return;
    // Cleared before the store is looked up, so a store destroyed in the meantime does not leave
    // the flag set.
    bar->isOpeningStore_ = false;
    Menu<>* store = StoreSingle().Get();
    if (!store) return;
    bar->TabButtonSelected(bar->shopButton);
    Menu<>::OpenMenu(store, {});
    if (TopBarStoreMenu* view = storeMenuView()) {
      auto ready = view->Init();
      // Init may finish much later, so the store is held by handle and the scroll is dropped if it
      // has gone.
      engine::Handle<Menu<>> alive(store);
      ready.Done([alive] {
        if (alive)
          if (TopBarStoreMenu* v = dynamic_cast<TopBarStoreMenu*>(alive.Get())) v->ScrollToTop();
      });
    }
  };
  auto failed = [self] {
    if (TopBar* bar = self.Get()) bar->isOpeningStore_ = false;
  };
  WaitForMainBundle(
      *this,
      [self, open, failed] {
        TopBar* bar = self.Get();
        if (!bar) return;
        // With an offline server time at hand the store opens at once; otherwise it opens only
        // after the server has answered with the time.
        if (ZarnothUtils::TimeUtil::hasOfflineServerTime()) {
          open();
          return;
        }
        auto time = ZarnothUtils::GetServerTimeSpamProtected::SendRequest(engine::Handle<engine::Component>(bar));
        time.Done(open);
        time.Fail([failed](const Tessolt::Value&) {
          // The flag is released before the error popup appears, so the player can try again from
          // there.
          failed();
          if (auto* popup = Popup<GenericErrorPopup>::Open())
            popup->Init(LocalizationManager::GetTranslation("Popup/GenericErrorPopup/StoreConnection"),
                        LocalizationManager::GetTranslation("Popup/GenericErrorPopup/CheckConnection"), {});
        });
      },
      failed);
}

void TopBar::SetupStoreMenuThenOpenIt(std::function<void()> onDone) {
  // With a store already made, `onDone` runs right here before the call returns; otherwise it runs
  // some frames later. Callers have to cope with both.
  if (StoreSingle()) {
    if (onDone) onDone();
    return;
  }
  if (loading) loading->SetActive(true);
  CreateStoreMenuIfMissing(false);
  TopBarStoreMenu* view = storeMenuView();
  // Without a usable store view an empty task takes the place of the offers, so only the minimum
  // loading time is waited for.
  auto offers = view ? view->UpdateStoreOffers() : Tessolt::PromiseFactory::StartNew([] {});
  // Shared by the promise's callback and the routine, because either of them can outlast the other
  // and this call returns before both. Finally also sets it on failure, so offers that fail don't
  // keep the player waiting.
  auto settled = std::make_shared<bool>(false);
  offers.Finally([settled] { *settled = true; });
  engine::Handle<TopBar> self(this);
  // The lambda captures nothing and takes its values as parameters: a coroutine copies parameters
  // into its own frame, while captures would die with the temporary lambda at its first
  // suspension.
  StartRoutine(
      [](engine::Handle<TopBar> bar, std::shared_ptr<bool> done, std::function<void()> then) -> engine::Routine {
        float timer = 0;
        // Both conditions must hold. Quick offers still leave the indicator up for the minimum
        // time, so it doesn't flash, and slow offers keep it up longer.
        while (!(timer > kStoreLoadingSeconds && *done)) {
          co_await engine::NextFrame{};
          timer += engine::Time::deltaTime();
        }
        // With the bar gone `then` is dropped too, so a purchase flow does not go on without it.
        if (!bar) co_return;
        if (bar->loading) bar->loading->SetActive(false);
        if (then) then();
      }(self, settled, std::move(onDone)));
}

std::optional<std::string> TopBar::FindOfferToScroll(const std::string& keyword) {
  const auto& store = PlayerData().storeInfo;
  // Takes the first offer whose name contains the keyword, in the store's own order and with case
  // respected: "Soft" matches "BigSoftPack" but not "softpack". Empty entries are skipped.
  for (const auto& offer : store.data.currentStoreOffers)
    if (offer && offer->offerName.find(keyword) != std::string::npos) return offer->offerName;
  return std::nullopt;
}

void TopBar::ScrollStore(ScrollTarget kind, const std::string& target) {
  TopBarStoreMenu* view = storeMenuView();
  if (!view) return;
  // A section is passed on by its name, while an offer's keyword is first turned into a full offer
  // name; with no match the store stays where it is.
  if (kind == ScrollTarget::Section) {
    view->ScrollToSection(target);
  } else if (auto offer = FindOfferToScroll(target)) {
    view->ScrollToOffer(*offer);
  }
}

// The shared path of the four buy buttons: bundle, store set up, store opened, then the scroll.
// Each stage can come frames after the one before, so each looks up the bar again.
void TopBar::BuyFlow(const std::string& analyticsButton, ScrollTarget kind, const std::string& target) {
  engine::Handle<TopBar> self(this);
  WaitForMainBundle(*this, [self, analyticsButton, kind, target] {
    TopBar* bar = self.Get();
    if (!bar) return;
    bar->SetupStoreMenuThenOpenIt([self, analyticsButton, kind, target] {
      TopBar* b = self.Get();
      if (!b) return;
      Analytics::EventOnClick(kScreen, analyticsButton);
      Menu<>* current = Menu<>::current();
      Menu<>* store = StoreSingle().Get();
      // The test for a store matters: without it, no store and no current menu would compare as
      // equal.
      if (store && current == store) {
        b->ScrollStore(kind, target);
        return;
      }
      if (current) current->OnClose();
      if (!store) return;
      Menu<>::OpenMenu(store, {});
      if (TopBarStoreMenu* view = storeMenuView()) {
        engine::Handle<TopBar> again(b);
        // The scroll waits for Init, since before that the store may not have laid out the section
        // or offer to scroll to.
        view->Init().Done([again, kind, target] {
          if (TopBar* last = again.Get()) last->ScrollStore(kind, target);
        });
      }
    });
    // If the store had to be created, this marks the tab while the loading indicator is still up;
    // if it existed, the store is already open by now.
    bar->TabButtonSelected(bar->shopButton);
  });
}

// "Soft" and "Rewind" are parts of offer names, looked up by FindOfferToScroll, while "Coins" and
// "Consumables" are names of store sections.
void TopBar::OnClickBuySoftCurrency() { BuyFlow("buy_soft_currency", ScrollTarget::Offer, "Soft"); }
void TopBar::OnClickBuyHardCurrency() { BuyFlow("buy_hard_currency", ScrollTarget::Section, "Coins"); }
void TopBar::OnClickBuyNitro() { BuyFlow("buy_nitro", ScrollTarget::Section, "Consumables"); }
void TopBar::OnClickBuyRewind() { BuyFlow("buy_rewind", ScrollTarget::Offer, "Rewind"); }

// ---------------------------------------------------------------- profile and progression

void TopBar::InitProfile() {
  const auto& progression = PlayerData().playerProgression.data;
  int32_t level = progression.level;
  int64_t needed = ZarnNet::Glimra::UserData::PlayerProgression::GetLevelInfo(level).xpForNextLevel;
  int64_t current = progression.currentXp;
  // With a gain recorded by AddXpProgress the profile shows the level and xp from before it, and
  // the xp needed is looked up again for that older level.
  if (xpProgress_) {
    level = xpProgress_->levelBefore;
    needed = ZarnNet::Glimra::UserData::PlayerProgression::GetLevelInfo(level).xpForNextLevel;
    current = xpProgress_->levelXpBefore;
  }
  // A level that needs no xp gives 0 instead of a division by zero, and the clamp keeps an
  // overfull bar at 1: 150 of 600 gives 0.25, 700 of 600 gives 1.
  const float progress =
      needed == 0 ? 0.0f : std::clamp(static_cast<float>(current) / static_cast<float>(needed), 0.0f, 1.0f);
  if (!playerProfile) return;
  playerProfile->Init(ZarnNet::GlobalSettings::playerUsername(), level, progress, current, needed, this);
  const auto& teams = PlayerData().teams;
  const auto& team = teams.data;
  // Empty strings replace the team of an earlier call, so a player who left a team doesn't keep
  // its logo.
  if (!teams.isLoaded || !team.isInTeam()) {
    playerProfile->InitTeamData("", "", "", "", "", "");
    return;
  }
  playerProfile->InitTeamData(team.teamId.str(), team.teamName.str(), team.teamLogo.str(),
                              team.teamLogoBackground.str(), team.teamLogoColor.str(),
                              team.teamLogoBackgroundColor.str());
}

// Joins several gains into one. The first call's start is kept and only the end moves: level 3 to
// 4 followed by 4 to 6 is held as 3 to 6 with 3 levels gained.
void TopBar::AddXpProgress(int32_t levelBefore, int32_t levelAfter, int64_t levelXpBefore, int64_t levelXpAfter) {
  if (!xpProgress_) {
    xpProgress_ = XpProgress{levelBefore, levelAfter, levelAfter - levelBefore, levelXpBefore, levelXpAfter};
    return;
  }
  xpProgress_->levelAfter = levelAfter;
  xpProgress_->levelXpAfter = levelXpAfter;
  xpProgress_->levelsGained = levelAfter - xpProgress_->levelBefore;
}

// ---------------------------------------------------------------- dots

bool TopBar::dailyGoalsDotShown() const {
  return dailyGoalsNotificationRoot && dailyGoalsNotificationRoot->activeSelf();
}
bool TopBar::storeDotShown() const { return storeNotification && storeNotification->activeSelf(); }
bool TopBar::profileDotShown() const { return achievementNotification && achievementNotification->activeSelf(); }

// One dot stands for several causes: today's goals not seen yet, a finished goal with its reward
// unclaimed, the daily dash, or a chest waiting. The goals count only when loaded and unlocked;
// the chest counts regardless.
void TopBar::UpdateDailyDashNotification() {
  bool show = false;
  const auto& missions = PlayerData().missions;
  if (missions.isLoaded && DailyGoalsUnlocked()) {
    if (!missions.data.hasSeenTodaysDailyGoals) show = true;
    // The list holds missions by base type, so the cast skips null entries and entries of other
    // kinds.
    for (const auto& stored : missions.data.dailyGoals)
      if (const auto* goal = dynamic_cast<const DailyGoal*>(stored.get());
          goal && goal->isCompleted() && !goal->hasClaimedReward)
        show = true;
  }
  if (DailyDashAvailable() && DailyDashUnlocked() && !DailyDashCurrentDayActive()) show = true;
  if (Garage().mods.HaveChestToInteractWith()) show = true;
  if (dailyGoalsNotificationRoot) dailyGoalsNotificationRoot->SetActive(show);
}

void TopBar::RefreshDailyGoalsProgress() { UpdateDailyDashNotification(); }

void TopBar::UpdateStoreNotification() {
  const auto& store = PlayerData().storeInfo;
  // Before the store data is loaded the dot stays as it is instead of being hidden.
  if (!store.isLoaded || !storeNotification) return;
  const auto& s = store.data;
  storeNotification->SetActive(s.hasUnseenDailyOffersInStore || s.hasUnseenSpecialOffersInStore ||
                               s.hasUnseenLimitedOffersInStore || s.hasUnseenLimitedSaleOffersInStore);
}

void TopBar::RefreshProfileNotificationIcon() {
  // New profile frames count only while logged in; unclaimed achievements count either way.
  const bool show =
      HasUnclaimedAchievements() || (ZarnNet::GlobalSettings::isLoggedIn() && Garage().profileFrames.HasNewFrames());
  if (achievementNotification) achievementNotification->SetActive(show);
}

void TopBar::UpdateGarageDot() {
  if (!garageButton) return;
  // Build puts this component on the garage button and hands it the dot, so the bar only has to
  // trigger the update.
  if (auto* notification = garageButton->gameObject().GetComponent<GarageNotification>()) notification->UpdateDot();
}

// ---------------------------------------------------------------- gifted hard currency

void TopBar::ShowGainHardCurrencyEffectForGiftedTicket(engine::Vector3 start, int64_t amount) {
  // The flight is placed beside the hidden template, or directly under the bar when there is none.
  engine::Transform& parent = gainCurrencyEffectTemplate && gainCurrencyEffectTemplate->transform().parent()
                                  ? *gainCurrencyEffectTemplate->transform().parent()
                                  : transform();
  auto* box = widgets::Box(parent, {.name = "GainCurrencyEffect", .size = {300, 70}});
  engine::Text* label = widgets::Label(*box, {.fontSize = 44, .wrap = false});
  label->SetText(std::to_string(amount) + "<sprite name=currency hard>");
  // Start and end both take the new box's own depth, so the label moves within the bar's plane
  // whatever z the caller's point has.
  const float depth = box->position().z;
  auto* flight = box->gameObject().AddComponent<GiftedCurrencyFlight>();
  flight->label = label;
  flight->amount = amount;
  flight->from = {start.x, start.y, depth};
  // Without a hard currency label the end is the box's own place; the gift is still paid when the
  // flight time is over.
  const engine::Vector3 to = hardCurrencyText ? hardCurrencyText->transform().position() : box->position();
  flight->to = {to.x, to.y, depth};
  // Moved to the start now, so the label isn't drawn at its layout position before the first
  // Update.
  box->SetPosition(flight->from);
}

// ---------------------------------------------------------------- harness

std::string TopBar::DescribeLine() const {
  // One line of plain text such as "topbar shown hard 120 soft 4500 nitro 7 rewind 2 tabs regular
  // dots 1 0 0". The dots are goals, store and profile, and the numbers are those on display,
  // which can still be counting.
  auto dot = [](bool shown) { return shown ? "1" : "0"; };
  const bool shown = !isDestroyed_ && gameObject().activeInHierarchy();
  return std::string("topbar ") + (shown ? "shown" : "hidden") + " hard " +
         std::to_string(displayedAmount(Currency::Hard)) + " soft " + std::to_string(displayedAmount(Currency::Soft)) +
         " nitro " + std::to_string(displayedAmount(Currency::Nitro)) + " rewind " +
         std::to_string(displayedAmount(Currency::Rewind)) + " tabs " +
         (status_ == Status::Regular ? "regular" : "minimal") + " dots " + dot(dailyGoalsDotShown()) + " " +
         dot(storeDotShown()) + " " + dot(profileDotShown());
}

// ---------------------------------------------------------------- the template

engine::Handle<engine::GameObject> TopBar::Build() {
  engine::Handle<engine::GameObject> go = engine::CreateUIObject("TopBar");
  // Kept off while it is put together, because OnEnable works with the fields filled in below;
  // SetIsActive switches it on later.
  go->SetActive(false);
  engine::RectTransform* rt = engine::AsRect(*go);
  // Anchored to both top corners with a width offset of 0, so the bar follows the canvas's width
  // at a fixed height.
  rt->SetAnchors({0, 1}, {1, 1});
  rt->SetPivot({0.5f, 1});
  rt->SetAnchoredPosition({0, 0});
  rt->SetSizeDelta({0, kHeight});
  widgets::Panel(
      *rt, {.sprite = "topbar", .raycastTarget = true, .fallbackColor = engine::Color{0.05f, 0.08f, 0.16f, 0.92f}});
  auto* bar = go->AddComponent<TopBar>();
  engine::Handle<TopBar> self(bar);

  // Back, with its pulsing highlight behind it.
  auto* back = widgets::Box(
      *rt, {.name = "BackButton", .anchor = {0, 0.5f}, .pivot = {0, 0.5f}, .position = {24, 0}, .size = {170, 110}});
  auto* highlight = widgets::Box(*back, {.name = "Highlight", .size = {190, 130}});
  bar->backButtonHighlight = highlight->gameObject().AddComponent<engine::Image>();
  bar->backButtonHighlight->color = {1, 0.85f, 0.3f, 1};
  // The highlight is larger than the button and only decoration, so it must not catch clicks.
  bar->backButtonHighlight->raycastTarget = false;
  highlight->gameObject().SetActive(false);
  widgets::Panel(
      *back,
      {.sprite = "button_secondary", .raycastTarget = true, .fallbackColor = engine::Color{0.25f, 0.6f, 1.0f, 1.0f}});
  bar->backButton = back->gameObject().AddComponent<engine::Button>();
  widgets::Panel(
      *widgets::Box(*back,
                    {.name = "Arrow", .anchor = {0, 0.5f}, .pivot = {0, 0.5f}, .position = {10, 0}, .size = {40, 40}}),
      {.sprite = "topbar_back", .preserveAspect = true});
  bar->backButton->onClick.AddListener([self] {
    if (TopBar* b = self.Get()) b->OnClickClose();
  });
  auto* backLabel = widgets::Box(*back, {.name = "Label", .position = {24, 0}, .size = {122, 110}});
  widgets::Label(*backLabel, {.fontSize = 40, .wrap = false, .term = "Menu/TopBar/Back"});

  // The mini profile, with its dot.
  bar->playerProfile = PlayerMiniProfile::Build(*rt, 204);
  if (auto* profileRect = engine::AsRect(bar->playerProfile->gameObject()))
    bar->achievementNotification = Dot(*profileRect);

  // The tabs: the regular set, and the minimal set shown while a race waits to be returned to.
  auto* regular = widgets::Box(*rt, {.name = "TabsRegular", .position = {14, 0}, .size = {680, 120}});
  bar->tabsRegular = &regular->gameObject();
  bar->garageButton =
      TabButton(*regular, "GarageButton", 0, "topbar_garage", "Menu/TopBar/Garage", bar, &TopBar::OnClickGarage);
  bar->garageNotification = Dot(*engine::AsRect(bar->garageButton->gameObject()));
  // UpdateGarageDot finds this component on the button again, so both have to stay on the same
  // object.
  bar->garageButton->gameObject().AddComponent<GarageNotification>()->dot = bar->garageNotification;
  bar->riderButton =
      TabButton(*regular, "RiderButton", kTabStep, "topbar_rider", "Menu/TopBar/Rider", bar, &TopBar::OnClickRiderTab);
  bar->dailyGoalsButton = TabButton(*regular, "DailyGoalsButton", 2 * kTabStep, "topbar_goals",
                                    "Menu/TopBar/DailyGoals", bar, &TopBar::OnClickDailyGoals);
  auto* goalsRect = engine::AsRect(bar->dailyGoalsButton->gameObject());
  if (engine::Transform* icon = goalsRect->Find("Icon"))
    bar->dailyGoalsButtonIcon = icon->gameObject().GetComponent<engine::Image>();
  auto* lock = widgets::Box(*goalsRect, {.name = "Lock", .position = {0, 10}, .size = {48, 48}});
  widgets::Panel(*lock, {.sprite = "topbar_lock", .preserveAspect = true});
  bar->dailyGoalsButtonLock = &lock->gameObject();
  bar->dailyGoalsNotificationRoot = Dot(*goalsRect);
  bar->shopButton =
      TabButton(*regular, "StoreButton", 3 * kTabStep, "topbar_store", "Menu/TopBar/Store", bar, &TopBar::OnClickStore);
  bar->storeNotification = Dot(*engine::AsRect(bar->shopButton->gameObject()));
  // The button is not kept in a field, so TabButtonSelected can't mark it as the selected tab.
  TabButton(*regular, "TeamsButton", 4 * kTabStep, "team_maker_logo", "Menu/TopBar/Teams", bar, &TopBar::OnClickTeams);
  auto* minimal = widgets::Box(*rt, {.name = "TabsMinimal", .position = {14, 0}, .size = {680, 120}});
  bar->tabsMinimal = &minimal->gameObject();
  minimal->gameObject().SetActive(false);

  // The counters from the right edge leftwards, each with its buy button.
  struct Slot {
    const char* name;
    const char* icon;
    // Pointers to members let one loop fill the right label field and hook up the right buy action
    // for each currency.
    engine::Text* TopBar::*label;
    void (TopBar::*buy)();
  };
  const Slot slots[] = {{"Hard", "currency hard", &TopBar::hardLabel, &TopBar::OnClickBuyHardCurrency},
                        {"Soft", "currency soft", &TopBar::softLabel, &TopBar::OnClickBuySoftCurrency},
                        {"Nitro", "nitro", &TopBar::nitroLabel, &TopBar::OnClickBuyNitro},
                        {"Rewind", "rewind", &TopBar::rewindLabel, &TopBar::OnClickBuyRewind}};
  // Starts at -150 to leave room for the options button, which takes -130 to -20. The slots fall
  // at -150, -310, -470 and -630, and the loop leaves x at -790 for the mod coin: at 1920 wide its
  // right edge is 1130.
  float x = -150;
  for (const Slot& s : slots) {
    auto* label = widgets::Box(
        *rt, {.name = s.name, .anchor = {1, 0.5f}, .pivot = {1, 0.5f}, .position = {x, 0}, .size = {110, 60}});
    bar->*s.label =
        widgets::Label(*label, {.fontSize = 32, .alignment = engine::TextAnchor::MiddleLeft, .wrap = false});
    (bar->*s.label)->SetText("0");
    auto* icon = widgets::Box(
        *rt, {.name = "Icon", .anchor = {1, 0.5f}, .pivot = {1, 0.5f}, .position = {x - 112, 0}, .size = {48, 48}});
    widgets::Icon(*icon, s.icon);
    auto* buy = widgets::Box(*rt, {.name = std::string(s.name) + "BuyButton",
                                   .anchor = {1, 0.5f},
                                   .pivot = {1, 0.5f},
                                   .position = {x + 4, -46},
                                   .size = {40, 40}});
    widgets::Panel(*buy, {.sprite = "topbar_buy",
                          .raycastTarget = true,
                          .preserveAspect = true,
                          .fallbackColor = engine::Color{0.3f, 0.8f, 0.35f, 1}});
    auto* buyButton = buy->gameObject().AddComponent<engine::Button>();
    // Copied out of the slot, because the table is gone by the time the button is clicked.
    auto act = s.buy;
    buyButton->onClick.AddListener([self, act] {
      if (TopBar* b = self.Get()) (b->*act)();
    });
    x -= kCounterStep;
  }
  // The same label under a second name; the gifted currency's flight uses it as its landing point.
  bar->hardCurrencyText = bar->hardLabel;
  bar->softCurrencyText = bar->softLabel;
  auto* modCoin = widgets::Box(
      *rt, {.name = "ModCoin", .anchor = {1, 0.5f}, .pivot = {1, 0.5f}, .position = {x, 0}, .size = {52, 52}});
  widgets::Icon(*modCoin, "mod_coin");
  bar->modCoinParticleTarget = modCoin;

  // Options, at the far right.
  auto* options = widgets::Box(
      *rt,
      {.name = "OptionsButton", .anchor = {1, 0.5f}, .pivot = {1, 0.5f}, .position = {-20, 0}, .size = {110, 110}});
  widgets::Panel(*options, {.sprite = "button_secondary", .raycastTarget = true, .fallbackColor = kFaceFallback});
  widgets::Panel(*widgets::Box(*options, {.name = "Icon", .size = {64, 64}}),
                 {.sprite = "topbar_options", .preserveAspect = true});
  options->gameObject().AddComponent<engine::Button>()->onClick.AddListener([self] {
    if (TopBar* b = self.Get()) b->OnClickOptions();
  });

  // The store's loading indicator and the gained-currency template, both hidden.
  auto* load = widgets::Box(
      *rt, {.name = "Loading", .anchor = {0.5f, 0}, .pivot = {0.5f, 1}, .position = {0, -10}, .size = {300, 50}});
  widgets::Label(*load, {.fontSize = 30, .wrap = false, .term = "General/Loading"});
  bar->loading = &load->gameObject();
  load->gameObject().SetActive(false);
  auto* gain = widgets::Box(*rt, {.name = "GainCurrencyEffect", .size = {300, 70}});
  widgets::Label(*gain, {.fontSize = 44, .wrap = false});
  // Besides being the template, its parent decides where the gifted currency's flight is created.
  bar->gainCurrencyEffectTemplate = &gain->gameObject();
  gain->gameObject().SetActive(false);

  bar->currencyParticles = CurrencyParticlesToTopBar::Build(*rt);
  // Has to come after both tab holders are set: SetStatus skips missing ones, so an earlier call
  // would switch nothing.
  bar->SetStatus(Status::Regular);
  return go;
}

// Has to run before the first SetIsActive(true), which loads the bar from this path.
void TopBar::Register() { engine::Resources::Register(templatePath, &TopBar::Build); }
