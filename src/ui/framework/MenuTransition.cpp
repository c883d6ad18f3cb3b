/*
 * Plays one menu's exit and another's entrance as a single routine, with interface input switched
 * off meanwhile. Begin finds or makes the transition that can still take a request and fills in
 * its menus and completion actions; LateUpdate or ForceStartTransition then starts Play, which
 * runs over several frames. The shared handle in UI() names the current transition and queued_ the
 * one behind it, which Play promotes last. Menus are held by handles and looked up again after
 * hooks and waits, because either can destroy them.
 */
#include "ui/framework/MenuTransition.h"

#include <exception>
#include <string>
#include <utility>

#include "core/GameObject.h"
#include "core/Log.h"
#include "enginekit/scene/UIHelpers.h"
#include "ui/UIObjects.h"
#include "ui/UIServices.h"
#include "ui/framework/Menu.h"
#include "ui/framework/TopBarView.h"

namespace {

constexpr const char* kObjectName = "MenuTransition";

TopBarView* Bar() {
  const auto& topBar = UIServices::Get().topBar;  // the menus' one top bar
  return topBar ? topBar() : nullptr;
}

// A hook that throws is logged and the hand-over goes on.
template <class F>
void Guarded(const char* what, F&& hook) {
  try {
    hook();
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("MenuTransition: ") + what + " threw " + engine::TypeName(typeid(e)) + ": " +
                       e.what());
  } catch (...) {
    engine::Log::Error(std::string("MenuTransition: ") + what + " threw");
  }
}

// An inactive transition is the queued kind: its object is switched off before the component is
// added, and Play activates it when its turn comes.
MenuTransition* MakeTransition(bool active) {
  engine::Handle<engine::GameObject> go = engine::GameObject::Create(kObjectName);
  if (!active) go->SetActive(false);
  return go->AddComponent<MenuTransition>();
}

void EnsureMenuCanvas() {
  if (MenuCanvas* canvas = MenuCanvas::instance(); canvas && !canvas->gameObject().activeSelf())
    canvas->gameObject().SetActive(true);
}

bool HasState(const engine::Animator& animator, std::string_view state) {
  return animator.controller() && animator.controller()->Find(state);
}

}  // namespace

Menu<>* MenuTransition::from() const { return from_.Get(); }
Menu<>* MenuTransition::to() const { return to_.Get(); }
void MenuTransition::SetFrom(Menu<>* menu) { from_ = engine::Handle<Menu<>>(menu); }
void MenuTransition::SetTo(Menu<>* menu) { to_ = engine::Handle<Menu<>>(menu); }

MenuTransition* MenuTransition::instance() { return UI().menuTransition.Get(); }

// Reads requested_ rather than the handles, so a transition whose menus have been destroyed still
// counts until it ends.
bool MenuTransition::isTransitioning() {
  const MenuTransition* t = UI().menuTransition.Get();
  return t && t->requested_;
}

MenuTransition* MenuTransition::Begin(Menu<>* from, Menu<>* to, Action onComplete, bool destroyFrom) {
  if (!UI().menuTransition) UI().menuTransition = engine::Handle<MenuTransition>(MakeTransition(true));
  MenuTransition* t = UI().menuTransition.Get();
  // Walks to the first transition that has not begun. With one playing and one pending, the
  // request lands on the pending one; with none pending, one is made.
  for (;;) {
    EnsureMenuCanvas();
    if (!t->hasBegun_) break;
    if (!t->queued_) t->queued_ = engine::Handle<MenuTransition>(MakeTransition(false));
    t = t->queued_.Get();
  }
  if (t->requested_) {
    // Merged: the first request's source stays, the latest target wins.
    if (destroyFrom && from && from == t->from_.Get()) {
      t->destroyFrom_ = true;
    } else if (destroyFrom && from && from == t->to_.Get()) {
      // Closed before it was ever entered.
      engine::Destroy(from->gameObject());
    }
    t->to_ = engine::Handle<Menu<>>(to);
    t->AddOnComplete(std::move(onComplete));
  } else {
    t->destroyFrom_ = destroyFrom;
    t->from_ = engine::Handle<Menu<>>(from);
    t->to_ = engine::Handle<Menu<>>(to);
    t->onComplete_.clear();
    t->AddOnComplete(std::move(onComplete));
    // Two null menus leave this false, so the next request fills the transition afresh instead of
    // merging.
    t->requested_ = from || to;
  }
  // The current transition is returned even when the request went to the queued one behind it.
  return UI().menuTransition.Get();
}

void MenuTransition::AddOnComplete(Action action) {
  if (action) onComplete_.push_back(std::move(action));
}

void MenuTransition::RunOnComplete() {
  // The list is emptied before it runs, so an action may add others without disturbing the loop,
  // and a second call does not repeat these.
  std::vector<Action> actions = std::exchange(onComplete_, {});
  for (Action& action : actions) Guarded("a completion action", action);
}

void MenuTransition::ForceStartTransition() {
  if (!hasBegun_) StartPlaying();
}

void MenuTransition::LateUpdate() {
  // The queued transition must not start itself before Play has made it the current one.
  if (!hasBegun_ && UI().menuTransition.Get() == this) StartPlaying();
}

void MenuTransition::StartPlaying() {
  // Set before the routine starts, so a Begin called from a menu's hook is queued instead of
  // merging into a transition already under way.
  hasBegun_ = true;
  StartRoutine(Play());
}

void MenuTransition::OnDestroy() {
  // Once Play has promoted the queued transition the handle names that one, and destroying this
  // object must leave it alone.
  if (UI().menuTransition.Identity() == this) UI().menuTransition.Reset();
}

// Two waits are needed: until the Close state is current, normalizedTime belongs to the state
// before it and could already read 1. A destroyed animator ends both.
engine::Routine MenuTransition::LeaveAnimator(Menu<>& menu) {
  engine::Handle<engine::Animator> animator(menu.animator());
  if (!menu.transitionEnabled() || !menu.gameObject().activeInHierarchy() || !animator) co_return;
  if (!HasState(*animator, "Close")) {
    // Waiting for a state that can never come would hold the interface's input off for good.
    engine::Log::Warning("MenuTransition: " + menu.name() + " has no animator state \"Close\"");
    co_return;
  }
  animator->SetTrigger("Close");
  auto inClose = [animator] { return !animator || animator->GetCurrentAnimatorStateInfo().IsName("Close"); };
  co_await engine::WaitUntil{inClose};
  auto ended = [animator] { return !animator || animator->GetCurrentAnimatorStateInfo().normalizedTime >= 1.0f; };
  co_await engine::WaitUntil{ended};
}

engine::Routine MenuTransition::EnterAnimator(Menu<>& target) {
  engine::Handle<Menu<>> menu(&target);
  if (engine::Animator* animator = target.animator()) animator->Step(0);
  co_await engine::NextFrame{};
  auto loaded = [menu] { return !menu || menu->isDoneLoading(); };
  co_await engine::WaitUntil{loaded};
  if (!menu) co_return;
  engine::Handle<engine::Animator> animator(menu->animator());
  auto refreshBar = [menu] {
    if (TopBarView* bar = Bar(); bar && bar->isActive() && menu && menu->showTopbar()) bar->Show();
  };
  // With transitions off nothing more is awaited: the Open state is played directly and the bar
  // refreshed.
  if (!menu->transitionEnabled() || !animator) {
    if (animator && HasState(*animator, "Open")) animator->Play("Open", 1.0f);
    refreshBar();
    co_return;
  }
  if (!HasState(*animator, "Open")) {
    engine::Log::Warning("MenuTransition: " + menu->name() + " has no animator state \"Open\"");
    refreshBar();
    co_return;
  }
  animator->SetTrigger("Open");
  auto inOpen = [animator] { return !animator || animator->GetCurrentAnimatorStateInfo().IsName("Open"); };
  co_await engine::WaitUntil{inOpen};
  refreshBar();
  auto ended = [animator] { return !animator || animator->GetCurrentAnimatorStateInfo().normalizedTime >= 1.0f; };
  co_await engine::WaitUntil{ended};
}

namespace {
// A sequence that could not be built (a bad transition type) counts as done at once.
engine::Sequence Built(Menu<>& menu, bool open) {
  try {
    return open ? menu.transitions.OpenTweenAnimation() : menu.transitions.CloseTweenAnimation();
  } catch (const std::exception& e) {
    engine::Log::Error("MenuTransition: the tweens of " + menu.name() + " could not be built: " + e.what());
    return {};
  }
}
}  // namespace

engine::Routine MenuTransition::Play() {
  EventSystemManager::DisableEventSystem();
  if (Menu<>* from = from_.Get()) {
    Guarded("BeforeLeave", [from] { from->BeforeLeave(); });
    if (from_ && !from->useAnimator) {
      if (!from->transitions.empty()) {
        engine::Sequence closing = Built(*from, false);
        auto done = [closing] { return !closing.IsActive(); };
        co_await engine::WaitUntil{done};
      }
    } else if (from_) {
      co_await LeaveAnimator(*from);
    }
  }
  // With nowhere to go the actions run here, before OnLeave and before the old menu is destroyed
  // or deactivated; otherwise they wait until the target has opened.
  if (!to_) RunOnComplete();
  if (Menu<>* from = from_.Get()) {
    Guarded("OnLeave", [from] { from->OnLeave(); });
    if (from_) {
      if (destroyFrom_ && from->destroyOnClose())
        engine::Destroy(from->gameObject());
      else
        from->gameObject().SetActive(false);
    }
  }
  if (TopBarView* bar = Bar()) {
    Menu<>* to = to_.Get();
    bar->EnableBackButton(to && !Menu<>::IsOfType(to, Menu<>::kMainMenuName));
    bar->MoveToFront();
  }
  co_await engine::NextFrame{};
  if (Menu<>* to = to_.Get()) {
    to->gameObject().SetActive(true);
    Guarded("BeforeEnter", [to] { to->BeforeEnter(); });
    if (to_ && to->useAnimator) {
      co_await EnterAnimator(*to);
    } else if (to_ && !to->transitions.empty()) {
      engine::Sequence opening = Built(*to, true);
      if (TopBarView* bar = Bar(); bar && bar->isActive() && to->showTopbar()) bar->Show();
      auto done = [opening] { return !opening.IsActive(); };
      co_await engine::WaitUntil{done};
    }
    RunOnComplete();
    // Looked up again, since a completion action may have destroyed the target.
    if (Menu<>* entered = to_.Get()) Guarded("OnEnter", [entered] { entered->OnEnter(); });
  } else {
    // The target went before it could enter: its callers still hear the end.
    RunOnComplete();
  }
  EventSystemManager::EnableEventSystem();
  if (MenuTransition* next = queued_.Get()) {
    // The handle moves on before this object is destroyed, so OnDestroy does not clear it; once
    // active, the next transition starts in its own LateUpdate.
    UI().menuTransition = queued_;
    next->gameObject().SetActive(true);
  } else if (UI().menuTransition.Identity() == this) {
    UI().menuTransition.Reset();
  }
  engine::Destroy(gameObject());
  EventSystemManager::EnsureExistance();
}
