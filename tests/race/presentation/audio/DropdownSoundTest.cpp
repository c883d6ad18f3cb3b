// A dropdown chosen with click, pad down and pad A sounds once: only the change plays.
#include <gtest/gtest.h>

#include "core/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Text.h"
#include "race/presentation/audio/Audio.h"
#include "race/presentation/audio/ClickSounds.h"

using namespace engine;

TEST(DropdownSoundTest, ClickPadDownAndPadAPlayOneSound) {
  Engine::Reset();
  Audio::ClearPlayedSounds();
  // Click sounds stay silent without the service, so it has to exist before the first input.
  Audio::EnsureExistance();
  Canvas::SetScreenSize(1280, 720);
  auto* canvas = CreateUIObject("canvas")->AddComponent<Canvas>();
  auto* es = GameObject::Create("events")->AddComponent<EventSystem>();
  es->navigationRoot = [canvas] { return &canvas->gameObject(); };
  auto go = CreateUIObject("dropdown", &canvas->transform());
  AsRect(*go)->SetSizeDelta({300, 60});
  go->AddComponent<Image>();
  auto* d = go->AddComponent<Dropdown>();
  auto tmpl = CreateUIObject("template", &go->transform());
  auto* trt = AsRect(*tmpl);
  trt->SetAnchors({0, 0}, {1, 0});
  trt->SetPivot({0.5f, 1});
  trt->SetSizeDelta({0, 150});
  auto item = CreateUIObject("item", trt);
  AsRect(*item)->SetAnchors({0, 1}, {1, 1});
  AsRect(*item)->SetPivot({0.5f, 1});
  AsRect(*item)->SetSizeDelta({-10, 40});
  item->AddComponent<Image>();
  item->AddComponent<Toggle>();
  // The template is one inactive child with a single toggle item; the list that opens gets its
  // options from AddOptions.
  d->templateRect = trt;
  tmpl->SetActive(false);
  d->AddOptions({"any", "Afghanistan", "Albania"});
  go->AddComponent<DropdownClickSound>();
  Input::InjectPadAdded(0, "pad");
  Engine::StepFrame();
  // Press and release at the middle of the 1280 by 720 screen, where the dropdown lies, open the
  // list.
  es->Process({0, PointerSample::Phase::Began, {640, 360}});
  es->Process({0, PointerSample::Phase::Ended, {640, 360}});
  Engine::StepFrame();
  // Down moves from "any" to "Afghanistan" and A picks it, which gives value 1. The release and
  // its own frame make the next button a fresh press.
  for (PadButton b : {PadButton::DPadDown, PadButton::A}) {
    Input::InjectPadButton(0, b, true);
    Engine::StepFrame();
    Input::InjectPadButton(0, b, false);
    Engine::StepFrame();
  }
  EXPECT_EQ(d->value(), 1);
  // Opening the list and moving through it must add nothing to the log.
  ASSERT_EQ(Audio::playedSounds().size(), 1u);
  EXPECT_EQ(Audio::playedSounds()[0].name, "UI_interaction_general");
  Engine::Reset();
}
