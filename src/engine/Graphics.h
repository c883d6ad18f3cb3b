#pragma once
// The one draw path: an SDL_Renderer on a window, or a software renderer on a 1280x720 surface
// when headless. A frame is BeginFrame (clear), drawing, EndFrame (present). Screenshot reads the
// frame drawn so far as a PNG, so take it between drawing and EndFrame.
#include <memory>
#include <string>

#include "engine/Math.h"

struct SDL_Renderer;
struct SDL_Window;
struct SDL_Surface;

namespace engine {

class Graphics {
 public:
  static constexpr int kDefaultWidth = 1280;
  static constexpr int kDefaultHeight = 720;

  // A resizable window. Null (error logged) when SDL cannot make one.
  static std::unique_ptr<Graphics> CreateWindowed(const std::string& title, int width = kDefaultWidth,
                                                  int height = kDefaultHeight);
  // A software surface. Null (error logged) on failure.
  static std::unique_ptr<Graphics> CreateHeadless(int width = kDefaultWidth, int height = kDefaultHeight);
  ~Graphics();
  Graphics(const Graphics&) = delete;
  Graphics& operator=(const Graphics&) = delete;

  SDL_Renderer* renderer() const { return renderer_; }
  SDL_Window* window() const { return window_; }
  bool isHeadless() const { return window_ == nullptr; }
  // Current output size in pixels.
  int width() const;
  int height() const;

  Color clearColor = Color(0.08f, 0.11f, 0.16f, 1.0f);

  void BeginFrame();
  // Draws the loaded scenes through the cameras (engine/render/RenderSystem.h).
  void DrawScene();
  void EndFrame();
  // False (error logged) when the pixels cannot be read or the file cannot be written.
  bool Screenshot(const std::string& pngPath);

 private:
  Graphics() = default;
  SDL_Window* window_ = nullptr;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  bool ownsVideo_ = false;
};

}  // namespace engine
