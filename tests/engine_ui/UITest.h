#pragma once
// A clean scene, a 1280x720 screen without insets, and helpers that build UI objects.
#include <gtest/gtest.h>

#include <string>

#include "core/Engine.h"
#include "core/GameObject.h"
#include "engine/render/DeviceInfo.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

class UITest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Reset();
    engine::DeviceInfo::Override(engine::DeviceInfo{});
    engine::Canvas::SetScreenSize(1280, 720);
  }
  void TearDown() override {
    engine::Engine::Reset();
    engine::DeviceInfo::ClearOverride();
  }
  // An overlay canvas of the screen's size, unscaled.
  engine::Canvas* MakeCanvas(const char* name = "canvas") {
    auto go = engine::CreateUIObject(name);
    return go->AddComponent<engine::Canvas>();
  }
  static engine::RectTransform* Child(engine::Component& parent, const char* name, engine::Vector2 size,
                                      engine::Vector2 at = {0, 0}) {
    auto go = engine::CreateUIObject(name, &parent.transform());
    auto* rt = engine::AsRect(*go);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(at);
    return rt;
  }
};
