#include "menus/skillschool/DrillyardTeacherPopup.h"

#include "core/GameObject.h"
#include "core/Time.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DrawnGraphics.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/localization/LocalizationManager.h"
#include "race/presentation/audio/Audio.h"
#include "ui/framework/PopupLayout.h"
#include "ui/framework/UIResources.h"

namespace {

namespace L = PopupLayout;

engine::Handle<engine::GameObject> Build() {
  auto root = L::Root("DrillyardTeacherPopup");
  auto* popup = root->AddComponent<DrillyardTeacherPopup>();
  root->AddComponent<engine::CanvasGroup>();
  root->AddComponent<engine::Animator>()->SetController(Popup<>::StandardAnimatorController());
  popup->blurBackground = true;
  DrillyardTeacherPopup* p = popup;
  // A tap anywhere: the whole screen is the button.
  auto* whole = root->AddComponent<engine::Image>();
  whole->color = {0, 0, 0, 0.01f};
  popup->wholeScreenButton = root->AddComponent<engine::Button>();
  popup->wholeScreenButton->onClick.AddListener([p] { p->OnClickClose(); });
  engine::RectTransform* panel = L::Panel(root->transform(), {1000, 420});
  popup->teacherSaysLabel = L::Label(*L::Box(*panel, "TeacherSays", {0.5f, 0.5f}, {0, 0}, {900, 340}), 40, false);
  engine::RectTransform* corner = L::Box(*panel, "CornerButton", {1, 1}, {-20, -20}, {90, 90});
  corner->gameObject().AddComponent<engine::Image>()->color = {0.8f, 0.2f, 0.2f, 1};
  corner->gameObject().AddComponent<engine::PlainColour>();
  L::Label(*L::Box(*corner, "X", {0.5f, 0.5f}, {0, 0}, {90, 90}), 48, false)->SetText("X");
  popup->cornerButton = corner->gameObject().AddComponent<engine::Button>();
  popup->cornerButton->onClick.AddListener([p] { p->OnClickClose(); });
  return root;
}

}  // namespace

void DrillyardTeacherPopup::SetText(const std::string& key) {
  if (teacherSaysLabel) teacherSaysLabel->SetText(LocalizationManager::GetTranslation(std::string(kTermPrefix) + key));
}

void DrillyardTeacherPopup::Initialize(const std::string& key, float minimumTime, std::function<void()> quit) {
  canQuitAfterTime = minimumTime;
  if (cornerButton) cornerButton->gameObject().SetActive(false);
  if (wholeScreenButton) wholeScreenButton->SetInteractable(true);
  SetText(key);
  onQuit = std::move(quit);
}

void DrillyardTeacherPopup::InitializeWithCornerButton(const std::string& key, float minimumTime,
                                                       std::function<void()> quit) {
  canQuitAfterTime = minimumTime;
  SetText(key);
  onQuit = std::move(quit);
  if (wholeScreenButton) wholeScreenButton->SetInteractable(false);
  if (cornerButton) cornerButton->gameObject().SetActive(true);
}

void DrillyardTeacherPopup::SetAnimationSpeed(float speed) {
  if (auto* animator = GetComponent<engine::Animator>()) animator->speed = speed;
}

void DrillyardTeacherPopup::Update() { aliveTimer += engine::Time::deltaTime(); }

void DrillyardTeacherPopup::OnClickClose() {
  if (aliveTimer < canQuitAfterTime) return;
  Audio::PlaySoundCoolDown(kCloseSound, kCloseSoundCoolDown);
  CloseImmediate();
}

void DrillyardTeacherPopup::OnLeave() {
  Popup<DrillyardTeacherPopup>::OnLeave();
  if (auto quit = std::move(onQuit)) {
    onQuit = nullptr;
    quit();
  }
}

void DrillyardTeacherPopup::RegisterTemplate() { UIResources::RegisterPopup<DrillyardTeacherPopup>(&Build); }

DrillyardTeacherPopup* DrillyardTeacherPopup::Show(const std::string& key, float minimumTime, bool cornerButtonOnly,
                                                   std::function<void()> quit) {
  DrillyardTeacherPopup* popup = Popup<DrillyardTeacherPopup>::Open();
  if (!popup) return nullptr;
  if (cornerButtonOnly)
    popup->InitializeWithCornerButton(key, minimumTime, std::move(quit));
  else
    popup->Initialize(key, minimumTime, std::move(quit));
  return popup;
}
