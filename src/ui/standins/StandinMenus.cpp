/*
 * Provides minimal main, game mode and career menus from one shared template. RegisterUIStandins
 * ties each menu type to a builder. MainMenu also does background work: entering it starts the
 * asset downloads, and its Update drives attribution and push messaging.
 */
#include "ui/standins/StandinMenus.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "foundation/files/DownloadableAssetManager.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/promise/PromiseFactory.h"
#include "ui/framework/UIResources.h"
#include "userdata/Analytics.h"
#include "userdata/MyUserData.h"
#include "userdata/SingularInterface.h"
#include "userdata/UserDataManager.h"
#include "userdata/sections/Career.h"
#include "ui/widgets/FormWidgets.h"

std::string MainMenu::localizedTitle() const { return LocalizationManager::GetTranslation("Menu/MainMenu/Title"); }

// The optional group starts only after the main one has finished, whether that succeeded or
// failed, so the two do not compete. Without a global host nothing is downloaded.
void MainMenu::OnEnter() {
  engine::Component* host = Tessolt::PromiseFactory::GlobalHost();
  if (!host) return;
  const engine::Handle<engine::Component> global(host);
  // The downloads can outlast this menu, so the callback holds a handle to the host and tests it
  // before starting the second group.
  auto optional = [global] {
    if (global.IsAlive())
      DownloadableAssetManager::DownloadDependencies(global, AssetBundleGroup::optional).Fail([] {});
  };
  DownloadableAssetManager::DownloadDependencies(global, AssetBundleGroup::main).Then(optional).Fail(optional);
}

// Checks the messaging flags first, so the career is not looked up once messaging is initialised.
// Career data is read only after it has loaded.
void MainMenu::Update() {
  SingularInterface::InitializeOnceConsentIsResolved();
  if (!Analytics::isReadyToEnableFirebaseMessaging() || Analytics::isFirebaseMessagingInitialized) return;
  const auto& career = PlayerData().career;
  if (!career.isLoaded) return;
  // Tracks count from 0, so index 3 is the fourth; no progress entry counts as not won.
  const auto* track = career.data.GetTrackProgress(1, 3);
  if (track && track->won) Analytics::EnableFirebaseMessaging();
}
std::string GameModeMenu::localizedTitle() const {
  return LocalizationManager::GetTranslation("Menu/GameModeMenu/Title");
}
std::string CareerMenu::localizedTitle() const { return LocalizationManager::GetTranslation("Menu/CareerMenu/Title"); }

namespace {

// A full-screen panel with its title, fading in and out over the menus' fade time.
template <class T>
engine::Handle<engine::GameObject> MenuTemplate(const char* titleTerm, engine::Color backdrop) {
  engine::Handle<engine::GameObject> go = engine::CreateUIObject(UIResources::ShortTypeName<T>());
  engine::RectTransform* rt = engine::AsRect(*go);
  rt->Stretch();
  auto* group = go->AddComponent<engine::CanvasGroup>();
  go->AddComponent<engine::Image>()->color = backdrop;
  auto* menu = go->AddComponent<T>();
  // The menu and its fade share this one CanvasGroup, and the Animator is turned off so that the
  // fade alone handles opening and closing.
  menu->SetCanvasGroup(group);
  menu->useAnimator = false;
  TweenTransitions::TransitionAnimation fade;
  fade.transitionType = TweenTransitions::TransitionType::Fade;
  fade.animationFadeObject = engine::Handle<engine::CanvasGroup>(group);
  fade.openDuration = fade.closeDuration = Menu<>::fadeInTimeSeconds;
  menu->transitions.animations.push_back(fade);

  engine::RectTransform* title = engine::AsRect(*engine::CreateUIObject("Title", rt));
  title->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  title->SetSizeDelta({1400, 200});
  auto* text = title->gameObject().AddComponent<engine::Text>();
  text->fontSize = 96;
  text->bold = true;
  text->alignment = engine::TextAnchor::MiddleCenter;
  text->color = engine::Color::white();
  text->raycastTarget = false;
  LocalizeLabel(*text, titleTerm);
  return go;
}

}  // namespace

// Each title term repeats the one in that menu's localizedTitle(), so change both together.
void RegisterUIStandins() {
  UIResources::RegisterMenu<MainMenu>([] {
    return MenuTemplate<MainMenu>("Menu/MainMenu/Title", {0.06f, 0.14f, 0.24f, 1.0f});
  });
  UIResources::RegisterMenu<GameModeMenu>([] {
    return MenuTemplate<GameModeMenu>("Menu/GameModeMenu/Title", {0.08f, 0.2f, 0.3f, 1.0f});
  });
  UIResources::RegisterMenu<CareerMenu>([] {
    return MenuTemplate<CareerMenu>("Menu/CareerMenu/Title", {0.1f, 0.24f, 0.2f, 1.0f});
  });
}
