#include "ui/framework/BlurBackground.h"

#include <utility>

#include "engine/Graphics.h"

namespace {
int gCapturing = 0;
}

void BlurBackground::Capture(bool captureBackgroundForBlur, std::function<void()> onCaptured) {
  Abandon();
  blur_ = captureBackgroundForBlur;
  onCaptured_ = std::move(onCaptured);
  step_ = Step::WaitingForFrameEnd;
  ++gCapturing;
  engine::FrameCapture::RequestEndOfFrame(*this);
}

int BlurBackground::capturesInProgress() { return gCapturing; }

void BlurBackground::OnFrameEnd(engine::Graphics* drawn) {
  (void)drawn;
  Finish();
}

void BlurBackground::Finish() {
  step_ = Step::Done;
  --gCapturing;
  auto done = std::move(onCaptured_);
  onCaptured_ = nullptr;
  if (done) done();
}

void BlurBackground::Abandon() {
  engine::FrameCapture::Cancel(*this);
  if (isCapturing()) --gCapturing;
  step_ = Step::Idle;
  onCaptured_ = nullptr;
}

engine::Routine BlurBackground::Steps() { co_return; }

void BlurBackground::OnDisable() { Abandon(); }
void BlurBackground::OnDestroy() { Abandon(); }

BlurBackground::Size BlurBackground::screenSize() {
  if (engine::Graphics* g = engine::Graphics::latest()) return {g->width(), g->height()};
  return {engine::Graphics::kDefaultWidth, engine::Graphics::kDefaultHeight};
}

BlurBackground::Size BlurBackground::smallTextureSize() {
  const Size s = screenSize();
  return {s.width / 2, s.height / 2};
}

engine::TextureRef BlurBackground::BorrowTextureLarge() {
  const Size s = screenSize();
  auto t = std::make_shared<engine::Texture2D>(s.width, s.height);
  t->format = engine::TextureFormat::RGB565;
  return t;
}

engine::RenderTextureRef BlurBackground::BorrowTextureSmall() {
  const Size s = smallTextureSize();
  return std::make_shared<engine::RenderTexture>(s.width, s.height, 1);
}

engine::MaterialRef BlurBackground::MakeBlurHorizontally() {
  return std::make_shared<engine::Material>(kBlurHorizontallyShader);
}
engine::MaterialRef BlurBackground::MakeBlurVertically() {
  return std::make_shared<engine::Material>(kBlurVerticallyShader);
}
engine::MaterialRef BlurBackground::MakeTexturedUnlit() {
  return std::make_shared<engine::Material>(kTexturedUnlitShader);
}
engine::MaterialRef BlurBackground::MakeTexturedUnlitLerp() {
  return std::make_shared<engine::Material>(kTexturedUnlitLerpShader);
}
