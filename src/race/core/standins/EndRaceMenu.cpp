/*
 * Keeps a single end-of-race screen and draws it through a StandinView whose life hangs on a
 * shared flag. Show and Unstash draw a new view; Stash and Close clear the flag, which ends the
 * view and deadens its buttons. Stash keeps the table, so Unstash can draw the same result again.
 */
#include "race/core/standins/EndRaceMenu.h"

#include <memory>

#include "core/Log.h"
#include "race/core/GameMode.h"
#include "race/core/Rewind.h"
#include "race/core/standins/Menu.h"
#include "race/core/standins/StandinView.h"

namespace {
std::unique_ptr<EndRaceMenu>& Single() {
  static std::unique_ptr<EndRaceMenu> single;
  return single;
}
}  // namespace

EndRaceMenu& EndRaceMenu::Open() {
  if (!Single()) Single() = std::make_unique<EndRaceMenu>();
  Menu::Open(menuName);
  return *Single();
}

EndRaceMenu* EndRaceMenu::instance() { return Single().get(); }

void EndRaceMenu::Reset() {
  if (Single()) Single()->Close();
  Single().reset();
}

Tessolt::Promise<> EndRaceMenu::InitGeneralPlayMode(GameMode* mode, const UserTrackResult& result) {
  mode_ = mode;
  result_ = result;
  Tessolt::Deferred<> done;
  done.Resolve();
  return done.Promise();
}

void EndRaceMenu::Show(std::string table) {
  engine::Log::Debug("End-of-race screen: shown");
  table_ = std::move(table);
  shown_ = Shown::Open;
  Draw();
}

void EndRaceMenu::Draw() {
  // The old flag goes false before a new one is made, so a view from an earlier Draw closes and
  // its buttons stop acting.
  if (drawn_) *drawn_ = false;
  drawn_ = std::make_shared<bool>(true);
  std::weak_ptr<bool> drawn = drawn_;
  // Buttons hold the flag weakly: once it is cleared, or gone with the screen, the check fails and
  // the captured this is not touched.
  auto act = [this, drawn](void (EndRaceMenu::*what)()) {
    return [this, drawn, what] {
      if (auto d = drawn.lock(); d && *d) (this->*what)();
    };
  };
  std::vector<StandinView::Action> actions;
  if (mode_ && mode_->isRewindEnabled())
    actions.push_back({"Menu/EndRaceMenu/Rewind", act(&EndRaceMenu::OnClickRewind)});
  actions.push_back({"Menu/EndRaceMenu/Continue", act(&EndRaceMenu::OnClickContinue)});
  StandinView* view = StandinView::Open("EndRaceMenu", "Menu/EndRaceMenu/Title", table_, std::move(actions));
  view->keepWhile = [drawn] {
    auto d = drawn.lock();
    return d && *d;
  };
}

void EndRaceMenu::OnClickRewind() {
  GameMode* mode = GameMode::current;
  // Rewinds only while the mode this screen was initialised with is still the current one and is
  // not exiting.
  if (!mode || mode != mode_ || mode->isExiting || !mode->rewind || !mode->rewind->canOpen()) return;
  Stash();
  if (beforeRewind) beforeRewind();
  mode->rewind->openedFromEndRaceMenu = true;
  mode->rewind->Open();
}

void EndRaceMenu::OnClickContinue() {
  engine::Log::Debug("End-of-race screen: continue");
  if (onContinue) onContinue();
}

void EndRaceMenu::Stash() {
  // Only an open screen can be stashed, so a closed one is not brought back by a later Unstash.
  if (shown_ != Shown::Open) return;
  shown_ = Shown::Stashed;
  if (drawn_) *drawn_ = false;
  drawn_.reset();
}

void EndRaceMenu::Unstash() {
  if (shown_ != Shown::Stashed) return;
  engine::Log::Debug("End-of-race screen: back from the rewind");
  shown_ = Shown::Open;
  Draw();
}

void EndRaceMenu::Close() {
  shown_ = Shown::Closed;
  if (drawn_) *drawn_ = false;
  drawn_.reset();
}
