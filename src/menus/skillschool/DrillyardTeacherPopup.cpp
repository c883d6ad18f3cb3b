/*
 * Shows a translated line from the teacher and holds it for a minimum time. Build wires the
 * full-screen button and the corner button to the same close handler; the two initialisers choose
 * which of them is live. Update counts the time shown, OnClickClose compares it with the minimum,
 * and OnLeave hands control back through onQuit.
 */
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
#include "ui/widgets/WidgetArt.h"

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
  // Almost clear: the image is there to give the full-screen button an area to tap, not to be
  // seen.
  whole->color = {0, 0, 0, 0.01f};
  popup->wholeScreenButton = root->AddComponent<engine::Button>();
  popup->wholeScreenButton->onClick.AddListener([p] { p->OnClickClose(); });
  engine::RectTransform* panel = L::Panel(root->transform(), {1000, 420});
  popup->teacherSaysLabel =
      widgets::Label(*widgets::Box(*panel, {.name = "TeacherSays", .size = {900, 340}}), {.fontSize = 40});
  engine::RectTransform* corner =
      widgets::Box(*panel, {.name = "CornerButton", .anchor = {1, 1}, .position = {-20, -20}, .size = {90, 90}});
  corner->gameObject().AddComponent<engine::Image>()->color = {0.8f, 0.2f, 0.2f, 1};
  corner->gameObject().AddComponent<engine::PlainColour>();
  widgets::Label(*widgets::Box(*corner, {.name = "X", .size = {90, 90}}), {.fontSize = 48})->SetText("X");
  popup->cornerButton = corner->gameObject().AddComponent<engine::Button>();
  popup->cornerButton->onClick.AddListener([p] { p->OnClickClose(); });
  return root;
}

}  // namespace

void DrillyardTeacherPopup::SetText(const std::string& key) {
  if (teacherSaysLabel) teacherSaysLabel->SetText(LocalizationManager::GetTranslation(std::string(kTermPrefix) + key));
}

// Sets up the variant that closes on a tap anywhere. aliveTimer is not reset here, so the minimum
// counts from when the popup began updating. A callback from an earlier call is replaced without
// being run.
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
  // The full-screen button stays in place but stops responding, so taps beside the corner button
  // do nothing. The back key still reaches OnClickClose in this variant.
  if (wholeScreenButton) wholeScreenButton->SetInteractable(false);
  if (cornerButton) cornerButton->gameObject().SetActive(true);
}

void DrillyardTeacherPopup::SetAnimationSpeed(float speed) {
  if (auto* animator = GetComponent<engine::Animator>()) animator->speed = speed;
}

void DrillyardTeacherPopup::Update() { aliveTimer += engine::Time::deltaTime(); }

void DrillyardTeacherPopup::OnClickClose() {
  // With a minimum of 1.5, a tap at 1.2 seconds is ignored without a sound and one at exactly 1.5
  // closes. A minimum of 0 allows closing at once.
  if (aliveTimer < canQuitAfterTime) return;
  Audio::PlaySoundCoolDown(kCloseSound, kCloseSoundCoolDown);
  CloseImmediate();
}

void DrillyardTeacherPopup::OnLeave() {
  Popup<DrillyardTeacherPopup>::OnLeave();
  // The callback is moved out and the member cleared before the call, because a moved-from
  // std::function has no guaranteed state. A second OnLeave, or one caused by the callback itself,
  // then finds nothing to run.
  if (auto quit = std::move(onQuit)) {
    onQuit = nullptr;
    quit();
  }
}

void DrillyardTeacherPopup::RegisterTemplate() { UIResources::RegisterPopup<DrillyardTeacherPopup>(&Build); }

DrillyardTeacherPopup* DrillyardTeacherPopup::Show(const std::string& key, float minimumTime, bool cornerButtonOnly,
                                                   std::function<void()> quit) {
  DrillyardTeacherPopup* popup = Popup<DrillyardTeacherPopup>::Open();
  // When the popup cannot be opened, quit is not called. A caller that waits for it must check for
  // null.
  if (!popup) return nullptr;
  if (cornerButtonOnly)
    popup->InitializeWithCornerButton(key, minimumTime, std::move(quit));
  else
    popup->Initialize(key, minimumTime, std::move(quit));
  return popup;
}
