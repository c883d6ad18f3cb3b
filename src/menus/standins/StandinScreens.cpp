/*
 * Builds the plain menus and popups that the main menu, hub and top bar open, and records what is
 * asked of them. RegisterMenuStandins gives UIResources a builder for each screen type, so it
 * belongs before the first opening. A popup opened through OpenLeast is recorded first and may
 * come back null; its buttons lead to LeastPopup::Close, which acts once and passes the result to
 * onClosed. BattlepassPopup adds a banner and an open button whose callback waits for OnDestroy.
 * The onboarding and offer checks keep their counters and wishes in the shared state that Menus()
 * returns.
 */
#include "menus/standins/StandinScreens.h"

#include "menus/MenuObjects.h"
#include "menus/standins/DailyDashMenu.h"

#include "core/Application.h"
#include "core/Log.h"
#include "engine/render/ImageFile.h"
#include "engine/ui/DrawnGraphics.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/promise/PromiseFactory.h"
#include "race/core/standins/OptionsPopup.h"
#include "ui/UIServices.h"
#include "ui/framework/PopupLayout.h"
#include "ui/framework/TopBarView.h"
#include "ui/framework/MenuShell.h"
#include "ui/framework/UIResources.h"
#include "menuscene/MenuBackground.h"
#include "ui/standins/StandinPopups.h"
#include "ui/widgets/FormWidgets.h"

namespace {

std::string Term(const char* term) { return LocalizationManager::GetTranslation(term); }

// A full-screen panel with its title, fading over the menus' fade time.
template <class T>
engine::Handle<engine::GameObject> MenuPanel(const char* titleTerm, engine::Color backdrop) {
  MenuShell<T> shell({.tint = backdrop});
  engine::Handle<engine::GameObject> go = shell.go;
  engine::RectTransform* rt = shell.rect;
  engine::RectTransform* title = engine::AsRect(*engine::CreateUIObject("Title", rt));
  // Both anchors sit on the centre, so the size delta below is the title's full size, 1400 by 200,
  // whatever the panel measures.
  title->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  title->SetSizeDelta({1400, 200});
  auto* text = title->gameObject().AddComponent<engine::Text>();
  text->fontSize = 80;
  text->bold = true;
  text->alignment = engine::TextAnchor::MiddleCenter;
  text->color = engine::Color::white();
  text->raycastTarget = false;
  LocalizeLabel(*text, titleTerm);
  return go;
}

// Builds the popup for a type derived from LeastPopup: T has to offer the title and closeButton
// fields and a Close that takes a result. The fields are filled here, so code that opens the popup
// can reach its label and button without searching the tree.
template <class T>
engine::Handle<engine::GameObject> PopupPanel(const char* titleTerm) {
  namespace L = PopupLayout;
  auto root = L::Root(UIResources::ShortTypeName<T>());
  T* popup = root->template AddComponent<T>();
  popup->blurBackground = true;
  root->template AddComponent<engine::CanvasGroup>();
  root->template AddComponent<engine::Animator>()->SetController(Popup<>::StandardAnimatorController());
  engine::RectTransform* panel = L::Panel(root->transform(), {1000, 520});
  popup->title = L::Label(*L::Box(*panel, "Title", {0.5f, 1}, {0, -90}, {920, 130}), 56, true);
  LocalizeLabel(*popup->title, titleTerm);
  popup->closeButton = L::Button(*panel, "CloseButton", {0.5f, 0}, {0, 90}, {320, 110},
                                 LocalizationManager::GetTranslation("General/OK"));
  T* self = popup;
  popup->closeButton->onClick.AddListener([self] { self->Close(1); });
  return root;
}

void Record(std::string call) { StandinPopupCalls::Add(std::move(call)); }

// Resolved the next frame: a handler added to a settled promise would never run.
Tessolt::Promise<> NextFrame() {
  return Tessolt::PromiseFactory::StartNewDeferred([](Tessolt::Deferred<> done) { done.Resolve(); });
}

}  // namespace

// ---- menus

Tessolt::Promise<> StoreMenu::Init() {
  Record("StoreMenu.Init");
  return NextFrame();
}
void StoreMenu::ScrollToOffer(const std::string& offerName) { scrolledTo = "offer " + offerName; }
void StoreMenu::ScrollToSection(const std::string& section) { scrolledTo = "section " + section; }
void StoreMenu::ScrollToTop() { scrolledTo = "top"; }
std::string StoreMenu::localizedTitle() const { return Term("Menu/StoreMenu/Title"); }
void StoreMenu::BeforeLeave() {
  Menu<StoreMenu>::BeforeLeave();
  const auto& topBar = UIServices::Get().topBar;
  // The top bar is reached through a callable that may be unset or may return null; leaving the
  // store then skips the counters.
  if (TopBarView* bar = topBar ? topBar() : nullptr) {
    using C = TopBarView::Currency;
    // Takes no account of which counters were paused or by whom: all four are released, so none
    // stays paused after the store is left.
    for (C currency : {C::Soft, C::Hard, C::Nitro, C::Rewind}) bar->SetCountPaused(currency, false);
  }
}
void StoreMenu::OnClose() {
  if (onClose) onClose();
}

std::string BikeMenu::localizedTitle() const { return Term("Menu/BikeMenu/Title"); }
void BikeMenu::OnClose() {
  if (onClose) onClose();
}
std::string BikesMenu::localizedTitle() const { return Term("Menu/BikesMenu/Title"); }
std::string GarageMenu::localizedTitle() const { return Term("Menu/GarageMenu/Title"); }
void GarageMenu::OnClickCustomizeRider() { Record("GarageMenu.OnClickCustomizeRider"); }

bool CustomizationMenu::CanOpen() const { return MenuBackground::current() != nullptr; }
void CustomizationMenu::Init() { Record("CustomizationMenu.Init"); }
std::string CustomizationMenu::localizedTitle() const { return Term("Menu/CustomizationMenu/Title"); }

// ---- popups

template <class T>
void LeastPopup<T>::Close(int result) {
  // The first close wins. Setting closed_ before anything else runs means that a second press, or
  // the back button while the popup is still closing, neither records again nor calls onClosed
  // twice, and a close made from inside onClosed returns here at once.
  if (closed_) return;
  closed_ = true;
  Record(this->typeName() + ".Close");
  // The qualification is needed: this class's Close(int) hides the base's Close with no argument.
  Popup<T>::Close();
  // Called as soon as the base Close returns, not when the popup is destroyed. Work that must wait
  // until the popup is gone has to hang on OnDestroy, as BattlepassPopup does with onOpen.
  if (onClosed) onClosed(result);
}

template <class T>
T* LeastPopup<T>::OpenLeast(const std::string& call) {
  // Recorded before the attempt, so the call is listed even when no popup comes back.
  Record(call);
  // Popup<T>::Open by name, because T may declare its own Open that leads back to OpenLeast, as
  // DailyDashLockedPopup does; T::Open would then call itself without end.
  return Popup<T>::Open();
}

Tessolt::Promise<int> ClaimUpdateRewardPopup::Show(int64_t hardCurrency) {
  Tessolt::Deferred<int> pressed;
  ClaimUpdateRewardPopup* popup = OpenLeast("ClaimUpdateRewardPopup.Show " + std::to_string(hardCurrency));
  if (!popup) {
    pressed.Reject();
    return pressed.Promise();
  }
  popup->amount = hardCurrency;
  // The handler keeps its own copy of the deferred, which outlives this function and settles the
  // promise on close. LeastPopup's closed_ flag keeps it to one resolve, with the result of the
  // first press.
  popup->onClosed = [pressed](int result) { pressed.Resolve(result); };
  return pressed.Promise();
}

void PleaseUpdatePopup::ShowPopup() { OpenLeast("PleaseUpdatePopup.ShowPopup"); }
void LubrexPopup::ShowLubrexPopup(const std::string& location) { OpenLeast("LubrexPopup.ShowLubrexPopup " + location); }
MainMenuRewardedAdPopup* MainMenuRewardedAdPopup::Open() { return OpenLeast("MainMenuRewardedAdPopup.Open"); }
void MainMenuRewardedAdPopup::Init() { Record("MainMenuRewardedAdPopup.Init"); }
DailyDashLockedPopup* DailyDashLockedPopup::Open() { return OpenLeast("DailyDashLockedPopup.Open"); }

BattlepassPopup* BattlepassPopup::Show(const std::string& bannerAddress) {
  BattlepassPopup* popup = OpenLeast("BattlepassPopup.Show " + bannerAddress);
  // Show only stores the address. The label and picture change when the caller runs
  // LoadBackground, which reads this field, so that call has to come after Show.
  if (popup) popup->bannerAddress = bannerAddress;
  return popup;
}
Tessolt::Promise<> BattlepassPopup::LoadBackground() {
  if (bannerLabel) bannerLabel->SetText(bannerAddress);
  // The banner's picture, UI/<address>.png of the content; an address with a way out of the
  // folder, or a missing picture, leaves the key on show.
  const bool plain = !bannerAddress.empty() && bannerAddress.find("..") == std::string::npos &&
                     bannerAddress.front() != '/' && bannerAddress.find('\\') == std::string::npos;
  if (banner && plain) {
    // With the address season/winter the file read is UI/season/winter.png under the content path.
    // The read is finished here, before the promise below is made.
    auto loaded = engine::LoadImageFile(engine::Application::ContentPath() + "/UI/" + bannerAddress + ".png");
    if (loaded) {
      banner->texture = std::move(loaded).value();
      banner->gameObject().SetActive(true);
      if (bannerLabel) bannerLabel->gameObject().SetActive(false);
    } else {
      engine::Log::Warning("Season popup: no banner " + bannerAddress + ": " + loaded.error());
    }
  }
  // Resolves whether or not a picture was found, so a missing banner does not hold up whoever
  // waits on it.
  return NextFrame();
}
void BattlepassPopup::ActivateIntroAnimation() { introStarted = true; }
void BattlepassPopup::OnClickOpen() {
  // Marked before closing. Both buttons close with the same result 1, so open_ is what lets
  // OnDestroy tell Open from a plain close.
  open_ = true;
  Close(1);
}
void BattlepassPopup::OnDestroy() {
  LeastPopup<BattlepassPopup>::OnDestroy();
  // Runs after the base clean-up, with open_ cleared before the callback so that it can fire only
  // once. The close button leaves open_ false and nothing opens.
  if (open_ && onOpen) {
    open_ = false;
    onOpen();
  }
}

// LeastPopup's member functions are defined in this source file, so other files can link only
// against the types instantiated here. A new popup type needs its own line, placed after the
// definitions above.
template class LeastPopup<ClaimUpdateRewardPopup>;
template class LeastPopup<PleaseUpdatePopup>;
template class LeastPopup<LubrexPopup>;
template class LeastPopup<MainMenuRewardedAdPopup>;
template class LeastPopup<DailyDashLockedPopup>;
template class LeastPopup<BattlepassPopup>;

// ---- checks

int64_t& PopupOffersManager::showOffersCalls() { return Menus().showOffersCalls; }
// Like its neighbours it hands out a reference into the menus' shared state, so an increment in
// the header or a wish set by a test changes that state directly.
int64_t& CrossPromoPopup::showIfNeededCalls() { return Menus().showIfNeededCalls; }
bool& MainMenuOnboarding::animateRaceButton() { return Menus().animateRaceButton; }
bool& CareerMenuOnboarding::wantNitroGift() { return Menus().wantNitroGift; }
bool& GarageOnboarding::wantGoToSledGarage() { return Menus().wantGoToSledGarage; }
bool& GarageOnboarding::wantUpgradeReminder() { return Menus().wantUpgradeReminder; }
bool& GarageOnboarding::wantSled2() { return Menus().wantSled2; }

void DeliveryPopup::ShowDeliveryPopup() { Record("DeliveryPopup.ShowDeliveryPopup"); }
void ModBoxOnboarding::StartOnboarding() { Record("ModBoxOnboarding.StartOnboarding"); }

namespace {
std::string NameOf(const engine::Transform* t) { return t ? t->gameObject().name : "none"; }
}  // namespace

void CareerMenuOnboarding::ShowNitroGift(engine::Transform* nitroLabel, engine::Component& owner) {
  Record("CareerMenuOnboarding.ShowNitroGift " + NameOf(nitroLabel) + " " + owner.gameObject().name);
}
void GarageOnboarding::ShowGoToSledGarage(engine::Transform* sledGarageButton, engine::Component& owner,
                                          engine::GameObject* powerBadge) {
  // The badge arrives as an object, not a transform; null is passed on as null so that NameOf
  // writes "none" instead of reading through it.
  Record("GarageOnboarding.ShowGoToSledGarage " + NameOf(sledGarageButton) + " " + owner.gameObject().name + " " +
         NameOf(powerBadge ? &powerBadge->transform() : nullptr));
}
void GarageOnboarding::ShowUpgradeReminder(engine::Transform* sledGarageButton, engine::Component& owner) {
  Record("GarageOnboarding.ShowUpgradeReminder " + NameOf(sledGarageButton) + " " + owner.gameObject().name);
}
void GarageOnboarding::ShowSled2Onboarding(engine::Transform* sledGarageButton) {
  Record("GarageOnboarding.ShowSled2Onboarding " + NameOf(sledGarageButton));
}

namespace {
engine::Handle<engine::GameObject> OptionsPanel() {
  namespace L = PopupLayout;
  auto root = L::Root("OptionsPopup");
  auto* popup = root->AddComponent<OptionsPopup>();
  popup->blurBackground = true;
  root->AddComponent<engine::CanvasGroup>();
  root->AddComponent<engine::Animator>()->SetController(Popup<>::StandardAnimatorController());
  engine::RectTransform* panel = L::Panel(root->transform(), {1000, 520});
  LocalizeLabel(*L::Label(*L::Box(*panel, "Title", {0.5f, 1}, {0, -90}, {920, 130}), 56, true),
                "Popup/OptionsPopup/Title");
  L::Button(*panel, "CloseButton", {0.5f, 0}, {0, 90}, {320, 110}, LocalizationManager::GetTranslation("General/OK"))
      ->onClick.AddListener([popup] { popup->Close(); });
  return root;
}
}  // namespace

namespace {
// The banner's key where the banner goes, Open and close side by side.
engine::Handle<engine::GameObject> BattlepassPanel() {
  namespace L = PopupLayout;
  auto root = L::Root("BattlepassPopup");
  auto* popup = root->AddComponent<BattlepassPopup>();
  popup->blurBackground = true;
  root->AddComponent<engine::CanvasGroup>();
  root->AddComponent<engine::Animator>()->SetController(Popup<>::StandardAnimatorController());
  engine::RectTransform* panel = L::Panel(root->transform(), {1000, 520});
  popup->title = L::Label(*L::Box(*panel, "Title", {0.5f, 1}, {0, -90}, {920, 130}), 56, true);
  LocalizeLabel(*popup->title, "Popup/BattlepassPopup/Title");
  popup->bannerLabel = L::Label(*L::Box(*panel, "Banner", {0.5f, 0.5f}, {0, 30}, {920, 120}), 36, false);
  engine::RectTransform* picture = L::Box(*panel, "BannerImage", {0.5f, 0.5f}, {0, 30}, {690, 230});
  popup->banner = picture->gameObject().AddComponent<engine::RawImage>();
  popup->banner->raycastTarget = false;
  // Hidden until LoadBackground has a texture for it, so the key in the label at the same spot
  // shows in the meantime.
  picture->gameObject().SetActive(false);
  // The buttons stand 360 apart, at 180 and -180, and are 320 wide, which leaves a gap of 40
  // between them.
  popup->openButton = L::Button(*panel, "OpenButton", {0.5f, 0}, {180, 90}, {320, 110},
                                LocalizationManager::GetTranslation("Popup/BattlepassPopup/Open"));
  popup->openButton->onClick.AddListener([popup] { popup->OnClickOpen(); });
  popup->closeButton = L::Button(*panel, "CloseButton", {0.5f, 0}, {-180, 90}, {320, 110},
                                 LocalizationManager::GetTranslation("General/OK"));
  popup->closeButton->onClick.AddListener([popup] { popup->Close(1); });
  return root;
}
}  // namespace

// Registers builder functions only; no panel is made until one of them is called. A type derived
// from LeastPopup needs both an entry here and an explicit instantiation above.
void RegisterMenuStandins() {
  UIResources::RegisterPopup<OptionsPopup>(OptionsPanel);
  UIResources::RegisterMenu<StoreMenu>([] {
    return MenuPanel<StoreMenu>("Menu/StoreMenu/Title", {0.12f, 0.1f, 0.22f, 1.0f});
  });
  UIResources::RegisterMenu<BikeMenu>([] {
    return MenuPanel<BikeMenu>("Menu/BikeMenu/Title", {0.1f, 0.12f, 0.16f, 1.0f});
  });
  UIResources::RegisterMenu<BikesMenu>([] {
    return MenuPanel<BikesMenu>("Menu/BikesMenu/Title", {0.1f, 0.12f, 0.16f, 1.0f});
  });
  UIResources::RegisterMenu<GarageMenu>([] {
    return MenuPanel<GarageMenu>("Menu/GarageMenu/Title", {0.1f, 0.12f, 0.16f, 1.0f});
  });
  UIResources::RegisterMenu<CustomizationMenu>([] {
    return MenuPanel<CustomizationMenu>("Menu/CustomizationMenu/Title", {0.14f, 0.1f, 0.16f, 1.0f});
  });
  UIResources::RegisterPopup<ClaimUpdateRewardPopup>(
      [] { return PopupPanel<ClaimUpdateRewardPopup>("Popup/ClaimUpdateRewardPopup/Title"); });
  UIResources::RegisterPopup<PleaseUpdatePopup>(
      [] { return PopupPanel<PleaseUpdatePopup>("Popup/PleaseUpdatePopup/Title"); });
  UIResources::RegisterPopup<LubrexPopup>([] { return PopupPanel<LubrexPopup>("Popup/LubrexPopup/Title"); });
  UIResources::RegisterPopup<MainMenuRewardedAdPopup>(
      [] { return PopupPanel<MainMenuRewardedAdPopup>("Popup/MainMenuRewardedAdPopup/Title"); });
  UIResources::RegisterPopup<DailyDashLockedPopup>(
      [] { return PopupPanel<DailyDashLockedPopup>("Popup/DailyDashLockedPopup/Title"); });
  // Has its own builder because PopupPanel would leave the banner, its label and the open button
  // null.
  UIResources::RegisterPopup<BattlepassPopup>(BattlepassPanel);
  RegisterDailyDashMenu();
}
