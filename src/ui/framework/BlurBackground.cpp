/*
 * Turns the finished frame into a half-size blurred picture for a backdrop image, one pass per
 * frame. Capture asks for the end of the frame, OnFrameEnd reads the screen and starts the
 * routine, and Steps passes each texture on to the next pass until Finish runs the callback. step_
 * records how far this has come, and Abandon relies on it to know whether there is anything to
 * stop. A counter shared by all instances goes up in Capture and comes down in Finish or Abandon.
 */
#include "ui/framework/BlurBackground.h"

#include <utility>

#include "engine/Graphics.h"
#include "engine/render/GraphicsUtil.h"
#include "engine/render/OffscreenCamera.h"

namespace {

int gCapturing = 0;

// What a capture shows when there is nothing to read or draw with: black.
engine::TextureRef Black(int width, int height, const char* name) {
  auto t = std::make_shared<engine::Texture2D>(width, height);
  t->name = name;
  t->format = engine::TextureFormat::RGB565;
  t->SetWrapMode(engine::TextureWrapMode::Clamp);
  t->Apply();
  return t;
}

}  // namespace

void BlurBackground::Capture(bool captureBackgroundForBlur, std::function<void()> onCaptured) {
  // Must come before the fields are set: Abandon clears onCaptured_ and takes the old capture off
  // the counter, so the ++ below counts only the new one.
  Abandon();
  blur_ = captureBackgroundForBlur;
  onCaptured_ = std::move(onCaptured);
  if (blur_) UseDefaultMaterials();
  step_ = Step::WaitingForFrameEnd;
  ++gCapturing;
  engine::FrameCapture::RequestEndOfFrame(*this);
}

int BlurBackground::capturesInProgress() { return gCapturing; }

// Fills only the empty slots, so materials set from a template stay, and the ones made here serve
// later captures too.
void BlurBackground::UseDefaultMaterials() {
  // Materials of the template name the shaders too.
  engine::RegisterBlurShaders();
  if (!texToTexBlurHorizontally) texToTexBlurHorizontally = MakeBlurHorizontally();
  if (!texToTexBlurVertically) texToTexBlurVertically = MakeBlurVertically();
  if (!texturedUnlit) texturedUnlit = MakeTexturedUnlit();
  if (!texturedUnlitLerp) texturedUnlitLerp = MakeTexturedUnlitLerp();
}

void BlurBackground::OnFrameEnd(engine::Graphics* drawn) {
  // Its routine could not run the steps.
  if (!isActiveAndEnabled()) {
    Abandon();
    return;
  }
  if (!blur_) {
    // Step goes straight from WaitingForFrameEnd to Done, and the callback runs inside this call.
    Finish();
    return;
  }
  // Steps switches the image on again one frame later; until the last step it still has its
  // earlier material and texture.
  if (rawImage) rawImage->SetEnabled(false);
  textureScreenDump_ =
      drawn ? engine::FrameCapture::ReadScreen(*drawn, engine::TextureFormat::RGB565, "textureScreenDump") : nullptr;
  if (!textureScreenDump_) {
    const Size s = screenSize();
    textureScreenDump_ = Black(s.width, s.height, "textureScreenDump");
  }
  step_ = Step::ScreenRead;
  // Each pass waits for a frame of its own.
  steps_ = StartRoutine(Steps());
}

engine::Routine BlurBackground::Steps() {
  using ZarnothUtils::GraphicsUtil;
  co_await engine::NextFrame{};
  if (rawImage) rawImage->SetEnabled(true);
  {
    // The dump is set on a copy that goes at the end of this block, so texturedUnlit itself is not
    // left holding a full-size texture.
    engine::MaterialRef copy = texturedUnlit->Clone();
    copy->SetTexture("_Texture", textureScreenDump_);
    const Size s = smallTextureSize();
    engine::RenderTextureRef small = BorrowTextureSmall();
    small->name = "textureScreenSmall";
    GraphicsUtil::DrawTexture(copy.get(), *small, static_cast<float>(s.width), static_cast<float>(s.height),
                              *textureScreenDump_, {0, 0, 1, 1});
    ReturnTextureLarge(textureScreenDump_);
    textureScreenSmall_ = std::move(small);
  }
  step_ = Step::Downsized;

  co_await engine::NextFrame{};
  {
    engine::RenderTextureRef into = BorrowTextureSmall();
    into->name = "textureBlurredHorizontally";
    texToTexBlurHorizontally->SetTexture("_Raw", textureScreenSmall_);
    GraphicsUtil::DrawMaterial(*texToTexBlurHorizontally, *into);
    // The material outlives the capture; without this it would keep the small texture alive after
    // the Return below.
    texToTexBlurHorizontally->SetTexture("_Raw", nullptr);
    ReturnTextureSmall(textureScreenSmall_);
    textureBlurredHorizontally_ = std::move(into);
  }
  step_ = Step::BlurredHorizontally;

  co_await engine::NextFrame{};
  {
    engine::RenderTextureRef into = BorrowTextureSmall();
    texToTexBlurVertically->SetTexture("_Raw", textureBlurredHorizontally_);
    const bool drawn = GraphicsUtil::DrawMaterial(*texToTexBlurVertically, *into);
    texToTexBlurVertically->SetTexture("_Raw", nullptr);
    ReturnTextureSmall(textureBlurredHorizontally_);
    // Kept as a texture image: the backdrop is an ordinary raw image of it.
    engine::TextureRef picture = Black(into->width(), into->height(), "textureBlurredVertically");
    // When the pass could not draw, the picture stays black and the capture still runs to its end.
    if (drawn) engine::ReadPixelsInto(*into, *picture);
    textureBlurredVertically_ = std::move(picture);
  }
  step_ = Step::BlurredVertically;

  co_await engine::NextFrame{};
  backdropMaterial_ = texturedUnlitLerp->Clone();
  backdropMaterial_->SetTexture("_MainTex", textureBlurredVertically_);
  if (rawImage) {
    rawImage->material = backdropMaterial_;
    rawImage->texture = textureBlurredVertically_;
  }
  Finish();
}

// The state is settled before the callback runs, so the callback may call Capture again:
// isCapturing() is already false, Abandon returns at once, and the new callback is not overwritten
// because the old one was moved out first.
void BlurBackground::Finish() {
  step_ = Step::Done;
  --gCapturing;
  std::function<void()> done = std::exchange(onCaptured_, nullptr);
  if (done) done();
}

// Does nothing when idle or done, so it can be called at any time. The last finished picture and
// its backdrop material are kept; only the intermediate textures and the waiting callback go.
void BlurBackground::Abandon() {
  if (!isCapturing()) return;
  engine::FrameCapture::Cancel(*this);
  if (steps_.IsRunning()) steps_.Stop();
  steps_ = {};
  textureScreenDump_.reset();
  textureScreenSmall_.reset();
  textureBlurredHorizontally_.reset();
  --gCapturing;
  step_ = Step::Idle;
  onCaptured_ = nullptr;
}

void BlurBackground::OnDisable() { Abandon(); }
// If OnDisable has already run, step_ is Idle and this call changes nothing.
void BlurBackground::OnDestroy() { Abandon(); }

BlurBackground::Size BlurBackground::screenSize() {
  if (engine::Graphics* g = engine::Graphics::latest()) return {g->width(), g->height()};
  return {engine::Graphics::kDefaultWidth, engine::Graphics::kDefaultHeight};
}

BlurBackground::Size BlurBackground::smallTextureSize() {
  const Size s = screenSize();
  // Integer division drops the odd pixel: 1366x769 gives 683x384.
  return {s.width / 2, s.height / 2};
}

engine::TextureRef BlurBackground::BorrowTextureLarge() {
  const Size s = screenSize();
  auto t = std::make_shared<engine::Texture2D>(s.width, s.height);
  t->format = engine::TextureFormat::RGB565;
  t->SetWrapMode(engine::TextureWrapMode::Clamp);
  return t;
}

engine::RenderTextureRef BlurBackground::BorrowTextureSmall() {
  const Size s = smallTextureSize();
  return std::make_shared<engine::RenderTexture>(s.width, s.height, 1, engine::TextureFormat::RGB565);
}

engine::MaterialRef BlurBackground::MakeBlurHorizontally() {
  engine::RegisterBlurShaders();
  return std::make_shared<engine::Material>(kBlurHorizontallyShader);
}

engine::MaterialRef BlurBackground::MakeBlurVertically() {
  engine::RegisterBlurShaders();
  return std::make_shared<engine::Material>(kBlurVerticallyShader);
}

engine::MaterialRef BlurBackground::MakeTexturedUnlit() {
  engine::RegisterBlurShaders();
  return std::make_shared<engine::Material>(kTexturedUnlitShader);
}

engine::MaterialRef BlurBackground::MakeTexturedUnlitLerp() {
  engine::RegisterBlurShaders();
  return std::make_shared<engine::Material>(kTexturedUnlitLerpShader);
}
