#include "ui/standins/StandinMenus.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "foundation/localization/LocalizationManager.h"
#include "ui/framework/UIResources.h"
#include "userdata/Analytics.h"
#include "userdata/MyUserData.h"
#include "userdata/SingularInterface.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"
#include "userdata/Wallet.h"
#include "userdata/sections/Career.h"
#include "ui/widgets/FormWidgets.h"

std::string CareerMenu::localizedTitle() const { return LocalizationManager::GetTranslation("Menu/CareerMenu/Title"); }

void CareerMenu::BeforeEnter() {
  auto& data = PlayerData();
  Wallet& wallet = data.wallet();
  if (!wallet.OwnsZone(1)) wallet.UnlockZone(1, std::string("unlock_first_zone"));
  for (int32_t zone = 2; zone <= ZarnNet::Glimra::UserData::kCareerZoneCount; ++zone) {
    if (wallet.OwnsZone(zone)) continue;
    if (data.careerZoneProgress[static_cast<size_t>(zone - 2)].data.tracksLeftToComplete() != 0) continue;
    wallet.UnlockZone(zone, std::string("finished_last_career_track"));
    wallet.Save();
  }
}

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

void RegisterUIStandins() {
  UIResources::RegisterMenu<CareerMenu>([] {
    return MenuTemplate<CareerMenu>("Menu/CareerMenu/Title", {0.1f, 0.24f, 0.2f, 1.0f});
  });
}
