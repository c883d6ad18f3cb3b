/*
 * Runs the menu stack as a chain of parent links with one recorded top in UI().currentMenu.
 * Opening links a menu to the current one, may prune the chain below it, hands the pair to
 * MenuTransition and then records the new top; closing hands over to the parent and records that
 * instead. The record moves as soon as the transition has begun, so current() can name a menu
 * whose animation is still running. Stashing pushes an inactive placeholder by the same route, and
 * unstashing closes down to it. The canvases at the end feed the close button into the stack and
 * switch the effects layer.
 */
#include "ui/framework/Menu.h"

#include <algorithm>
#include <exception>
#include <set>
#include <string>
#include <typeinfo>
#include <utility>

#include "core/Assets.h"
#include "core/Log.h"
#include "core/Scene.h"
#include "engine/render/QualityUtil.h"
#include "enginekit/scene/UIHelpers.h"
#include "platform/activity/HostActivity.h"
#include "ui/UIObjects.h"
#include "ui/UIServices.h"
#include "ui/framework/TopBarView.h"

namespace {

TopBarView* Bar() {
  const auto& topBar = UIServices::Get().topBar;  // the menus' one top bar
  return topBar ? topBar() : nullptr;
}

bool Lists(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

bool IsMainMenu(const Menu<>* menu) { return Menu<>::IsOfType(menu, Menu<>::kMainMenuName); }

// The order of a scene search: objects by creation, then components on one object.
bool CreatedBefore(const Menu<>& a, const Menu<>& b) {
  const int objectA = a.gameObject().GetInstanceID(), objectB = b.gameObject().GetInstanceID();
  return objectA != objectB ? objectA < objectB : a.GetInstanceID() < b.GetInstanceID();
}

// Parent links are set by hand too; no walk may loop for ever.
constexpr int kMaxStackDepth = 1000;

// The test includes `from` itself, and an empty stack gives false. The walk gives up with false
// after kMaxStackDepth links.
bool InChain(const Menu<>* from, const Menu<>* menu) {
  int steps = 0;
  for (const Menu<>* m = from; m && steps < kMaxStackDepth; m = m->parent(), ++steps)
    if (m == menu) return true;
  return false;
}

// Drops an older menu of the same name as one above it, with the run of allowed children
// stacked directly on it; the menu above is relinked to the older one's parent.
void TrackDuplicate(Menu<>* opened) {
  // `anchor` is the menu that gets relinked, and `run` holds the allowed children met since it.
  // Opening a new B over X over B over A, where B lists X but X does not list B: the new B stays
  // the anchor, X joins the run, and at the old B the new one is relinked to A while the old B and
  // X are destroyed.
  Menu<>* anchor = opened;
  std::vector<Menu<>*> run;
  std::set<std::string> seen;
  int steps = 0;
  for (Menu<>* m = opened; m && steps < kMaxStackDepth; ++steps) {
    Menu<>* next = m->parent();
    if (seen.count(m->menuName())) {
      anchor->SetParent(m->parent());
      engine::Destroy(m->gameObject());
      for (Menu<>* child : run) engine::Destroy(child->gameObject());
    }
    Menu<>* parent = m->parent();
    if (parent && Lists(parent->allowChildrenOfTypes(), m->menuName())) {
      run.push_back(m);
    } else {
      run.clear();
      anchor = m;
    }
    seen.insert(m->menuName());
    m = next;
  }
}

}  // namespace

// ---------------------------------------------------------------- the base

void Menu<void>::Awake() {
  animator_ = engine::Handle<engine::Animator>(GetComponent<engine::Animator>());
  EventSystemManager::EnsureExistance();
}

void Menu<void>::OnDisable() {
  // A menu disabled or destroyed without a closing transition must still give up its cover, or the
  // background would stay hidden under its name.
  if (isHidingBackgroundScene) CoverBackground(false);
}

void Menu<void>::OnDestroy() {
  if (isHidingBackgroundScene) CoverBackground(false);
  // Only the recorded top clears the record; destroying a menu further down leaves the current one
  // as it is.
  if (UI().currentMenu.Identity() == this) UI().currentMenu.Reset();
}

void Menu<void>::CoverBackground(bool cover) {
  const auto& switchVisibility = UIServices::Get().switchSceneRenderVisibility;  // the 3D background
  if (switchVisibility) switchVisibility(menuName(), !cover);
}

void Menu<void>::OnTransitionEnded() {
  // The background is hidden only once the opening has ended and is shown again as soon as closing
  // starts, so it is drawn during both animations.
  if (isHidingBackgroundScene) CoverBackground(true);
}

void Menu<void>::OnCloseTransitionStarted() {
  if (isHidingBackgroundScene) CoverBackground(false);
}

void Menu<void>::OnClickClose() { Close(); }

Menu<>* Menu<void>::recordedCurrent() { return UI().currentMenu.Get(); }

Menu<>* Menu<void>::current() {
  // A live recorded top wins. The rest matters when nothing is recorded, for example after that
  // menu was destroyed.
  if (Menu<>* recorded = UI().currentMenu.Get()) return recorded;
  MenuTransition* transition = MenuTransition::instance();
  if (!transition) return nullptr;
  // Asked every frame (the back key, the interface's navigation): the menus' own list, not the
  // scene, gives the first active menu in creation order.
  Menu<>* found = nullptr;
  for (Menu<>* m : registered()) {
    if (m->IsDestroyed() || m->gameObject().IsDestroyed() || !m->gameObject().activeInHierarchy()) continue;
    if (!found || CreatedBefore(*m, *found)) found = m;
  }
  // Null matches null here: with no active menu and a transition without a source, the target is
  // still returned.
  if (transition->from() == found) return transition->to();
  return nullptr;
}

bool Menu<void>::transitionEnabled() const {
  const engine::Animator* a = animator_.Get();
  return useAnimator && a && a->enabled();
}

void Menu<void>::SetTransitionEnabled(bool value) {
  if (engine::Animator* a = animator_.Get()) a->SetEnabled(value);
}

void Menu<void>::CheckCanvasGroup() {
  if (!canvasGroup_)
    canvasGroup_ = engine::Handle<engine::CanvasGroup>(gameObject().AddComponent<engine::CanvasGroup>());
}

Menu<>* Menu<void>::CreateMenu(const std::string& typeName) {
  engine::Handle<engine::GameObject> go = UIResources::Instantiate(UIResources::MenuPath(typeName));
  Menu<>* menu = go ? go->GetComponent<Menu<>>() : nullptr;
  if (!menu) {
    // An object without a menu on it is destroyed, so a failed creation leaves nothing behind in
    // the scene.
    if (go) engine::Destroy(go);
    engine::Log::Error("Unable to load menu " + typeName + " prefab");
    return nullptr;
  }
  go->name = typeName;
  go->SetActive(false);
  if (MenuCanvas* canvas = MenuCanvas::instance()) go->transform().SetParent(&canvas->root(), false);
  menu->transitions.menu = engine::Handle<engine::Component>(menu);
  return menu;
}

void Menu<void>::DiscardMenu(Menu<>* made, const std::string& typeName) {
  engine::Log::Error("The template of menu " + typeName + " makes a " + made->menuName() + ": no menu made");
  engine::Destroy(made->gameObject());
}

Menu<>* Menu<void>::OpenMenu(Menu<>* opened, Action onComplete) {
  if (!opened) return nullptr;
  Menu<>* from = current();
  if (InChain(from, opened)) {
    // Its own parent would make the stack a loop.
    engine::Log::Warning("Menu " + opened->menuName() + " is already in the stack: not opened again");
    return opened;
  }
  opened->SetParent(from);
  // Pruning takes one of two ways: a collapsing top that does not list the new menu is removed
  // with its run, otherwise only an older menu of the same name is dropped.
  const bool collapse =
      from && from->willCollapseParentsInStack() && !Lists(from->allowChildrenOfTypes(), opened->menuName());
  if (collapse) {
    Menu<>* m = from;
    for (int steps = 0; steps < kMaxStackDepth; ++steps) {
      Menu<>* parent = m->parent();
      if (!parent) break;  // the bottom menu stays
      // Each pass removes the top and goes on only while the parent lists it as a child. With C
      // over B over A, B listing C and A not listing B, both C and B go and the new menu sits on
      // A. The code still reads the name after Destroy and later passes `from` to the transition,
      // so it relies on Destroy not freeing the object at once.
      engine::Destroy(m->gameObject());
      const bool listed = Lists(parent->allowChildrenOfTypes(), m->menuName());
      m = parent;
      if (!listed) break;
    }
    opened->SetParent(m);
  } else {
    TrackDuplicate(opened);
  }
  // Set again here because a menu passed in by the caller need not have come from CreateMenu.
  opened->transitions.menu = engine::Handle<engine::Component>(opened);
  MenuTransition::Begin(from, opened, std::move(onComplete), false);
  UI().currentMenu = engine::Handle<Menu<>>(opened);
  return opened;
}

Menu<>* Menu<void>::OpenMenuImmediate(Menu<>* opened, Action onComplete) {
  if (!opened) return nullptr;
  // Held by handle because the forced start below can run code that destroys either menu; both are
  // checked again before their animators are restored.
  engine::Handle<Menu<>> from(current());
  if (InChain(from.Get(), opened)) {
    engine::Log::Warning("Menu " + opened->menuName() + " is already in the stack: not opened again");
    return opened;
  }
  opened->SetParent(from.Get());
  const bool fromWas = from && from->transitionEnabled();
  const bool openedWas = opened->transitionEnabled();
  // Both animators are off only for the forced start, and their earlier settings are put back
  // afterwards.
  if (from) from->SetTransitionEnabled(false);
  opened->SetTransitionEnabled(false);
  opened->transitions.menu = engine::Handle<engine::Component>(opened);
  MenuTransition::Begin(from.Get(), opened, std::move(onComplete), false)->ForceStartTransition();
  UI().currentMenu = engine::Handle<Menu<>>(opened);
  if (from) from->SetTransitionEnabled(fromWas);
  engine::Handle<Menu<>> self(opened);
  if (!self) return nullptr;
  opened->SetTransitionEnabled(openedWas);
  if (TopBarView* bar = Bar(); bar && bar->isActive() && opened->showTopbar()) {
    // The main menu is the root, so it gets no back button.
    bar->EnableBackButton(!IsMainMenu(opened));
    bar->MoveToFront();
    bar->Show();
  }
  opened->CheckCanvasGroup();
  return opened;
}

MenuTransition* Menu<void>::Close(Action onComplete) {
  CoverBackground(false);
  OnClose();
  // Read after OnClose, so a parent changed by that hook is respected. It may be null, which
  // leaves the stack without a recorded top.
  Menu<>* to = parent();
  MenuTransition* transition = MenuTransition::Begin(this, to, std::move(onComplete), true);
  UI().currentMenu = engine::Handle<Menu<>>(to);
  return transition;
}

void Menu<void>::CloseImmediate(Action onComplete) {
  // Closing may destroy this menu during the forced start, so its members are touched afterwards
  // only if the handle still holds.
  engine::Handle<Menu<>> self(this);
  engine::Handle<Menu<>> to(parent());
  const bool toWas = to && to->transitionEnabled();
  const bool selfWas = transitionEnabled();
  if (to) to->SetTransitionEnabled(false);
  SetTransitionEnabled(false);
  if (MenuTransition* transition = Close(std::move(onComplete))) transition->ForceStartTransition();
  if (to) to->SetTransitionEnabled(toWas);
  if (self) SetTransitionEnabled(selfWas);
}

void Menu<void>::CloseAll() {
  if (!UI().currentMenu) UI().currentMenu = engine::Handle<Menu<>>(current());
  // Each Close moves the record to the parent, so the loop ends when the bottom menu's null parent
  // is recorded.
  for (int steps = 0; UI().currentMenu && steps < kMaxStackDepth; ++steps) UI().currentMenu->Close();
}

void Menu<void>::DestroyAll() {
  if (Menu<>* top = UI().currentMenu.Get()) {
    // The record is dropped before the top is destroyed, so nothing run by its destruction finds
    // it as current. The search that follows ends only because DestroyImmediate removes each menu
    // at once; a delayed destroy would find the same one again.
    UI().currentMenu.Reset();
    engine::DestroyImmediate(top->gameObject());
  }
  while (Menu<>* menu = engine::FindObjectOfType<Menu<>>(true)) engine::DestroyImmediate(menu->gameObject());
}

void Menu<void>::Stash(Action onComplete) {
  int steps = 0;
  // Hooks run from the top down, stopping at a placeholder, so an already stashed stack gets no
  // second OnStash.
  for (Menu<>* m = current(); m && !m->isMenuStash() && steps < kMaxStackDepth; m = m->parent(), ++steps) m->OnStash();
  // Asked again because the OnStash hooks may have changed the stack. On either early return
  // below, onComplete is not called.
  Menu<>* from = current();
  if (!from) {
    engine::Log::Warning("Attempted to stash an empty menu stack");
    return;
  }
  if (from->isMenuStash()) {
    engine::Log::Warning("Attempted to stash an already stashed menu stack");
    return;
  }
  engine::Handle<engine::GameObject> go = engine::GameObject::Create(menuStashName);
  auto* stash = go->AddComponent<MenuStash>();
  go->SetActive(false);
  if (MenuCanvas* canvas = MenuCanvas::instance()) go->transform().SetParent(&canvas->root(), false);
  stash->SetParent(from);
  MenuTransition::Begin(
      from, stash,
      [onComplete = std::move(onComplete)] {
        // The canvas goes inactive only when the transition completes, and before the caller's
        // action, which therefore already sees the menus out of the way.
        if (MenuCanvas* canvas = MenuCanvas::weakInstance()) canvas->gameObject().SetActive(false);
        if (onComplete) onComplete();
      },
      false);
  UI().currentMenu = engine::Handle<Menu<>>(stash);
}

void Menu<void>::Unstash(Action onComplete) {
  // Stash left the canvas inactive, so it must be active again before any menu on it is closed or
  // opened.
  if (MenuCanvas* canvas = MenuCanvas::instance(); canvas && !canvas->gameObject().activeSelf())
    canvas->gameObject().SetActive(true);
  // Without a placeholder this closes the whole stack, and a new main menu is opened below. Only
  // that last step, or closing the placeholder, carries onComplete.
  for (int steps = 0; UI().currentMenu && !UI().currentMenu->isMenuStash() && steps < kMaxStackDepth; ++steps)
    UI().currentMenu->CloseImmediate();
  if (UI().currentMenu && UI().currentMenu->isMenuStash()) {
    UI().currentMenu->CloseImmediate(std::move(onComplete));
  } else {
    OpenNamed(kMainMenuName, std::move(onComplete));
  }
}

bool Menu<void>::IsOfType(const Menu<>* menu, std::string_view typeName) {
  // Compares the object's actual type, so a class derived from the named one does not match.
  return menu && UIResources::ShortTypeName(typeid(*menu)) == typeName;
}

Menu<>* Menu<void>::OpenNamed(const std::string& typeName, Action onComplete) {
  Menu<>* menu = CreateMenu(typeName);
  return menu ? OpenMenu(menu, std::move(onComplete)) : nullptr;
}

Menu<>* Menu<void>::OpenNamedImmediate(const std::string& typeName, Action onComplete) {
  Menu<>* menu = CreateMenu(typeName);
  return menu ? OpenMenuImmediate(menu, std::move(onComplete)) : nullptr;
}

void Menu<void>::DidStartRace() {
  if (!QualityUtil::unloadMenusWhileRacing()) return;
  // The menus must go first, since assets they still hold would not count as unused.
  DestroyAll();
  engine::Assets::UnloadUnusedAssets();
}

// ---------------------------------------------------------------- the canvases

engine::Transform& MenuCanvas::root() { return safeArea ? static_cast<engine::Transform&>(*safeArea) : transform(); }

void MenuCanvas::OnClickClose() {
  // The blockers' own list: the back key reaches here from an Update.
  for (MenuCloseBlocker* blocker : MenuCloseBlocker::registered()) {
    // A blocker need not be an engine object. One that is and has been destroyed may still be
    // listed, so it is skipped rather than asked.
    const auto* object = dynamic_cast<const engine::Object*>(blocker);
    if (!(object && object->IsDestroyed()) && blocker->blocksMenuClose()) return;
  }
  Menu<>* menu = Menu<>::current();
  if (!menu || IsMainMenu(menu)) return;
  if (TopBarView* bar = Bar()) bar->OnClickCloseSafe();
  // The top bar's handler may have changed the stack, so the current menu is read again; one that
  // is not active yet, or a placeholder, ends the press here.
  menu = Menu<>::current();
  if (!menu || !menu->gameObject().activeInHierarchy() || menu->isMenuStash()) return;
  if (menu->parent()) {
    menu->OnClickClose();
    return;
  }
  // Reached only by an active menu without a parent. A standard exception from the platform call
  // is logged and does not escape into the key handling.
  try {
    platform::HostActivity::MoveTaskToBack(true);
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("moveTaskToBack: ") + e.what());
  }
}

void FXCanvas::ActivateCanvas() {
  // Switches the canvas component alone; the object itself stays active.
  if (FXCanvas* fx = instance(); fx && fx->canvas) fx->canvas->SetEnabled(true);
}

void FXCanvas::DeactivateCanvas() {
  if (FXCanvas* fx = instance(); fx && fx->canvas) fx->canvas->SetEnabled(false);
}

bool FXCanvas::isActive() {
  const FXCanvas* fx = weakInstance();
  return fx && fx->canvas && fx->canvas->enabled();
}

void DeferredMenuCreation::Update() { engine::Destroy(gameObject()); }
