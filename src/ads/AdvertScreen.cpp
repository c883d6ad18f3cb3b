/*
 * Draws a full-screen test advert on its own canvas and keeps its countdown current. The first
 * Show builds the object; later ones refill the same labels and switch it back on. The close
 * button and the back key only ask the mediation to dismiss, and the object goes down when Hide is
 * called. Show and Hide pause and resume the audio as a pair, and OnScreen reads the active flag
 * and closing frame they leave behind.
 */
#include "ads/AdvertScreen.h"

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "core/Application.h"
#include "core/Log.h"
#include "core/Time.h"
#include "engine/audio/AudioSystem.h"
#include "engine/render/ImageFile.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "platform/ads/Mediation.h"
#include "ui/framework/BackButtonHandler.h"
#include "ui/widgets/WidgetArt.h"

namespace {

using engine::RectTransform;
using engine::Vector2;

engine::Handle<AdvertScreen>& Slot() {
  static engine::Handle<AdvertScreen> screen;
  return screen;
}

// The advert's white outlined text.
widgets::LabelDef AdvertText(float size) {
  return {.fontSize = size, .bold = true, .outlineWidth = 3.0f, .outlineColor = {0, 0, 0, 1}};
}

// Wraps the whole image file in a sprite, its rect the texture's full size in pixels. A null
// result is allowed: Build assigns it as it comes.
engine::SpriteRef Picture() {
  const std::string path =
      (std::filesystem::path(engine::Application::ContentPath()) / AdvertScreen::picturePath).string();
  auto texture = engine::LoadImageFile(path);
  if (!texture) {
    // The advert still shows and counts down, on its plain backdrop.
    engine::Log::Warning("Test advert: " + texture.error());
    return nullptr;
  }
  auto sprite = std::make_shared<engine::Sprite>();
  sprite->name = "TestAdvert";
  sprite->texture = *texture;
  sprite->rect = engine::Rect{0, 0, static_cast<float>((*texture)->width()), static_cast<float>((*texture)->height())};
  return sprite;
}

}  // namespace

AdvertScreen* AdvertScreen::instance() { return Slot().Get(); }

AdvertScreen* AdvertScreen::Build() {
  engine::Handle<engine::GameObject> root = engine::CreateUIObject("TestAdvert");
  // Slot keeps this one object for later adverts, so it has to outlive the scene it was built in.
  engine::DontDestroyOnLoad(root);
  root->AddComponent<engine::Canvas>()->sortingOrder = kSortingOrder;
  root->AddComponent<engine::CanvasScaler>();
  auto* screen = root->AddComponent<AdvertScreen>();
  engine::Transform& r = root->transform();

  // The backdrop takes every pointer: nothing below can be pressed while the advert shows.
  RectTransform* backdrop = engine::AsRect(*engine::CreateUIObject("Backdrop", &r));
  backdrop->Stretch();
  backdrop->gameObject().AddComponent<engine::Image>()->color = {0.04f, 0.02f, 0.06f, 1};

  RectTransform* picture = widgets::Box(r, {.name = "Picture", .size = {820, 820}});
  screen->picture = picture->gameObject().AddComponent<engine::Image>();
  screen->picture->sprite = Picture();
  screen->picture->preserveAspect = true;
  // The picture lets pointers through; the backdrop behind it already stops them.
  screen->picture->raycastTarget = false;

  screen->kindLabel =
      widgets::Label(*widgets::Box(r, {.name = "Kind", .anchor = {0.5f, 1}, .position = {0, -70}, .size = {1400, 90}}),
                     AdvertText(64));
  screen->placementLabel = widgets::Label(
      *widgets::Box(r, {.name = "Placement", .anchor = {0.5f, 1}, .position = {0, -150}, .size = {1400, 60}}),
      AdvertText(40));
  screen->networkLabel = widgets::Label(
      *widgets::Box(r, {.name = "Network", .anchor = {0.5f, 0}, .position = {0, 60}, .size = {1400, 60}}),
      AdvertText(36));
  screen->countdownLabel = widgets::Label(
      *widgets::Box(r, {.name = "Countdown", .anchor = {0, 1}, .position = {150, -80}, .size = {240, 100}}),
      AdvertText(60));

  RectTransform* close =
      widgets::Box(r, {.name = "CloseButton", .anchor = {1, 1}, .position = {-90, -80}, .size = {120, 120}});
  close->gameObject().AddComponent<engine::Image>()->color = {0.15f, 0.15f, 0.18f, 0.9f};
  screen->closeButton = close->gameObject().AddComponent<engine::Button>();
  widgets::Label(*widgets::Box(*close, {.name = "Label", .size = {120, 120}}), AdvertText(64))->SetText("X");
  // Goes through the mediation instead of calling Hide, so that the early close is reported as a
  // dismissal.
  screen->closeButton->onClick.AddListener([] { platform::Mediation::Current().Dismiss(); });
  Slot() = engine::Handle<AdvertScreen>(screen);
  return screen;
}

void AdvertScreen::Show(const platform::AdvertView& view) {
  AdvertScreen* screen = instance();
  if (!screen) screen = Build();
  screen->kindLabel->SetText(view.kind == platform::AdKind::Rewarded ? "Rewarded test advert"
                                                                     : "Interstitial test advert");
  screen->placementLabel->SetText(view.placement);
  screen->networkLabel->SetText(view.networkName);
  screen->closedFrame_ = -1;
  screen->gameObject().SetActive(true);
  // Filled in at once, or the label would keep the last advert's final number until the next
  // Update.
  screen->ShowCountdown();
  engine::audio::AudioSystem::SetPaused(true);
}

void AdvertScreen::Hide() {
  AdvertScreen* screen = instance();
  // A Hide with nothing up must stop here: going on would resume audio that something else may
  // have paused and make OnScreen report a close in this frame.
  if (!screen || !screen->gameObject().activeSelf()) return;
  screen->closedFrame_ = engine::Time::frameCount();
  screen->gameObject().SetActive(false);
  engine::audio::AudioSystem::SetPaused(false);
}

engine::GameObject* AdvertScreen::OnScreen() {
  AdvertScreen* screen = instance();
  if (!screen) return nullptr;
  // An advert closed in frame 500 still counts as on screen for the rest of frame 500, and no
  // longer from 501.
  if (screen->gameObject().activeSelf() || screen->closedFrame_ == engine::Time::frameCount())
    return &screen->gameObject();
  return nullptr;
}

void AdvertScreen::ShowCountdown() {
  // Whole seconds left, rounded up: "5 s" for the whole first second.
  const double left = platform::Mediation::Current().secondsLeft();
  // With 4.2 seconds left the label reads "5 s", and at exactly 0 it reads "0 s".
  countdownLabel->SetText(std::to_string(static_cast<int>(std::ceil(left))) + " s");
}

void AdvertScreen::Update() {
  if (BackButtonHandler::WentDown()) {
    platform::Mediation::Current().Dismiss();
    // Dismissed, so the countdown is left alone this frame.
    return;
  }
  ShowCountdown();
}
