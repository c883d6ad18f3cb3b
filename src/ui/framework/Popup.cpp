/*
 * Builds popups on canvases of their own and runs them from first showing to closing. CreateNamed
 * makes the popup and its PopupCanvas, which captures the background; for an animated popup the
 * end of the capture calls Show, which lists the popup, gives it a depth slot and hands over to
 * PopupTransition. Close and Hide take it off the list at once and play the closing, after which
 * the canvas is destroyed or merely deactivated. The lists live in one PopupState as raw pointers,
 * so popups and transitions must be out of them by the end of OnDestroy.
 */
#include "ui/framework/Popup.h"

#include <algorithm>

#include "core/Engine.h"
#include "core/Log.h"
#include "core/Time.h"
#include "core/tween/Tween.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Graphic.h"
#include "enginekit/scene/UIHelpers.h"
#include "ui/UIServices.h"
#include "ui/framework/BlurBackground.h"
#include "ui/framework/TopBarView.h"

namespace {

// Added to both axes while the background is captured and subtracted again afterwards, so the
// popup returns to the place its template gave it.
constexpr float kOffScreen = 4000.0f;

// Shared by all popups. popupList is in order of showing, its last entry being the current popup;
// the slots are separate, since a popup keeps its slot when others close.
struct PopupState {
  std::vector<Popup<>*> popupList;
  // Depth slots: a popup or null. Four to begin with; more are appended when all are taken.
  std::vector<Popup<>*> zPositionSlots = std::vector<Popup<>*>(4, nullptr);
  // Holds the transitions between Enter and Leave; while it has entries,
  // PopupTransition::isTransitioning is true.
  std::vector<PopupTransition*> activeTransitions;
};

// Both statics are made on the first call, so the reset listener is registered once and before the
// state can hold anything.
PopupState& State() {
  static PopupState state;
  // An engine reset drops every object without its callbacks: forget them with it.
  static const int resetListener = engine::Engine::AddResetListener([] {
    State() = PopupState{};
    PopupTransition::isCapturingBlurBackground = false;
  });
  (void)resetListener;
  return state;
}

void PlaySound(const char* sound) {
  if (const auto& play = UIServices::Get().playSound) play(sound);
}

void RefreshTopBar() {
  const auto& topBar = UIServices::Get().topBar;
  if (TopBarView* bar = topBar ? topBar() : nullptr; bar && bar->isActive()) bar->Show();
}

// The tween description's opening or closing tween; an empty tween when it has none.
engine::Tween StartTween(Popup<>& popup, bool open) {
  if (popup.transitions.empty()) return {};
  return open ? popup.transitions.OpenTweenAnimation() : popup.transitions.CloseTweenAnimation();
}

template <class T>
void Erase(std::vector<T*>& list, const T* item) {
  list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

}  // namespace

// Read when a canvas is built and again at each Show, so a change reaches an open popup only when
// it is shown again.
engine::RenderMode Popup<>::popupCanvasRenderMode = engine::RenderMode::ScreenSpaceCamera;
bool PopupTransition::isCapturingBlurBackground = false;

// ---------------------------------------------------------------- Popup

Popup<>::Popup() = default;
Popup<>::~Popup() = default;

Popup<>* Popup<>::current() {
  const auto& list = State().popupList;
  return list.empty() ? nullptr : list.back();
}

bool Popup<>::isShowingPopup() {
  Popup<>* p = current();
  return p && !p->IsDestroyed();
}

// Follows the number of listed popups, not the depth slots: two listed popups give -6000.
int Popup<>::ZPosition() { return -3000 * static_cast<int>(State().popupList.size()); }

const std::vector<Popup<>*>& Popup<>::popupList() { return State().popupList; }
const std::vector<Popup<>*>& Popup<>::zPositionSlots() { return State().zPositionSlots; }

// Destroys from the newest down without the leave hooks or closing animation. Each entry is popped
// first so the loop moves on whether or not destruction happens at once. Destroying the canvas
// takes the popup with it, as the popup is parented below.
void Popup<>::DestroyAll() {
  auto& list = State().popupList;
  while (!list.empty()) {
    Popup<>* popup = list.back();
    if (!popup || popup->IsDestroyed()) break;
    list.pop_back();
    PopupCanvas* canvas = popup->canvas();
    engine::Destroy(canvas ? static_cast<engine::Object*>(&canvas->gameObject())
                           : static_cast<engine::Object*>(&popup->gameObject()));
  }
}

Popup<>* Popup<>::CreateNamed(const std::string& typeName, const PopupTemplate& templ, bool animateTransition) {
  const std::string path = std::string(UIResources::kPopups) + typeName;
  // A template function takes precedence; the resource path serves popups that come without one.
  const bool haveTemplate = templ || engine::Resources::Has(path);
  if (!haveTemplate) {
    engine::Log::Error("Unable to load popup " + typeName + " prefab");
    return nullptr;
  }
  // Checked before anything is instantiated, so this failure leaves no half-made popup behind.
  if (!engine::Resources::Has(PopupCanvas::kResourcePath)) {
    engine::Log::Error("Unable to load PopupCanvas prefab");
    return nullptr;
  }
  engine::Handle<engine::GameObject> object;
  if (templ) {
    engine::ConstructionScope scope;
    object = templ();
  } else {
    object = engine::Resources::Instantiate(path);
  }
  Popup<>* popup = object ? object->GetComponent<Popup<>>() : nullptr;
  if (!popup) {
    engine::Log::Error("Unable to load popup " + typeName + " prefab");
    if (object) engine::DestroyImmediate(object);
    return nullptr;
  }
  // Without an animated opening no picture is asked for, even if the popup wants a blurred
  // background.
  PopupCanvas* canvas = PopupCanvas::Create(popup->blurBackground && animateTransition);
  if (!canvas) {
    engine::DestroyImmediate(object);
    return nullptr;
  }
  object->transform().SetParent(canvas->root ? canvas->root : &canvas->transform(), false);
  popup->SetCanvas(canvas);
  object->name = typeName;
  popup->typeName_ = typeName;

  if (animateTransition) {
    // Keeps isTransitioning true during the capture, when no PopupTransition exists yet.
    PopupTransition::isCapturingBlurBackground = true;
    engine::Transform& t = popup->transform();
    t.SetLocalPosition(t.localPosition() + engine::Vector3{kOffScreen, kOffScreen, 0});
    // The capture can outlive the popup, so the callback holds a handle and clears the flag before
    // testing it.
    engine::Handle<Popup<>> handle(popup);
    canvas->OnBackgroundCaptured = [handle] {
      PopupTransition::isCapturingBlurBackground = false;
      Popup<>* p = handle.Get();
      // A popup closed during the capture has already left the list; showing it now would bring it
      // back.
      if (!p || p->closedWhileCapturing_) return;
      engine::Transform& pt = p->transform();
      pt.SetLocalPosition(pt.localPosition() - engine::Vector3{kOffScreen, kOffScreen, 0});
      p->Show(true);
    };
  }

  popup->SetAnimator(object->GetComponent<engine::Animator>());
  // The opening fade follows game time: a popup opened while the game stands still plays its
  // animator on real time, or it would never open.
  if (engine::Animator* animator = popup->animator(); animator && engine::Time::timeScale() == 0.0f)
    animator->updateMode = engine::Animator::UpdateMode::UnscaledTime;
  engine::CanvasGroup* group = object->GetComponent<engine::CanvasGroup>();
  if (!group) group = object->AddComponent<engine::CanvasGroup>();
  // Invisible until PlayOpen or an unanimated Show sets the alpha to 1.
  group->alpha = 0;
  popup->SetCanvasGroup(group);
  popup->AttachTransitions();

  // An animated popup is returned before it is shown: it joins popupList only once the capture
  // callback calls Show, so current() may not name it yet.
  if (!animateTransition) popup->Show(false);
  return popup;
}

void Popup<>::AttachTransitions() {
  transitions.popup = engine::Handle<engine::Component>(this);
  // Opened while the game stands still: its tweens run on real time, as its animator does.
  if (engine::Time::timeScale() == 0.0f) transitions.unscaledTime = true;
}

void Popup<>::Show(bool animateTransition) {
  // Lets a popup that was hidden be closed again after it is shown again.
  closing_ = false;
  // A window driven from outside waits for this before it answers the popup.
  engine::Log::Debug("Popup shown: " + typeName_);
  // The list's size is read before a new popup joins it: with a template order of 100 and two
  // popups open, the third gets 102.
  auto& list = State().popupList;
  PopupCanvas* popupCanvas = canvas();
  // From the template's order: a popup shown again does not climb by its own earlier raise.
  if (popupCanvas && popupCanvas->canvas)
    popupCanvas->canvas->sortingOrder = popupCanvas->templateSortingOrder() + static_cast<int>(list.size());
  // A popup shown again while still listed keeps its place, so the list never holds it twice.
  if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
  if (canvasGroup()) canvasGroup()->interactable = true;
  TakeDepthSlot();
  if (animateTransition) {
    PopupTransition::Open(*this);
  } else {
    gameObject().SetActive(true);
    if (popupCanvas) popupCanvas->gameObject().SetActive(true);
    if (canvasGroup()) canvasGroup()->alpha = 1;
  }
  if (popupCanvas && popupCanvas->canvas) popupCanvas->canvas->renderMode = popupCanvasRenderMode;
}

// Keeps the popup's present slot, else takes the first empty one, else appends. Slot 0 puts the
// canvas one kZStep below the template's z and slot 2 three steps below, so popups in different
// slots get different depths.
void Popup<>::TakeDepthSlot() {
  auto& slots = State().zPositionSlots;
  size_t index = std::find(slots.begin(), slots.end(), this) - slots.begin();
  // An index equal to the size means the search found nothing.
  if (index == slots.size()) {
    index = std::find(slots.begin(), slots.end(), nullptr) - slots.begin();
    if (index == slots.size())
      slots.push_back(this);
    else
      slots[index] = this;
  }
  PopupCanvas* popupCanvas = canvas();
  if (!popupCanvas) return;
  // From the template's depth, so showing again does not push the canvas further back.
  engine::Transform& t = popupCanvas->transform();
  engine::Vector3 p = t.position();
  p.z = popupCanvas->templateZ() - kZStep * static_cast<float>(index + 1);
  t.SetPosition(p);
}

// The slot is emptied, not erased: erasing would shift the indexes that the other popups' depths
// were worked out from.
void Popup<>::FreeDepthSlot() {
  for (Popup<>*& slot : State().zPositionSlots)
    if (slot == this) slot = nullptr;
}

// Must run while the canvas still reports a capture in progress; the capture callback reads the
// flag and then skips Show.
void Popup<>::NoteClosedWhileCapturing() {
  if (PopupCanvas* c = canvas(); c && c->isCapturing()) closedWhileCapturing_ = true;
}

void Popup<>::LeaveList() { Erase(State().popupList, this); }

// The depth slot stays taken through the closing animation and is freed in OnDestroy, so a popup
// opened meanwhile does not land at the same depth.
void Popup<>::Close() {
  // Once: a second close (a spinner's promise settling after its owner closed it) does nothing.
  if (closing_ || isDestroyed_) return;
  closing_ = true;
  NoteClosedWhileCapturing();
  // Done before the animation, so current() answers the popup beneath straight away.
  LeaveList();
  // Stops the popup's controls from being used while it animates out.
  if (canvasGroup()) canvasGroup()->interactable = false;
  PopupTransition::Close(*this, true);
  RemoveBackgroundRegistration();
}

// Calls the leave hooks itself because no PopupTransition runs; onClose is called from PlayClose,
// so this path does not reach it.
void Popup<>::CloseImmediate() {
  if (closing_ || isDestroyed_) return;
  closing_ = true;
  NoteClosedWhileCapturing();
  LeaveList();
  if (canvasGroup()) canvasGroup()->interactable = false;
  BeforeLeave();
  OnLeave();
  PopupCanvas* popupCanvas = canvas();
  engine::Destroy(popupCanvas ? static_cast<engine::Object*>(&popupCanvas->gameObject())
                              : static_cast<engine::Object*>(&gameObject()));
  RemoveBackgroundRegistration();
}

void Popup<>::Hide() {
  if (closing_ || isDestroyed_) return;
  closing_ = true;
  NoteClosedWhileCapturing();
  LeaveList();
  // A hidden popup is not destroyed, so OnDestroy cannot be relied on to give the slot back; Show
  // takes one again.
  FreeDepthSlot();
  if (canvasGroup()) canvasGroup()->interactable = false;
  PopupTransition::Close(*this, false);
}

void Popup<>::BeforeEnter() {
  if (useDefaultOpenSound) PlaySound("UI_popup");
}

void Popup<>::BeforeLeave() {
  if (useDefaultCloseSound) PlaySound("UI_interaction_back");
}

// Tells the background to hide at most once for each registration, so that a single matching call
// can bring it back. With no service set nothing is registered and nothing needs undoing.
void Popup<>::OnTransitionEnded() {
  if (!isHidingBackgroundScene || registeredOnBackground_) return;
  if (const auto& hide = UIServices::Get().switchSceneRenderVisibility) {
    hide(gameObject().name, false);
    registeredOnBackground_ = true;
  }
}

void Popup<>::OnCloseTransitionStarted() { RemoveBackgroundRegistration(); }

// Reached from closing, disabling and destruction; the flag makes the first call restore the
// background and the rest do nothing. The object's name identifies the registration, so it must
// not change between hiding and restoring.
void Popup<>::RemoveBackgroundRegistration() {
  if (!isHidingBackgroundScene) return;
  const auto& visibility = UIServices::Get().switchSceneRenderVisibility;
  if (visibility && registeredOnBackground_) visibility(gameObject().name, true);
  registeredOnBackground_ = false;
}

void Popup<>::SetCanvas(PopupCanvas* popupCanvas) { canvas_ = popupCanvas; }
void Popup<>::SetAnimator(engine::Animator* a) { animator_ = a; }
void Popup<>::SetCanvasGroup(engine::CanvasGroup* group) { canvasGroup_ = group; }

void Popup<>::OnDisable() { RemoveBackgroundRegistration(); }

// The last chance to drop the raw pointers to this popup from the shared state, also when it was
// destroyed without being closed.
void Popup<>::OnDestroy() {
  RemoveBackgroundRegistration();
  LeaveList();
  FreeDepthSlot();
  isDestroyed_ = true;
}

// One controller, built on first use and shared by its users. Opening takes 0.3 seconds, fading
// alpha from 0 to 1 while x and y scale grow from 0.9 to 1; closing runs the same values
// backwards. The state and trigger names must stay "Open" and "Close", because PopupTransition
// sets those triggers and waits for those states.
engine::AnimatorControllerRef Popup<>::StandardAnimatorController() {
  static const engine::AnimatorControllerRef controller = [] {
    constexpr float kSeconds = 0.3f;
    auto clip = [&](const char* name, float from, float to, float scaleFrom, float scaleTo) {
      auto c = std::make_shared<engine::AnimationClip>();
      c->name = name;
      c->length = kSeconds;
      c->curves.push_back(
          {"", engine::AnimatedProperty::Alpha, "", engine::AnimationCurve::Linear(0, from, kSeconds, to)});
      for (auto property : {engine::AnimatedProperty::LocalScaleX, engine::AnimatedProperty::LocalScaleY})
        c->curves.push_back({"", property, "", engine::AnimationCurve::EaseInOut(0, scaleFrom, kSeconds, scaleTo)});
      return c;
    };
    // Hidden until the opening starts.
    auto idle = std::make_shared<engine::AnimationClip>();
    idle->name = "Idle";
    idle->loop = true;
    idle->curves.push_back({"", engine::AnimatedProperty::Alpha, "", engine::AnimationCurve::Constant(0, 1, 0)});
    auto ctrl = std::make_shared<engine::AnimatorController>();
    ctrl->states = {{"Idle", idle, 1.0f},
                    {"Open", clip("Open", 0, 1, 0.9f, 1), 1.0f},
                    {"Close", clip("Close", 1, 0, 1, 0.9f), 1.0f}};
    ctrl->parameters = {{"Open", engine::AnimatorParameterType::Trigger, 0},
                        {"Close", engine::AnimatorParameterType::Trigger, 0}};
    engine::AnimatorTransition open;
    open.to = "Open";
    open.conditions = {{"Open", engine::AnimatorCondition::Mode::If, 0}};
    engine::AnimatorTransition close;
    close.to = "Close";
    close.conditions = {{"Close", engine::AnimatorCondition::Mode::If, 0}};
    ctrl->transitions = {open, close};
    return ctrl;
  }();
  return controller;
}

// ---------------------------------------------------------------- PopupCanvas

PopupCanvas* PopupCanvas::Create(bool captureBackgroundForBlur) {
  engine::Handle<engine::GameObject> object = engine::Resources::Instantiate(kResourcePath);
  PopupCanvas* popupCanvas = object ? object->GetComponent<PopupCanvas>() : nullptr;
  if (!popupCanvas) {
    engine::Log::Error("Unable to load PopupCanvas prefab");
    if (object) engine::DestroyImmediate(object);
    return nullptr;
  }
  object->name = "PopupCanvas";
  popupCanvas->canvas = object->GetComponent<engine::Canvas>();
  // Order and depth are noted before any Show changes them; Show and TakeDepthSlot work from these
  // values each time.
  if (popupCanvas->canvas) popupCanvas->templateSortingOrder_ = popupCanvas->canvas->sortingOrder;
  popupCanvas->templateZ_ = popupCanvas->transform().position().z;
  // Prefers the capture already assigned, then one on the object, and adds one only when both are
  // lacking.
  if (!popupCanvas->capture) popupCanvas->capture = object->GetComponent<BlurBackground>();
  if (!popupCanvas->capture) popupCanvas->capture = object->AddComponent<BlurBackground>();
  popupCanvas->capture->rawImage = popupCanvas->rawImage;
  // Set before Capture is called, so a capture that finished within the call would not be marked
  // as running again.
  popupCanvas->capturing_ = true;
  engine::Handle<PopupCanvas> handle(popupCanvas);
  popupCanvas->capture->Capture(captureBackgroundForBlur, [handle] {
    if (PopupCanvas* c = handle.Get()) c->Captured();
  });
  return popupCanvas;
}

engine::Handle<engine::GameObject> PopupCanvas::Build() {
  auto object = engine::CreateUIObject("PopupCanvas");
  auto* canvas = object->AddComponent<engine::Canvas>();
  canvas->renderMode = Popup<>::popupCanvasRenderMode;
  canvas->sortingOrder = kSortingOrder;
  object->AddComponent<engine::CanvasScaler>()->fitSafeArea = false;
  auto* capture = object->AddComponent<BlurBackground>();
  engine::RectTransform* backdrop = engine::AsRect(*engine::CreateUIObject("Backdrop", &object->transform()));
  backdrop->Stretch();
  auto* image = backdrop->gameObject().AddComponent<engine::RawImage>();
  image->color = {0.55f, 0.6f, 0.68f, 1.0f};
  // The popup hangs under Root, a sibling of the backdrop, so SetBlur's tint colours the backdrop
  // image and not the popup.
  engine::RectTransform* root = engine::AsRect(*engine::CreateUIObject("Root", &object->transform()));
  root->Stretch();
  auto* popupCanvas = object->AddComponent<PopupCanvas>();
  popupCanvas->rawImage = image;
  popupCanvas->root = root;
  popupCanvas->capture = capture;
  capture->rawImage = image;
  return object;
}

void PopupCanvas::Captured() {
  capturing_ = false;
  // The backdrop's material came with the picture: give it the current tint.
  SetBlur(m_blur);
  if (OnBackgroundCaptured) {
    // A copy is called because the callback may replace the member, or destroy this canvas, while
    // it is running.
    auto captured = OnBackgroundCaptured;
    captured();
  }
}

void PopupCanvas::Awake() {
  EventSystemManager::instance();
  // The image's own colour has to be saved before SetBlur(0) overwrites it with alpha 0; later
  // tints take their red, green and blue from it.
  if (rawImage) blurColor = rawImage->color;
  SetBlur(0);
}

void PopupCanvas::OnDestroy() {
  // Gone before its capture finished: the popup it was for will never show, so it no longer
  // holds the capture flag.
  if (capturing_ && OnBackgroundCaptured) PopupTransition::isCapturingBlurBackground = false;
  capturing_ = false;
}

// The value becomes the tint's alpha: 0.5 gives blurColor at half strength. An opaque background
// is solid black whatever the value, but m_blur still records it so that the tint can be restored
// when the opaque setting is turned off.
void PopupCanvas::SetBlur(float value) {
  m_blur = value;
  const engine::Color color =
      useOpaqueBackground ? engine::Color{0, 0, 0, 1} : engine::Color{blurColor.r, blurColor.g, blurColor.b, value};
  if (capture && capture->backdropMaterial()) capture->backdropMaterial()->SetColor("_Color", color);
  if (rawImage) rawImage->color = color;
}

// ---------------------------------------------------------------- PopupTransition

bool PopupTransition::isTransitioning() { return !State().activeTransitions.empty() || isCapturingBlurBackground; }

const std::vector<PopupTransition*>& PopupTransition::activeTransitions() { return State().activeTransitions; }

// Adds a fresh transition component for this one opening. Popup and canvas are activated before
// the routine starts, since an earlier Hide leaves the canvas inactive.
void PopupTransition::Open(Popup<>& popup) {
  auto* transition = popup.gameObject().AddComponent<PopupTransition>();
  popup.gameObject().SetActive(true);
  if (PopupCanvas* c = popup.canvas()) c->gameObject().SetActive(true);
  transition->StartRoutine(transition->PlayOpen(engine::Handle<Popup<>>(popup)));
}

void PopupTransition::Close(Popup<>& popup, bool destroyPopup) {
  auto* transition = popup.gameObject().AddComponent<PopupTransition>();
  popup.gameObject().SetActive(true);
  if (PopupCanvas* c = popup.canvas()) c->gameObject().SetActive(true);
  transition->StartRoutine(transition->PlayClose(engine::Handle<Popup<>>(popup), destroyPopup));
}

// active_ keeps a transition from being listed twice and lets Leave be called both at the
// routine's end and from OnDestroy.
void PopupTransition::Enter() {
  if (!active_) State().activeTransitions.push_back(this);
  active_ = true;
}

void PopupTransition::Leave() {
  if (active_) Erase(State().activeTransitions, this);
  active_ = false;
}

// Covers a popup destroyed in mid-animation, whose entry would otherwise keep isTransitioning
// true.
void PopupTransition::OnDestroy() { Leave(); }

namespace {
void SetBlur(Popup<>& popup, float value) {
  if (PopupCanvas* c = popup.canvas()) c->SetBlur(value);
}
}  // namespace

// The popup reference holds only as long as the handle does, so the handle is tested after each
// wait before the popup or its animator is touched.
engine::Routine PopupTransition::PlayOpen(engine::Handle<Popup<>> handle) {
  Enter();
  Popup<>& popup = *handle;
  popup.BeforeEnter();
  if (PopupCanvas* c = popup.canvas(); c && c->rawImage) c->rawImage->gameObject().SetActive(popup.blurBackground);
  if (popup.canvasGroup()) popup.canvasGroup()->alpha = 1;
  if (popup.useAnimator) {
    if (engine::Animator* animator = popup.animator()) {
      co_await engine::NextFrame{};
      co_await engine::NextFrame{};
      if (!handle) co_return;
      animator->SetTrigger("Open");
      // Until the Open state is current, normalizedTime would describe the state before it, so the
      // blur is held at 0.
      while (handle && !animator->GetCurrentAnimatorStateInfo().IsName("Open")) {
        SetBlur(popup, 0);
        co_await engine::NextFrame{};
      }
      // The backdrop follows the animation: at 40 percent of the Open state the blur is 0.4.
      while (handle && animator->GetCurrentAnimatorStateInfo().normalizedTime < 1) {
        SetBlur(popup, animator->GetCurrentAnimatorStateInfo().normalizedTime);
        co_await engine::NextFrame{};
      }
    } else if (popup.blurBackground) {
      co_await FadeOpen(handle);
    }
  } else {
    // The tween is started first and runs alongside the backdrop fade; the loop after it waits out
    // whatever the tween has left.
    engine::Tween tween = StartTween(popup, true);
    if (popup.blurBackground) co_await FadeOpen(handle);
    while (handle && tween.IsPlaying()) co_await engine::NextFrame{};
  }
  if (!handle) co_return;
  // The loops above stop without setting the final value, so it is set here.
  SetBlur(popup, 1);
  // Left before the hooks run, so this transition no longer counts if OnEnter asks whether a popup
  // is in transition.
  Leave();
  // Whichever way it opened, a covering popup now hides the background.
  popup.OnTransitionEnded();
  popup.OnEnter();
  // Removes this transition component, not the popup.
  engine::Destroy(this);
}

engine::Routine PopupTransition::FadeOpen(engine::Handle<Popup<>> handle) {
  // Game time: the fade stands still while the game's time scale is 0.
  float t = 0;
  // Each frame adds its share of blurDuration: frames of a quarter each give 0.25, 0.5 and 0.75,
  // and the fourth ends the loop, leaving the value 1 to PlayOpen.
  SetBlur(*handle, 0);
  while (t < 1) {
    co_await engine::NextFrame{};
    if (!handle) co_return;
    t += engine::Time::deltaTime() / blurDuration;
    if (t < 1) SetBlur(*handle, t);
  }
}

engine::Routine PopupTransition::FadeClose(engine::Handle<Popup<>> handle) {
  // Real time: a popup closes also while the game stands still.
  float t = 1;
  // Mirrors FadeOpen downwards; the final 0 is set by PlayClose.
  SetBlur(*handle, 1);
  while (t > 0) {
    co_await engine::NextFrame{};
    if (!handle) co_return;
    t -= engine::Time::unscaledDeltaTime() / blurDuration;
    if (t > 0) SetBlur(*handle, t);
  }
}

// Plays the closing, then the leave hooks and onClose, and last destroys the canvas or switches it
// off. As in PlayOpen, the handle guards each step that follows a wait.
engine::Routine PopupTransition::PlayClose(engine::Handle<Popup<>> handle, bool destroyPopup) {
  Enter();
  Popup<>& popup = *handle;
  popup.BeforeLeave();
  if (popup.useAnimator) {
    if (engine::Animator* animator = popup.animator()) {
      animator->SetTrigger("Close");
      while (handle && !animator->GetCurrentAnimatorStateInfo().IsName("Close")) {
        SetBlur(popup, 1);
        co_await engine::NextFrame{};
      }
      if (!handle) co_return;
      // The bar is refreshed as soon as the closing starts, and again once it has ended.
      RefreshTopBar();
      while (handle && animator->GetCurrentAnimatorStateInfo().normalizedTime < 1) {
        SetBlur(popup, 1 - animator->GetCurrentAnimatorStateInfo().normalizedTime);
        co_await engine::NextFrame{};
      }
    } else {
      co_await FadeClose(handle);
    }
  } else {
    engine::Tween tween = StartTween(popup, false);
    // Runs whether or not the popup has a blurred background, so closing lasts at least as long as
    // this fade.
    co_await FadeClose(handle);
    while (handle && tween.IsPlaying()) co_await engine::NextFrame{};
  }
  if (!handle) co_return;
  RefreshTopBar();
  SetBlur(popup, 0);
  // Must precede the hooks, so that code reacting to the close, such as opening another popup,
  // does not find this transition still listed.
  Leave();
  popup.OnLeave();
  if (popup.onClose) {
    // Copied first, because the callback may destroy the popup that owns it.
    auto onClose = popup.onClose;
    onClose();
  }
  // OnLeave or onClose may have destroyed the popup already.
  if (!handle) co_return;
  PopupCanvas* popupCanvas = popup.canvas();
  if (destroyPopup) {
    engine::Destroy(popupCanvas ? static_cast<engine::Object*>(&popupCanvas->gameObject())
                                : static_cast<engine::Object*>(&popup.gameObject()));
  } else {
    // Only the transition component goes; popup and canvas stay for a later Show, which activates
    // them again.
    engine::Destroy(this);
    if (popupCanvas) popupCanvas->gameObject().SetActive(false);
  }
}

void Popup<>::SetOpaqueBackground(bool opaque) {
  if (PopupCanvas* c = canvas()) {
    c->useOpaqueBackground = opaque;
    // Applies the current strength again so the new setting shows at once, not at the next fade
    // step.
    c->SetBlur(c->blur());
  }
}

// A popup without a canvas answers false.
bool Popup<>::useOpaqueBackground() const {
  PopupCanvas* c = canvas();
  return c && c->useOpaqueBackground;
}
