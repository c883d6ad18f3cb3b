#pragma once
// The one hand-over between two menus: interface input off, the leaving menu's closing
// animation and hooks, a frame, the entering menu's opening animation, the callers' completion
// actions, its hooks, input on again. One plays at a time. Requests made before it has started
// merge into it; requests made while it plays merge into the one pending transition behind it,
// which starts when it ends. It lives on its own object "MenuTransition" and starts in the late
// update of the frame it was requested in (or at once, ForceStartTransition).
#include <functional>
#include <vector>

#include "core/Component.h"
#include "core/Object.h"
#include "core/Routine.h"

// Menu<> is the base of every menu (ui/framework/Menu.h).
template <class T = void>
class Menu;

class MenuTransition : public engine::Component {
 public:
  using Action = std::function<void()>;

  // Requests a transition from `from` to `to` (either may be null) and answers the shared
  // instance. destroyFrom: the leaving menu is destroyed at the end of its part (when its
  // destroyOnClose holds), else deactivated.
  static MenuTransition* Begin(Menu<>* from, Menu<>* to, Action onComplete, bool destroyFrom);
  // A transition is requested or playing.
  static bool isTransitioning();
  static MenuTransition* instance();

  // Starts this transition's routine now unless it has begun.
  void ForceStartTransition();

  Menu<>* from() const;
  Menu<>* to() const;
  void SetFrom(Menu<>* menu);
  void SetTo(Menu<>* menu);
  bool hasBegun() const { return hasBegun_; }
  bool destroyFrom() const { return destroyFrom_; }
  MenuTransition* queuedTransition() const { return queued_.Get(); }
  // Adds a completion action to those already merged in.
  void AddOnComplete(Action action);
  void ClearOnComplete() { onComplete_.clear(); }

 protected:
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  engine::Routine Play();
  engine::Routine LeaveAnimator(Menu<>& menu);
  engine::Routine EnterAnimator(Menu<>& menu);
  void RunOnComplete();
  void StartPlaying();

  engine::Handle<Menu<>> from_, to_;
  bool requested_ = false;  // a from or a to was given (they may have gone since)
  bool destroyFrom_ = false;
  bool hasBegun_ = false;
  engine::Handle<MenuTransition> queued_;
  std::vector<Action> onComplete_;
};
