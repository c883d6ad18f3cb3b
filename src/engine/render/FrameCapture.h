#pragma once
// The end of a frame, for what must see the finished picture: a listener asks during a frame and
// is told once that frame has ended. A drawn frame ends after its screen canvases have drawn
// over it and before it is shown (RenderSystem::Render), with the output to read; a frame that
// draws nothing (a headless run that keeps no picture, tests without drawing) ends when the next
// one begins, with nothing to read.
#include <string>

#include "engine/render/Texture.h"
#include "engine/render/TextureFormat.h"

namespace engine {

class Graphics;

class FrameEndListener {
 public:
  virtual ~FrameEndListener();
  // The frame in which it asked has ended; `drawn` is the output it was drawn into, or null
  // when nothing was drawn.
  virtual void OnFrameEnd(Graphics* drawn) = 0;
};

class FrameCapture {
 public:
  // Tells `listener` at the end of the current frame, once; asking again before then keeps the
  // one request. A listener that goes away first must Cancel (its destructor may).
  static void RequestEndOfFrame(FrameEndListener& listener);
  static void Cancel(FrameEndListener& listener);
  static bool IsPending(const FrameEndListener& listener);
  static int pendingCount();

  // Ends the frame for every listener that asked before it: the draw path calls it with the
  // output it drew into, the next frame's start with null. Listeners asking from inside their
  // OnFrameEnd wait for the end of the next frame.
  static void EndOfFrame(Graphics* drawn);

  // The whole finished frame of `graphics` in a new texture of its size kept in `format`
  // (clamped, without mipmaps), row 0 at the bottom. Null when nothing can be read.
  static TextureRef ReadScreen(Graphics& graphics, TextureFormat format, const std::string& name);
};

}  // namespace engine
