/*
 * Each test starts on a reset engine with the popup templates registered and with service hooks
 * that append sounds and settled results to the fixture's vectors. RegisterProbe installs a
 * factory whose popups write their hooks to `calls`, so a test opens a popup, steps frames through
 * Settle and then compares the vectors. Registering again changes the popups made from then on,
 * not those already open. Click goes through the event system as a press and a release.
 */
#pragma once
// A fresh engine with the popup canvas and the standard popups registered, an event system for
// presses, and a small popup type whose hooks are counted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Engine.h"
#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Resources.h"
#include "core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "enginekit/scene/UIHelpers.h"
#include "shared/ServicesScope.h"
#include "ui/UIServices.h"
#include "ui/framework/PopupLayout.h"
#include "ui/framework/StandardPopups.h"

// Records its hooks in order.
class ProbePopup : public Popup<ProbePopup> {
 public:
  // Points at the fixture's vector once the template has set it; a popup made in another way
  // leaves it null and records nothing.
  std::vector<std::string>* calls = nullptr;
  void OnClickBackButton() override { Note("back"); }
  void BeforeEnter() override {
    // The override replaces the base's hook, so the base's work has to be called for by name; it
    // runs before the note is made.
    Popup<void>::BeforeEnter();
    Note("BeforeEnter");
  }
  void BeforeLeave() override {
    Popup<void>::BeforeLeave();
    Note("BeforeLeave");
  }
  void OnEnter() override { Note("OnEnter"); }
  void OnLeave() override { Note("OnLeave"); }

 private:
  void Note(const char* what) {
    if (calls) calls->push_back(what);
  }
};

struct ProbeLook {
  bool blur = false;
  bool animator = true;
  bool useAnimator = true;
};

class PopupFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Reset();
    engine::Canvas::SetScreenSize(1280, 720);
    RegisterStandardPopupResources();
    RegisterProbe({});
    EventSystemManager::instance();  // the one the popup canvases make sure of
    ui->playSound = [this](const std::string& s) { sounds.push_back(s); };
    ui->popupSettled = [this](std::string_view type, int32_t result) {
      settled.push_back(std::string(type) + " " + std::to_string(result));
    };
  }
  void TearDown() override {
    engine::Time::SetTimeScale(1);
    engine::Engine::Reset();
  }

  void RegisterProbe(ProbeLook look) {
    // The look is copied into the factory, which runs later, at each opening; the fixture itself
    // is reached through `this`.
    engine::Resources::Register("Menu/Popups/ProbePopup", [this, look] {
      auto root = PopupLayout::Root("ProbePopup");
      auto* p = root->AddComponent<ProbePopup>();
      p->calls = &calls;
      p->blurBackground = look.blur;
      p->useAnimator = look.useAnimator;
      if (look.animator) root->AddComponent<engine::Animator>()->SetController(Popup<>::StandardAnimatorController());
      return root;
    });
  }

  // Frames until the popup has opened (its transition gone), at most `frames`.
  static bool Settle(int frames = 120) {
    // The condition is that no transition is under way, so it also holds when nothing was opened.
    // Tests check the popup itself as well.
    return engine::Engine::StepUntil([] { return !PopupTransition::isTransitioning(); }, frames);
  }

  static engine::Vector2 Centre(engine::Transform& t) {
    // Layout must be up to date before the corners are read, or a popup made in this frame would
    // give old positions. Opposite corners (100, 200) and (300, 260) give the centre (200, 230).
    engine::Canvas::ForceUpdateCanvases();
    engine::Vector3 c[4];
    engine::AsRect(t)->GetWorldCorners(c);
    return {(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
  }
  // A press and release at the centre of the named active object.
  void Click(const char* name) {
    engine::GameObject* go = engine::GameObject::Find(name);
    // A failed assertion leaves just this helper, not the calling test, which goes on to its own
    // checks.
    ASSERT_NE(go, nullptr) << name;
    const engine::Vector2 at = Centre(go->transform());
    engine::Canvas::ForceUpdateCanvases();
    engine::EventSystem* events = engine::EventSystem::current();
    ASSERT_NE(events, nullptr);
    events->Process({0, engine::PointerSample::Phase::Began, at});
    events->Process({0, engine::PointerSample::Phase::Ended, at});
  }

  static bool Shown(const char* name) {
    // The name may match nothing, which counts as not shown.
    engine::GameObject* go = engine::GameObject::Find(name);
    return go && go->activeInHierarchy();
  }

  ServicesScope<UIServices> ui;
  std::vector<std::string> calls;
  std::vector<std::string> sounds;
  std::vector<std::string> settled;
};
