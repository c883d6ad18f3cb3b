#include "ui/framework/BackButtonHandler.h"

#include "core/Application.h"
#include "core/Log.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "foundation/build/BuildInfo.h"
#include "foundation/util/Log.h"
#include "ui/UIServices.h"
#include "foundation/localization/LocalizationManager.h"
#include "ui/framework/LoadingScreen.h"
#include "ui/framework/Menu.h"
#include "ui/framework/MenuTransition.h"
#include "ui/framework/Popup.h"
#include "ui/framework/SledPowerPanelView.h"
#include "ui/framework/StandardPopups.h"
#include "ui/framework/TopBarView.h"

namespace {

bool Ask(const std::function<bool()>& f) { return f && f(); }

// The top bar beside a menu on top, whose buttons the keys reach too: a popup, an advert or a
// race's loading screen covers it.
engine::GameObject* TopBarBeside() {
  Menu<>* menu = Menu<>::current();
  if (!menu || BackButtonHandler::TopScreen() != &menu->gameObject()) return nullptr;
  const auto& bar = UIServices::Get().topBar;
  TopBarView* view = bar ? bar() : nullptr;
  if (!view || !view->isActive()) return nullptr;
  // The bar is a scene component behind its view.
  auto* component = dynamic_cast<engine::Component*>(view);
  return component ? &component->gameObject() : nullptr;
}

// The menus that ask before the game ends, by their type's name.
bool AsksToQuit(const Menu<>& menu) { return menu.menuName() == "MainMenu" || menu.menuName() == "TermsOfServiceMenu"; }

}  // namespace

bool BackButtonHandler::WentDown() {
  return engine::Input::GetKeyDown(engine::KeyCode::Escape) ||
         engine::Input::GetPadButtonDown(engine::Input::kAnyPad, engine::PadButton::B);
}

void BackButtonHandler::Init() { engine::DontDestroyOnLoad(gameObject()); }

engine::GameObject* BackButtonHandler::TopScreen() {
  if (const auto& advert = UIServices::Get().advertOnScreen)
    if (engine::GameObject* screen = advert()) return screen;
  if (Popup<>* popup = Popup<>::current()) return &popup->gameObject();
  // A race's loading screen covers the menus: its "Go to race" takes Enter and pad A.
  if (LoadingScreen* loading = LoadingScreen::weakInstance(); loading && loading->isShowing())
    return &loading->gameObject();
  Menu<>* menu = Menu<>::current();
  return menu ? &menu->gameObject() : nullptr;
}

void BackButtonHandler::Update() {
  // The keys and pads steer the screen on top.
  if (engine::EventSystem* events = engine::EventSystem::current(); events && !events->navigationRoot) {
    events->navigationRoot = [] { return TopScreen(); };
    events->navigationBeside = [] { return TopBarBeside(); };
  }
  if (WentDown()) OnBackKey();
}

void BackButtonHandler::OnBackKey() {
  const UIServices& ui = UIServices::Get();
  // An advert over everything takes the key itself.
  if (ui.advertOnScreen && ui.advertOnScreen()) return;
  if (Ask(ui.duelMatchmakingShowing) || MenuTransition::isTransitioning() || Ask(ui.onboardingOverlayExists)) return;
  if (LoadingScreen* loading = LoadingScreen::weakInstance(); loading && loading->isShowing()) {
    // Only its menu button answers, when it can be pressed (the race is left for the menus).
    SledPowerPanelView* panel = loading->opponentBikePowerWarning();
    if (panel && panel->isMenuButtonInteractable()) panel->OnMenuClicked();
    return;
  }
  if (Ask(ui.raceModeExists)) {
    if (Popup<>* popup = Popup<>::current())
      popup->OnClickBackButton();
    else if (ui.raceModeBack)
      ui.raceModeBack();
    return;
  }
  if (ZarnothUtils::BuildInfo::buildAppBundle && Ask(ui.assetPackDownloading)) {
    if (!ui.abortAssetPackDownload) {
      InMenus();
      return;
    }
    engine::Handle<BackButtonHandler> self(this);
    ui.abortAssetPackDownload([self] {
      if (BackButtonHandler* h = self.Get()) h->InMenus();
    });
    return;
  }
  InMenus();
}

void BackButtonHandler::InMenus() {
  ZarnothUtils::Log::CrashlyticsLog("android_back_button", "anywhere", ZarnothUtils::LogType::Log);
  OnClickClose();
}

void BackButtonHandler::OnClickClose() {
  if (LoadingScreen* loading = LoadingScreen::weakInstance();
      loading && loading->gameObject().activeInHierarchy() && loading->isShowing())
    return;
  if (Popup<>* popup = Popup<>::current()) {
    if (Popup<>::isShowingPopup() && popup->gameObject().activeInHierarchy()) popup->OnClickBackButton();
    return;
  }
  Menu<>* menu = Menu<>::current();
  if (!menu) {
    if (!quitsWhereNothingTakesIt) return;
    engine::Log::Info("Back key: no menu, popup or race takes it; the game ends");
    engine::Application::Quit();
    return;
  }
  if (AsksToQuit(*menu)) {
    GenericPopup::ShowNonLocalized(DialogType::YesNo, LocalizationManager::GetTranslation("Popup/ExitGamePopup/Title"),
                                   LocalizationManager::GetTranslation("Popup/ExitGamePopup/Description"), "Yes", "No")
        .Then([](int32_t result) {
          if (result == static_cast<int32_t>(DialogResult::Yes)) engine::Application::Quit();
        });
    return;
  }
  if (MenuCanvas* canvas = MenuCanvas::weakInstance()) canvas->OnClickBackButton();
}
