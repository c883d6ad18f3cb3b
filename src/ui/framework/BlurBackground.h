#pragma once
// The blurred picture of the screen behind a popup, shown by the popup canvas's backdrop image.
// A capture waits for the end of the frame in which it was asked; with blurring it then reads
// the finished frame back, and takes one step a frame after that: the picture halved into a
// 16-bit RGB565 target (GraphicsUtil::DrawTexture), a horizontal and then a vertical blur pass,
// and at last the backdrop image shows the result through a copy of the backdrop material (four
// frames after the one asked in). Without blurring it only waits for the end of the frame. Each
// intermediate texture is made new and let go as soon as the next step has used it; only the
// final half-size picture is kept, while the component lives.
// Without a GL context (tests that draw nothing) the steps keep their frames and the picture is
// black.
#include <functional>
#include <string>

#include "core/Component.h"
#include "engine/render/BlurShaders.h"
#include "engine/render/FrameCapture.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"

class BlurBackground : public engine::Component, public engine::FrameEndListener {
 public:
  // The shaders of the default materials (data/Shaders/Blur.frag, TexturedUnlit.frag,
  // TexturedUnlitLerp.frag): the two passes read "_Raw", the copy "_Texture", the backdrop shows
  // "_MainTex" tinted by "_Color" with its alpha.
  static constexpr const char* kBlurHorizontallyShader = engine::kBlurHorizontallyShader;
  static constexpr const char* kBlurVerticallyShader = engine::kBlurVerticallyShader;
  static constexpr const char* kTexturedUnlitShader = engine::kTexturedUnlitShader;
  static constexpr const char* kTexturedUnlitLerpShader = engine::kTexturedUnlitLerpShader;

  // How far a capture has come.
  enum class Step {
    Idle,                 // nothing asked
    WaitingForFrameEnd,   // asked; the frame has not ended yet
    ScreenRead,           // "textureScreenDump" holds the finished frame
    Downsized,            // "textureScreenSmall": the frame at half size
    BlurredHorizontally,  // "textureBlurredHorizontally"
    BlurredVertically,    // "textureBlurredVertically": the final picture
    Done,                 // the backdrop shows it (or, without blurring, the frame has ended)
  };

  struct Size {
    int width = 0, height = 0;
    bool operator==(const Size&) const = default;
  };

  // The backdrop: switched off while the screen is read, given a copy of texturedUnlitLerp
  // showing the final picture once it is ready. May be null (nothing is shown).
  engine::RawImage* rawImage = nullptr;
  // The passes' materials (from the canvas's template); a null one is a default of the shaders
  // above, made when a capture starts.
  engine::MaterialRef texToTexBlurHorizontally;
  engine::MaterialRef texToTexBlurVertically;
  engine::MaterialRef texturedUnlit;
  engine::MaterialRef texturedUnlitLerp;

  // Starts a capture: waits for the end of this frame; with captureBackgroundForBlur makes the
  // blurred picture (above). `onCaptured` (may be empty) runs when it has finished: at the end of
  // this frame without blurring, four frames later with it. A capture already running is
  // dropped (its callback never runs).
  void Capture(bool captureBackgroundForBlur, std::function<void()> onCaptured);
  // A capture has started and not finished.
  bool isCapturing() const { return step_ != Step::Idle && step_ != Step::Done; }
  Step step() const { return step_; }
  // Captures of every BlurBackground now running.
  static int capturesInProgress();

  // The final blurred half-size picture (RGB565), null until a blurring capture has made it.
  const engine::TextureRef& textureBlurredVertically() const { return textureBlurredVertically_; }
  // The backdrop image's material showing it (a copy of texturedUnlitLerp), null until then.
  const engine::MaterialRef& backdropMaterial() const { return backdropMaterial_; }

  // The screen (the output drawn into last; 1280x720 without one) and half of it, each side
  // truncated.
  static Size screenSize();
  static Size smallTextureSize();
  // New textures of the full or half screen size in RGB565 without mipmaps; Return lets them go.
  static engine::TextureRef BorrowTextureLarge();
  static engine::RenderTextureRef BorrowTextureSmall();
  static void ReturnTextureLarge(engine::TextureRef& texture) { texture.reset(); }
  static void ReturnTextureSmall(engine::RenderTextureRef& texture) { texture.reset(); }

  // A new material of each default.
  static engine::MaterialRef MakeBlurHorizontally();
  static engine::MaterialRef MakeBlurVertically();
  static engine::MaterialRef MakeTexturedUnlit();
  static engine::MaterialRef MakeTexturedUnlitLerp();

  void OnFrameEnd(engine::Graphics* drawn) override;

 protected:
  void OnDisable() override;
  void OnDestroy() override;

 private:
  engine::Routine Steps();
  void Finish();
  void Abandon();
  void UseDefaultMaterials();

  Step step_ = Step::Idle;
  bool blur_ = false;
  std::function<void()> onCaptured_;
  engine::RoutineHandle steps_;
  engine::TextureRef textureScreenDump_;
  engine::RenderTextureRef textureScreenSmall_;
  engine::RenderTextureRef textureBlurredHorizontally_;
  engine::TextureRef textureBlurredVertically_;
  engine::MaterialRef backdropMaterial_;
};
