#pragma once
// A top bar as the menu framework sees one, for the tests of the layers below the menus: an
// object under the menu canvas, shown while switched on, whose back closes the current menu while
// its back button works. Made on first use (none without a menu canvas).
#include "core/Component.h"
#include "core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "ui/framework/Menu.h"
#include "ui/framework/TopBarView.h"

namespace menutest {

// A top bar as the framework sees one: an object under the menu canvas, shown while switched on,
// whose back closes the current menu while its back button works.
class PlainTopBar : public engine::Component, public TopBarView {
 public:
  static PlainTopBar* instance() {
    static engine::Handle<PlainTopBar> bar;
    if (bar) return bar.Get();
    MenuCanvas* canvas = MenuCanvas::instance();
    if (!canvas) return nullptr;
    engine::Handle<engine::GameObject> go = engine::CreateUIObject("TopBar", &canvas->root());
    bar = engine::Handle<PlainTopBar>(go->AddComponent<PlainTopBar>());
    go->SetActive(false);
    return bar.Get();
  }
  bool isActive() const override { return active_; }
  void SetActive(bool active) override {
    active_ = active;
    gameObject().SetActive(active);
  }
  void Show() override { ++shows; }
  void EnableBackButton(bool enabled) override { backEnabled_ = enabled; }
  void OnClickCloseSafe() override {
    if (active_ && backEnabled_)
      if (Menu<>* menu = Menu<>::current()) menu->Close();
  }
  void MoveToFront() override { transform().SetAsLastSibling(); }
  void InitProfile() override {}
  bool backButtonEnabled() const { return backEnabled_; }
  bool isShown() const { return active_ && gameObject().activeInHierarchy(); }
  int shows = 0;

 private:
  bool active_ = false;
  bool backEnabled_ = false;
};

}  // namespace menutest
