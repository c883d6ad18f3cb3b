#include "menus/endrace/EndRaceMenu.h"

#include <memory>

#include "core/Assert.h"
#include "core/Log.h"
#include "engine/ui/RectTransform.h"
#include "ui/framework/UIResources.h"
#include "race/core/GameMode.h"
#include "race/core/Rewind.h"
#include "race/core/standins/StandinView.h"

namespace {
engine::Handle<EndRaceMenu>& Single() {
  static engine::Handle<EndRaceMenu> single;
  return single;
}
}  // namespace

void EndRaceMenu::RegisterTemplate() {
  UIResources::RegisterMenu<EndRaceMenu>([] {
    engine::Handle<engine::GameObject> go = engine::CreateUIObject(menuName);
    engine::AsRect(*go)->Stretch();
    // Drawn by its own view above the HUD; the menu itself only holds the place in the stack.
    go->AddComponent<EndRaceMenu>()->useAnimator = false;
    return go;
  });
}

EndRaceMenu& EndRaceMenu::Open() {
  if (!UIResources::Has(UIResources::MenuPath(menuName))) RegisterTemplate();
  EndRaceMenu* menu = Single().Get();
  if (menu && Menu<>::current() == menu) return *menu;
  if (!menu) menu = Menu<EndRaceMenu>::Create();
  GLIMRA_ASSERT(menu, "the end-of-race screen's template makes the screen");
  Menu<EndRaceMenu>::Open(menu);
  return *menu;
}

EndRaceMenu* EndRaceMenu::instance() { return Single().Get(); }

EndRaceScreen* EndRaceMenu::OpenScreen() { return &Open(); }

EndRaceScreen* EndRaceMenu::CreateTemplate() {
  if (!UIResources::Has(UIResources::MenuPath(menuName))) RegisterTemplate();
  EndRaceMenu* menu = Menu<EndRaceMenu>::Create();
  if (menu) menu->gameObject().name = "EndRaceMenu Template";
  return menu;
}

EndRaceScreen* EndRaceMenu::OpenCopy() {
  EndRaceMenu* copy = Menu<EndRaceMenu>::Create();
  if (!copy) return nullptr;
  Menu<EndRaceMenu>::OpenImmediate(copy);
  copy->gameObject().SetActive(true);
  return copy;
}

void EndRaceMenu::SetActive(bool active) { gameObject().SetActive(active); }

Tessolt::Promise<> EndRaceMenu::InitCareer(const CareerEndRace& race) {
  mode_ = race.mode;
  result_ = race.results;
  SetLive(true);
  Tessolt::Deferred<> done;
  done.Resolve();
  return done.Promise();
}

void EndRaceMenu::Reset() {
  if (EndRaceMenu* menu = Single().Get()) engine::DestroyImmediate(menu->gameObject());
  Single().Reset();
}

void EndRaceMenu::Awake() {
  Menu<EndRaceMenu>::Awake();
  if (!Single()) Single() = engine::Handle<EndRaceMenu>(this);
}

void EndRaceMenu::OnClose() {
  Hide();
  SetLive(false);
}

void EndRaceMenu::OnDestroy() {
  Hide();
  SetLive(false);
  if (Single().Identity() == this) Single().Reset();
  Menu<EndRaceMenu>::OnDestroy();
}

void EndRaceMenu::Hide() {
  shown_ = Shown::Closed;
  if (drawn_) *drawn_ = false;
  drawn_.reset();
}

Tessolt::Promise<> EndRaceMenu::InitGeneralPlayMode(GameMode* mode, const UserTrackResult& result) {
  mode_ = mode;
  result_ = result;
  SetLive(true);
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
  if (drawn_) *drawn_ = false;
  drawn_ = std::make_shared<bool>(true);
  std::weak_ptr<bool> drawn = drawn_;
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
