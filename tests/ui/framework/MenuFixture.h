#pragma once
// Menus of the tests' own types that write their hooks to one log, on the real menu canvas with a
// plain top bar of the tests' own, with fresh services and objects for each test.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/Engine.h"
#include "core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "shared/MenuStack.h"
#include "shared/ServicesScope.h"
#include "ui/UIServices.h"
#include "ui/framework/Menu.h"
#include "ui/framework/MenuShell.h"
#include "shared/PlainTopBar.h"

namespace menutest {

inline std::vector<std::string>& HookLog() {
  static std::vector<std::string> log;
  return log;
}

template <class T>
class Recording : public Menu<T> {
 public:
  bool throwInBeforeLeave = false;
  bool doneLoading = true;
  bool isDoneLoading() const override { return doneLoading; }
  void BeforeEnter() override { Add("BeforeEnter"); }
  void OnEnter() override { Add("OnEnter"); }
  void BeforeLeave() override {
    Add("BeforeLeave");
    if (throwInBeforeLeave) throw std::runtime_error("broken hook");
  }
  void OnLeave() override { Add("OnLeave"); }
  void OnClose() override { Add("OnClose"); }
  void OnStash() override { Add("OnStash"); }

 private:
  void Add(const char* hook) { HookLog().push_back(this->menuName() + "." + hook); }
};

class A : public Recording<A> {};
class B : public Recording<B> {};
class C : public Recording<C> {};
class D : public Recording<D> {};

// fade: the menu fades over 0.3 s (a transition that takes frames); else it has no animation.
template <class T>
void RegisterRecording(bool fade) {
  UIResources::RegisterMenu<T>([fade] {
    MenuShell<T> shell;
    if (!fade) shell.menu->transitions.animations.clear();
    return shell.go;
  });
}

class MenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Reset();
    RegisterInterface();
    Register(false);
    HookLog().clear();
  }
  void TearDown() override {
    engine::Time::SetTimeScale(1);
    engine::Engine::Reset();
  }
  static void Register(bool fade) {
    RegisterRecording<A>(fade);
    RegisterRecording<B>(fade);
    RegisterRecording<C>(fade);
    RegisterRecording<D>(fade);
  }
  // Opened without the stack's rules, its transition played.
  template <class T>
  static T* Push() {
    T* menu = Menu<T>::OpenImmediate();
    EXPECT_TRUE(Settle());
    return menu;
  }
  static bool Alive(Menu<>* menu) { return engine::Handle<Menu<>>(menu).IsAlive(); }

  ServicesScope<UIServices> ui_{
      [](UIServices& s) { s.topBar = []() -> TopBarView* { return menutest::PlainTopBar::instance(); }; }};
};

}  // namespace menutest
