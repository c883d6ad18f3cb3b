#pragma once
// The one draw path's output: an OpenGL 3.3 core context, in SDL's GL context of a resizable
// window or, headless, in an off-screen EGL context (Mesa's surfaceless platform, else the
// device or default display). Either way the scene is drawn, without multisampling, into a frame
// target of the output's size that ends in the final framebuffer (the window's back buffer, or a
// headless picture), so a headless screenshot shows what the window shows. With anti-aliasing on
// (the player's settings, EngineServices.antiAliasing, looked at every frame) the scene's
// picture goes through one FXAA pass (data/Shaders/FXAA.frag) into the final framebuffer before
// the screen canvases draw over it, so the UI stays sharp.
// A frame is BeginFrame (clear), DrawScene, EndFrame (present). Screenshot and the pixel reads
// see the final framebuffer of the frame drawn so far. Headless, nothing presents, so any copy
// into the final picture waits for the first read of the frame: frames no one reads skip it.
#include <memory>
#include <string>
#include <vector>

#include "core/Math.h"
#include "engine/render/Texture.h"

struct SDL_Window;

namespace engine {

namespace detail {
struct FrameTarget;
}

class Graphics {
 public:
  static constexpr int kDefaultWidth = 1280;
  static constexpr int kDefaultHeight = 720;

  // A resizable window. Null (one error line naming the video driver) when SDL cannot make the
  // window or its GL context.
  static std::unique_ptr<Graphics> CreateWindowed(const std::string& title, int width = kDefaultWidth,
                                                  int height = kDefaultHeight);
  // An off-screen output. Null (one error line naming the EGL platforms tried) without a context.
  static std::unique_ptr<Graphics> CreateHeadless(int width = kDefaultWidth, int height = kDefaultHeight);
  ~Graphics();
  Graphics(const Graphics&) = delete;
  Graphics& operator=(const Graphics&) = delete;

  // The output made last that is still alive, or null: off-screen photographs taken outside the
  // frame's draw (render/OffscreenCamera.h) draw through it.
  static Graphics* latest();

  SDL_Window* window() const { return window_; }
  // Waits for the display's refresh at each swap, or not (the loop keeps to about 60 frames a
  // second either way); a headless output has nothing to wait for. Answers whether it was set.
  bool SetVerticalSync(bool on);
  bool isHeadless() const { return window_ == nullptr; }
  // Current output size in pixels.
  int width() const;
  int height() const;
  // Multisample count of the frame: 1 (none), anti-aliasing or not.
  int samples() const;
  // Whether the frame drawn last (or the next, before any) goes through the FXAA pass.
  bool antiAliasing() const { return fxaa_; }
  // The GL renderer ("llvmpipe ...") and how the context was made ("EGL surfaceless", "SDL x11").
  const std::string& rendererName() const { return renderer_; }
  const std::string& driverName() const { return driver_; }

  Color clearColor = Color(0.08f, 0.11f, 0.16f, 1.0f);

  void BeginFrame();
  // Draws the loaded scenes through the cameras (engine/render/RenderSystem.h).
  void DrawScene();
  void EndFrame();
  // Waits until the GPU has finished everything submitted.
  void Finish();
  // False (error logged) when the pixels cannot be read or the file cannot be written.
  bool Screenshot(const std::string& pngPath);
  // One pixel of the final framebuffer, y counted from the top as in a screenshot; transparent
  // black outside it.
  Color32 ReadPixel(int x, int yFromTop);
  // The whole final frame as RGBA rows from the top, alpha made opaque (a recorded frame).
  bool ReadFrame(std::vector<Color32>& rows);
  // The whole final frame into a texture of the output's size (row 0 at the bottom), kept in the
  // texture's format.
  bool ReadPixels(Texture2D& into);

  // The draw path's frame target, sized to the output and made current. Null without a context.
  // It takes the settings' anti-aliasing for the frame.
  detail::FrameTarget* PrepareFrameTarget();
  // After the cameras: the FXAA pass when it is on. The target the screen canvases draw into.
  detail::FrameTarget* FinishScene();

 private:
  Graphics();
  bool MakeCurrent();
  SDL_Window* window_ = nullptr;
  void* glContext_ = nullptr;  // SDL_GLContext of the window
  bool ownsVideo_ = false;
  int headlessWidth_ = 0, headlessHeight_ = 0;
  std::string renderer_, driver_;
  // The final picture: the FXAA pass's output when it is on, else the scene's frame target.
  detail::FrameTarget& Output() const;
  std::unique_ptr<detail::FrameTarget> frame_;   // the scene
  std::unique_ptr<detail::FrameTarget> output_;  // the FXAA pass's output (made while it is on)
  bool fxaa_ = false;
};

}  // namespace engine
