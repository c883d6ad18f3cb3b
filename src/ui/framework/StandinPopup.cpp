/*
 * Tracks one open popup for each type T and builds a plain panel with title, message and close
 * button. The slot returned by Open<T>() is the shared state: OpenOne fills it, while Close and
 * OnDestroy empty it if it still names the popup concerned.
 */
#include "ui/framework/StandinPopup.h"

#include "core/Engine.h"
#include "engine/ui/Canvas.h"
#include "foundation/localization/LocalizationManager.h"
#include "ui/framework/PopupLayout.h"
#include "ui/framework/UIResources.h"
#include "ui/widgets/WidgetArt.h"

namespace {

template <class T>
T*& Open() {
  // Returned by reference so callers can assign it. Each T has its own slot, and the listener is
  // added once, on the first call for that T.
  static T* open = nullptr;
  // A reset drops every object without callbacks: forget the open popup with them.
  static const int resetListener = engine::Engine::AddResetListener([] { open = nullptr; });
  (void)resetListener;
  return open;
}

template <class T>
engine::Handle<engine::GameObject> Build(const char* name) {
  namespace L = PopupLayout;
  auto root = L::Root(name);
  T* popup = root->template AddComponent<T>();
  // The backdrop shows, and takes the pointers from what is behind.
  popup->blurBackground = true;
  root->template AddComponent<engine::CanvasGroup>();
  root->template AddComponent<engine::Animator>()->SetController(Popup<>::StandardAnimatorController());
  engine::RectTransform* panel = L::Panel(root->transform(), {1000, 560});
  popup->title = widgets::Label(
      *widgets::Box(*panel, {.name = "Title", .anchor = {0.5f, 1}, .position = {0, -80}, .size = {920, 110}}),
      {.fontSize = 60, .bold = true});
  popup->message = widgets::Label(*widgets::Box(*panel, {.name = "Message", .position = {0, 10}, .size = {920, 200}}),
                                  {.fontSize = 44});
  popup->closeButton =
      L::Button(*panel, {.name = "CloseButton", .anchor = {0.5f, 0}, .position = {0, 90}, .size = {320, 110}},
                LocalizationManager::GetTranslation("General/OK"));
  T* self = popup;
  popup->closeButton->onClick.AddListener([self] { self->Close(); });
  return root;
}

}  // namespace

template <class T>
T* StandinPopup<T>::current() {
  return Open<T>();
}

template <class T>
T* StandinPopup<T>::OpenOne() {
  // The old popup must close while the slot still names it; overwriting the slot first would make
  // its Close return early.
  if (T* open = Open<T>()) open->Close();
  T* popup = Popup<T>::Open();
  Open<T>() = popup;
  return popup;
}

template <class T>
void StandinPopup<T>::Close() {
  // Ignores a repeated close or one from a replaced popup, so each is recorded once.
  if (Open<T>() != this) return;
  Open<T>() = nullptr;
  StandinPopupCalls::Add(this->typeName() + ".Close");
  Popup<T>::Close();
}

template <class T>
void StandinPopup<T>::OnDestroy() {
  // Compared first because a replaced popup may be destroyed after its successor has taken the
  // slot.
  if (Open<T>() == this) Open<T>() = nullptr;
  Popup<T>::OnDestroy();
}

void RegisterStandinPopups() {}
