/*
 * Gives each test a known process-wide state and undoes it afterwards, since the engine,
 * preferences, menus and server time are all static. SetUp resets the engine, redirects the
 * preferences, then registers the templates that the menus are built from. Menus ask UIServices
 * for the top bar and get the fixture's own bar. Tests advance time themselves with Frames or
 * Settle, then read the recorded calls or the menu stack.
 */
#pragma once
// The main menu and the hub from their templates on the real menu canvas, with fresh player data,
// remote settings, preferences in a folder of the test's own and a top bar that records the
// garage shortcuts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Application.h"
#include "core/Engine.h"
#include "core/Preferences.h"
#include "engine/ui/Canvas.h"
#include "foundation/time/TimeUtil.h"
#include "menus/mainmenu/GameModeMenu.h"
#include "menus/mainmenu/MainMenu.h"
#include "menus/mainmenu/MainMenuTemplates.h"
#include "ui/framework/StandinPopupCalls.h"
#include "shared/FreshMenus.h"
#include "shared/FreshRemoteSettings.h"
#include "shared/FreshUserData.h"
#include "shared/ServicesScope.h"
#include "shared/TempDir.h"
#include "ui/UIServices.h"
#include "ui/framework/Menu.h"
#include "ui/framework/MenuTransition.h"
#include "ui/framework/Popup.h"
#include "ui/framework/StandardPopups.h"
#include "ui/framework/TopBarView.h"
#include "ui/framework/UIResources.h"
#include "menus/career/CareerMenuTemplates.h"
#include "menus/store/StorePopups.h"
#include "ui/framework/StandinPopup.h"

namespace mainmenutest {

// A bar that only records what the menus ask of it.
class RecordingBar : public TopBarView {
 public:
  // In call order; a "model" suffix means viaModel was true, so "bikes model" and "bikes" tell the
  // two routes apart.
  std::vector<std::string> calls;
  bool isActive() const override { return true; }
  void SetActive(bool) override {}
  void Show() override {}
  void EnableBackButton(bool) override {}
  void OnClickCloseSafe() override {}
  void MoveToFront() override {}
  void InitProfile() override {}
  void OnClickBikesMenu(bool viaModel) override { calls.push_back(viaModel ? "bikes model" : "bikes"); }
  void OnClickGarageRider(bool viaModel) override { calls.push_back(viaModel ? "rider model" : "rider"); }
  void DestroyStoreMenu() override { calls.push_back("destroy store"); }
};

class MainMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Reset();
    saved_ = engine::Application::PersistentDataPath();
    engine::Application::SetPersistentDataPath(dir_.path().string());
    // Has to follow the path change, or the reload would work on the previous folder.
    engine::Preferences::Reload();
    engine::Canvas::SetScreenSize(1280, 720);
    glimra::testkit::FreshRemoteSettings();
    glimra::testkit::FreshUserData();
    UIResources::RegisterFramework();
    RegisterStandardPopupResources();
    career::RegisterTemplates();
    RegisterStandinPopups();
    StorePopups::RegisterTemplates();
    mainmenu::RegisterTemplates();
    glimra::testkit::FreshMenus();
    StandinPopupCalls::Clear();
    // Tests start without server time; one that needs it calls KnowServerTime.
    ZarnothUtils::TimeUtil::SetHasServerTime(false);
  }
  void TearDown() override {
    Popup<>::DestroyAll();
    engine::Engine::Reset();
    glimra::testkit::FreshMenus();
    ZarnothUtils::TimeUtil::SetHasServerTime(false);
    engine::Application::SetPersistentDataPath(saved_);
    engine::Preferences::Reload();
  }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) engine::Engine::StepFrame();
  }
  // The frame limit keeps a transition that never ends from hanging the run.
  static bool Settle(int maxFrames = 600) {
    return engine::Engine::StepUntil([] { return !MenuTransition::isTransitioning(); }, maxFrames);
  }
  static void KnowServerTime(const ZarnothUtils::DateTime& utc) {
    ZarnothUtils::TimeUtil::UpdateServerTime(utc);
    ZarnothUtils::TimeUtil::SetHasServerTime(true);
  }
  static std::vector<std::string> Stack() {
    std::vector<std::string> names;
    // Inserting at the front puts the root menu first and the current one last. The cap of 50
    // names also ends the walk if the parent links form a loop.
    for (Menu<>* m = Menu<>::current(); m && names.size() < 50; m = m->parent())
      names.insert(names.begin(), m->menuName());
    return names;
  }

  testkit::TempDir dir_{"mainmenu"};
  std::string saved_;
  RecordingBar bar_;
  // Declared after bar_, so it is destroyed first and the callback never outlives the bar it
  // points to.
  ServicesScope<UIServices> ui_{[this](UIServices& s) { s.topBar = [this]() -> TopBarView* { return &bar_; }; }};
};

}  // namespace mainmenutest
