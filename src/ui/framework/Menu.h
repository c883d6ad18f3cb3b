#pragma once
// The menu stack. Every full-screen screen outside a race is a Menu made from its template
// "Menu/Menus/<type name>" (ui/framework/UIResources.h) under the one menu canvas, and named
// after its type. Menus form one stack by parent links: `current` is the top, and closing a
// menu returns to its parent. Opening a menu may collapse the chain below it or drop an older
// menu of the same name (Open; never OpenImmediate). A race stashes the whole stack behind a
// placeholder and unstashes it on the way back. The animated hand-over is MenuTransition's.
//
//   class CareerMenu : public Menu<CareerMenu> { ... };
//   Menu<CareerMenu>::Open([] { ... });  // made, parented, transition started
//   Menu<>::current();                   // Menu<> is the base every menu shares
//
// current changes at once; screens that must wait for the hand-over ask
// MenuTransition::isTransitioning().
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Component.h"
#include "core/GameObject.h"
#include "core/Object.h"
#include "engine/render/Registered.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "foundation/singleton/SceneSingleton.h"
#include "ui/framework/MenuTransition.h"
#include "ui/framework/TweenTransitions.h"
#include "ui/framework/UIResources.h"

template <>
class Menu<void> : public engine::Component, public TweenTransitionOwner, public engine::Registered<Menu<void>> {
 public:
  using Action = std::function<void()>;
  class MenuStash;

  static constexpr float fadeInTimeSeconds = 0.3f;
  static constexpr float offsetFadePosition = 700;
  static constexpr const char* menuStashName = "MenuStash";

  // Template values.
  bool m_destroyOnClose = true;
  // The transition drives the animator's "Open" and "Close"; false: the tween description.
  bool useAnimator = true;
  TweenTransitions transitions;
  bool m_willCollapseParentsInStack = false;
  std::vector<std::string> m_allowChildrenOfTypes;
  // Covers the whole screen: the 3D menu background is not drawn while it is fully shown.
  bool isHidingBackgroundScene = false;

  // Overridable properties and hooks (the base's behaviour beside each).
  virtual bool willCollapseParentsInStack() const { return m_willCollapseParentsInStack; }
  virtual void SetWillCollapseParentsInStack(bool value) { m_willCollapseParentsInStack = value; }
  virtual const std::vector<std::string>& allowChildrenOfTypes() const { return m_allowChildrenOfTypes; }
  virtual void SetAllowChildrenOfTypes(std::vector<std::string> names) { m_allowChildrenOfTypes = std::move(names); }
  virtual std::string localizedTitle() const { return "menu title needs localization"; }
  virtual bool showTopbar() const { return true; }
  // The entering transition (animator path) waits until this holds.
  virtual bool isDoneLoading() const { return true; }
  virtual void BeforeEnter() {}
  virtual void BeforeLeave() {}
  virtual void OnEnter() {}
  virtual void OnLeave() {}
  virtual void OnClose() {}
  virtual void OnStash() {}
  // The close button: Close().
  virtual void OnClickClose();

  // The top of the stack: the recorded one while it lives; else, when the only active menu is
  // the source of the shared transition, that transition's target; else null.
  static Menu<>* current();
  Menu<>* parent() const { return parent_.Get(); }
  void SetParent(Menu<>* menu) { parent_ = engine::Handle<Menu<>>(menu); }
  engine::Animator* animator() const { return animator_.Get(); }
  void SetAnimator(engine::Animator* a) { animator_ = engine::Handle<engine::Animator>(a); }
  engine::CanvasGroup* canvasGroup() const { return canvasGroup_.Get(); }
  void SetCanvasGroup(engine::CanvasGroup* g) { canvasGroup_ = engine::Handle<engine::CanvasGroup>(g); }
  bool destroyOnClose() const { return m_destroyOnClose; }
  void SetDestroyOnClose(bool value) { m_destroyOnClose = value; }
  // useAnimator, and an enabled animator exists. Setting it enables or disables the animator.
  bool transitionEnabled() const;
  void SetTransitionEnabled(bool value);
  virtual bool isMenuStash() const { return false; }
  // The menu's name: its object's.
  const std::string& menuName() const { return name(); }
  void CheckCanvasGroup();

  // Closes this menu (it need not be the top): back to its parent, which becomes current.
  // Menus above it are not touched.
  MenuTransition* Close(Action onComplete = {});
  // The same with the leaving part run at once, without animation (see MenuTransition).
  void CloseImmediate(Action onComplete = {});
  static void CloseAll();
  // Destroys every menu at once; no hook runs.
  static void DestroyAll();
  // Moves the stack aside behind a placeholder; the menu canvas goes inactive when it is done.
  static void Stash(Action onComplete = {});
  // Back to the stashed top menu (menus opened above the placeholder are closed first), or a
  // new main menu when there is no placeholder.
  static void Unstash(Action onComplete = {});
  // A race has started: on devices that unload menus while racing, every menu goes.
  static void DidStartRace();

  void OnTransitionEnded() override;
  void OnCloseTransitionStarted() override;

  // The parts of Menu<T> that need no T.
  static Menu<>* OpenMenu(Menu<>* menu, Action onComplete);
  static Menu<>* OpenMenuImmediate(Menu<>* menu, Action onComplete);
  // Made from "Menu/Menus/<typeName>", named, inactive, under the menu canvas; null (error
  // "Unable to load menu <typeName> prefab") when there is no template or it has no menu.
  static Menu<>* CreateMenu(const std::string& typeName);
  // A template that made a menu of another type: logged and destroyed.
  static void DiscardMenu(Menu<>* made, const std::string& typeName);

  // The front end's root menu and its hub: their screens live above this layer, which knows
  // them by type name only.
  static constexpr const char* kMainMenuName = "MainMenu";
  static constexpr const char* kGameModeMenuName = "GameModeMenu";
  // The menu's type is named `typeName` (namespaces left out).
  static bool IsOfType(const Menu<>* menu, std::string_view typeName);
  // Made from "Menu/Menus/<typeName>" and opened; null when it could not be made.
  static Menu<>* OpenNamed(const std::string& typeName, Action onComplete = {});
  static Menu<>* OpenNamedImmediate(const std::string& typeName, Action onComplete = {});

  // Tests: the recorded top, without the search.
  static Menu<>* recordedCurrent();

 protected:
  // The creation hook: caches the animator (kept in its state while disabled) and makes sure
  // the interface input system exists. Subclasses call the base.
  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  // Removes (remove) or makes this menu's registration as covering the background.
  void CoverBackground(bool cover);

  engine::Handle<Menu<>> parent_;
  engine::Handle<engine::Animator> animator_;
  engine::Handle<engine::CanvasGroup> canvasGroup_;
};

// The stash placeholder: no top bar.
class Menu<void>::MenuStash : public Menu<void> {
 public:
  bool showTopbar() const override { return false; }
  bool isMenuStash() const override { return true; }
};

// The type-keyed creation and opening of menus (T is the concrete menu).
template <class T>
class Menu : public Menu<void> {
 public:
  static std::string typeName() { return UIResources::ShortTypeName<T>(); }
  // Made from its template; null when there is none.
  static T* Create() {
    Menu<>* made = CreateMenu(typeName());
    T* menu = dynamic_cast<T*>(made);
    if (made && !menu) DiscardMenu(made, typeName());
    return menu;
  }
  // Opens the menu made by Create; null when it could not be made.
  static T* Open(Action onComplete = {}) { return Open(Create(), std::move(onComplete)); }
  // Opens a menu made before; null (stack unchanged) for null.
  static T* Open(T* menu, Action onComplete = {}) { return static_cast<T*>(OpenMenu(menu, std::move(onComplete))); }
  // Without the collapse and duplicate rules; the leaving menu leaves without animation.
  static T* OpenImmediate(Action onComplete = {}) { return OpenImmediate(Create(), std::move(onComplete)); }
  static T* OpenImmediate(T* menu, Action onComplete = {}) {
    return static_cast<T*>(OpenMenuImmediate(menu, std::move(onComplete)));
  }
};

// The canvas every menu, the stash placeholder and the top bar live on ("Menu/MenuCanvas").
class MenuCanvas : public ZarnothUtils::SceneSingleton<MenuCanvas> {
 public:
  static constexpr ZarnothUtils::TemplateAttribute templateAttribute{"Menu/MenuCanvas"};

  engine::Handle<engine::Canvas> canvas;
  // The safe area's rectangle: the menus' root.
  engine::Handle<engine::RectTransform> safeArea;

  // The safe area's transform (the canvas's own when the template has none).
  engine::Transform& root();
  // The back key in menus: OnClickClose.
  virtual void OnClickBackButton() { OnClickClose(); }
  // The close button: closes the current menu through the top bar, or, at the bottom of the
  // stack, sends the application to the background. Nothing while the loading screen or a
  // popup is up, without a current menu, or on the main menu.
  virtual void OnClickClose();
};

// A screen over the menus that takes their close button while it is up (the loading screen,
// an open popup): MenuCanvas::OnClickClose does nothing while any live one says so.
class MenuCloseBlocker : public engine::Registered<MenuCloseBlocker> {
 public:
  virtual ~MenuCloseBlocker() = default;
  virtual bool blocksMenuClose() const = 0;
};

// The effects canvas ("Menu/FXCanvas"): what flies across the interface is parented to its
// safe area. Switched off while a race mode runs.
class FXCanvas : public ZarnothUtils::SceneSingleton<FXCanvas> {
 public:
  static constexpr ZarnothUtils::TemplateAttribute templateAttribute{"Menu/FXCanvas"};

  engine::Handle<engine::Canvas> canvas;
  engine::Handle<engine::RectTransform> safeArea;

  static void ActivateCanvas();
  static void DeactivateCanvas();
  // Its canvas is enabled (false while there is none).
  static bool isActive();
};

// A placeholder in a template that destroys its own object in its first frame update.
class DeferredMenuCreation : public engine::Component {
 protected:
  void Update() override;
};
