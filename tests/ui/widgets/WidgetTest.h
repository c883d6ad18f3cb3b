#pragma once
// A clean scene with a 1280x720 overlay canvas, an event system fed by hand, and helpers that
// press, move and release pointers and build small UI objects.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/Engine.h"
#include "core/GameObject.h"
#include "core/Time.h"
#include "core/tween/Tween.h"
#include "engine/render/DeviceInfo.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

class WidgetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Reset();
    engine::DeviceInfo::Override(engine::DeviceInfo{});
    engine::Canvas::SetScreenSize(1280, 720);
    canvas = engine::CreateUIObject("canvas")->AddComponent<engine::Canvas>();
    es = engine::GameObject::Create("events")->AddComponent<engine::EventSystem>();
  }
  void TearDown() override {
    engine::Time::SetTimeScale(1);
    engine::Engine::Reset();
    engine::DeviceInfo::ClearOverride();
  }
  // A UI object under parent (the canvas when none), size and position from the parent's centre.
  engine::RectTransform* Child(const char* name, engine::Vector2 size, engine::Vector2 at = {0, 0},
                               engine::Component* parent = nullptr) {
    auto go = engine::CreateUIObject(name, parent ? &parent->transform() : &canvas->transform());
    auto* rt = engine::AsRect(*go);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(at);
    return rt;
  }
  void Down(int id, engine::Vector2 p) { es->Process({id, engine::PointerSample::Phase::Began, p}); }
  void Move(int id, engine::Vector2 p) { es->Process({id, engine::PointerSample::Phase::Moved, p}); }
  void Up(int id, engine::Vector2 p) { es->Process({id, engine::PointerSample::Phase::Ended, p}); }
  void Click(engine::Vector2 p) {
    Down(0, p);
    Up(0, p);
  }
  static engine::SpriteRef MakeSprite(const char* name) {
    auto s = std::make_shared<engine::Sprite>();
    s->name = name;
    return s;
  }
  static void Seconds(float s) { engine::Engine::StepFrames(static_cast<int>(s * 60 + 0.5f)); }

  engine::Canvas* canvas = nullptr;
  engine::EventSystem* es = nullptr;
  const engine::Vector2 center{640, 360};
};
