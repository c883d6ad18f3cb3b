#pragma once
// Popups: dialogs above the menus (and above a race). Every open popup is kept in one list in
// the order it was shown; the last is current. Each popup lives on a canvas of its own
// (PopupCanvas) whose backdrop can show a blurred picture of the screen behind it, and opens
// and closes through a PopupTransition (an animator's "Open"/"Close" states, or the tween
// description).
//
//   class AlertPopup : public Popup<AlertPopup> { ... };
//   AlertPopup* a = Popup<AlertPopup>::Open();   // from "Menu/Popups/AlertPopup"
//   if (Popup<>::current() == a) ...              // Popup<> is the base every popup shares
//
// Templates are code factories (engine::ResourceFactory): a caller may pass one instead of the
// registered resource. Main thread only.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/Component.h"
#include "core/GameObject.h"
#include "core/Object.h"
#include "core/Resources.h"
#include "core/Math.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "ui/framework/TweenTransitions.h"
#include "ui/framework/UIResources.h"

namespace engine {
class RawImage;
}  // namespace engine

class PopupCanvas;
class BlurBackground;
class PopupTransition;

// A popup's template: builds the popup's object tree (the popup component on its root).
using PopupTemplate = engine::ResourceFactory;

template <class T = void>
class Popup;

template <>
class Popup<void> : public engine::Component, public TweenTransitionOwner {
 public:
  // Depth step between popups along z; the first slot is at -kZStep.
  static constexpr float kZStep = 3000.0f;

  Popup();
  ~Popup() override;

  // Covers the whole screen: while it is fully shown the menu background does not render.
  bool isHidingBackgroundScene = false;
  bool useDefaultOpenSound = true;
  bool useDefaultCloseSound = true;
  // Runs at the end of the closing transition, after OnLeave.
  std::function<void()> onClose;
  // The backdrop shows the blurred capture of the screen (a template setting).
  bool blurBackground = false;
  // Transitions drive the animator's "Open" and "Close" states; false: the tween description.
  bool useAnimator = true;
  // The tween description; its owner is this popup once created.
  TweenTransitions transitions;

  // The newest open popup, or null.
  static Popup<>* current();
  static bool isShowingPopup();
  template <class T>
  static bool IsOpen();
  // -3000 times the number of open popups.
  static int ZPosition();
  // The open popups, oldest first.
  static const std::vector<Popup<>*>& popupList();
  // Destroys every open popup, newest first, without running any hook.
  static void DestroyAll();
  // Applied to every popup canvas when it is shown.
  static engine::RenderMode popupCanvasRenderMode;
  // The animator the standard templates carry: "Open" and "Close" states of 0.3 s each (a
  // fade and a slight grow, a fade and a slight shrink), started by the triggers of those names.
  static engine::AnimatorControllerRef StandardAnimatorController();
  // Depth slots now held (null: free), for tests and the developer views.
  static const std::vector<Popup<>*>& zPositionSlots();

  void Show(bool animateTransition);
  // The backdrop hides what is behind it (black), or shows it blurred.
  void SetOpaqueBackground(bool opaque);
  bool useOpaqueBackground() const;
  void Close();
  void CloseImmediate();
  // Closes without destroying: Show brings it back.
  void Hide();

  // What the back key does while this popup is current.
  virtual void OnClickBackButton() = 0;
  virtual void BeforeEnter();
  virtual void BeforeLeave();
  virtual void OnEnter() {}
  virtual void OnLeave() {}
  virtual void OnClickBack() { Close(); }

  // Registers (and removes) the popup as covering the menu background.
  void OnTransitionEnded() override;
  void OnCloseTransitionStarted() override;

  PopupCanvas* canvas() const { return canvas_.Get(); }
  void SetCanvas(PopupCanvas* canvas);
  engine::Animator* animator() const { return animator_.Get(); }
  void SetAnimator(engine::Animator* animator);
  engine::CanvasGroup* canvasGroup() const { return canvasGroup_.Get(); }
  void SetCanvasGroup(engine::CanvasGroup* group);
  bool isDestroyed() const { return isDestroyed_; }
  // The concrete type's name ("AlertPopup"), also the popup object's name.
  const std::string& typeName() const { return typeName_; }

 protected:
  void OnDisable() override;
  void OnDestroy() override;

  // Create for a type name: the shared body of PopupT<T>::Create. Null when the template or the
  // popup canvas is missing (logged).
  static Popup<>* CreateNamed(const std::string& typeName, const PopupTemplate& templ, bool animateTransition);

 private:
  void AttachTransitions();
  void TakeDepthSlot();
  void FreeDepthSlot();
  void LeaveList();
  void NoteClosedWhileCapturing();
  void RemoveBackgroundRegistration();

  engine::Handle<PopupCanvas> canvas_;
  engine::Handle<engine::Animator> animator_;
  engine::Handle<engine::CanvasGroup> canvasGroup_;
  std::string typeName_;
  bool isDestroyed_ = false;
  bool registeredOnBackground_ = false;
  // Close, CloseImmediate or Hide has run since it was last shown.
  bool closing_ = false;
  // Closed or hidden before its capture finished: the capture does not show it after all.
  bool closedWhileCapturing_ = false;
};

// T is the concrete popup type.
template <class T>
class Popup : public Popup<void> {
 public:
  // A new T from the template (none: "Menu/Popups/<T>"), or null when it could not be made.
  static T* Create(const PopupTemplate& templ, bool animateTransition) {
    return dynamic_cast<T*>(CreateNamed(engine::TypeName<T>(), templ, animateTransition));
  }
  static T* Open(const PopupTemplate& templ = {}) { return Create(templ, true); }
  static T* OpenImmediate(const PopupTemplate& templ = {}) { return Create(templ, false); }
};

template <class T>
bool Popup<void>::IsOpen() {
  for (Popup<>* p : popupList())
    if (dynamic_cast<T*>(p)) return true;
  return false;
}

// A popup's own canvas, made from "Menu/PopupCanvas": the popup under `root`, the full-screen
// backdrop `rawImage` behind it, tinted by blurColor and showing the blurred capture of the
// screen (BlurBackground) when the popup asks for it.
class PopupCanvas : public engine::Component {
 public:
  static constexpr const char* kResourcePath = "Menu/PopupCanvas";

  engine::Canvas* canvas = nullptr;
  // The backdrop is plain black at full opacity instead of the tinted blur.
  bool useOpaqueBackground = false;
  engine::Transform* root = nullptr;
  engine::RawImage* rawImage = nullptr;
  // The capture and its four materials (from the template).
  BlurBackground* capture = nullptr;
  // Runs when the capture routine has finished.
  std::function<void()> OnBackgroundCaptured;
  // The backdrop's tint, read from rawImage when the canvas wakes.
  engine::Color blurColor;

  // The template: an overlay of the screen above the menus and the race's HUD, its backdrop
  // (a full-screen raw image, a cool grey tint) and the root the popup goes under.
  static engine::Handle<engine::GameObject> Build();
  static constexpr int kSortingOrder = 200;

  // A new canvas that starts its capture (of the screen only when asked), or null when the
  // template is missing (logged).
  static PopupCanvas* Create(bool captureBackgroundForBlur);

  // The backdrop amount, 0 to 1: the tint's alpha (black and opaque with useOpaqueBackground).
  float blur() const { return m_blur; }
  void SetBlur(float value);

  // The template's sorting order and world z, kept so that showing again starts from them.
  int templateSortingOrder() const { return templateSortingOrder_; }
  float templateZ() const { return templateZ_; }
  // The capture has started and not finished.
  bool isCapturing() const { return capturing_; }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void Captured();
  float m_blur = 0;
  int templateSortingOrder_ = 0;
  float templateZ_ = 0;
  bool capturing_ = false;
};

// Added to a popup for one opening or closing transition.
class PopupTransition : public engine::Component {
 public:
  // Seconds of the backdrop fade in the tween path and without an animator.
  static constexpr float blurDuration = 0.2f;

  // A popup is waiting for its backdrop capture before it is shown. One flag for every popup:
  // the first finished capture clears it.
  static bool isCapturingBlurBackground;
  static bool isTransitioning();
  static const std::vector<PopupTransition*>& activeTransitions();

  static void Open(Popup<>& popup);
  static void Close(Popup<>& popup, bool destroyPopup);

 protected:
  void OnDestroy() override;

 private:
  engine::Routine PlayOpen(engine::Handle<Popup<>> popup);
  engine::Routine PlayClose(engine::Handle<Popup<>> popup, bool destroyPopup);
  static engine::Routine FadeOpen(engine::Handle<Popup<>> popup);
  static engine::Routine FadeClose(engine::Handle<Popup<>> popup);
  void Enter();
  void Leave();
  bool active_ = false;
};
