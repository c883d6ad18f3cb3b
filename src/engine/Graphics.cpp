/*
 * Creates the OpenGL 3.3 output, windowed through SDL or off-screen through EGL, and carries a
 * frame from its clear to its presentation. Presenting and pixel reads go through MakeCurrent,
 * which compares the wanted context with the file-wide current one and attaches the device again
 * after a switch. PrepareFrameTarget readies the scene's target, FinishScene runs the FXAA pass
 * into a second one, and EndFrame and the reads take whichever of the two Output picks. Headless
 * outputs share one EGL context for the process, while a window has its own. A target whose
 * generation differs from the device's counts as stale.
 */
#include "engine/Graphics.h"

#include <SDL.h>
#include <dlfcn.h>
#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include <fmt/format.h>

#include "engine/EngineServices.h"
#include "core/Log.h"
#include "engine/render/GLDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTexture.h"

namespace engine {
namespace {

using detail::GLDevice;

// The context now current on this thread, so a Graphics knows when it must make its own current
// (and the device's caches start again).
const void* gCurrent = nullptr;

// Finds a whole word in a space-separated list: a hit counts only at the start or after a space,
// and only when a space or the end follows. A longer extension name that merely begins with `name`
// is passed over and the search goes on. A null list, which eglQueryString gives on failure, holds
// nothing.
bool HasExtension(const char* list, const char* name) {
  if (!list) return false;
  const size_t n = std::strlen(name);
  for (const char* p = std::strstr(list, name); p; p = std::strstr(p + 1, name))
    if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
  return false;
}

const char* EglErrorName(EGLint e) {
  switch (e) {
    case EGL_SUCCESS:
      return "EGL_SUCCESS";
    case EGL_NOT_INITIALIZED:
      return "EGL_NOT_INITIALIZED";
    case EGL_BAD_ACCESS:
      return "EGL_BAD_ACCESS";
    case EGL_BAD_ALLOC:
      return "EGL_BAD_ALLOC";
    case EGL_BAD_ATTRIBUTE:
      return "EGL_BAD_ATTRIBUTE";
    case EGL_BAD_CONFIG:
      return "EGL_BAD_CONFIG";
    case EGL_BAD_CONTEXT:
      return "EGL_BAD_CONTEXT";
    case EGL_BAD_DISPLAY:
      return "EGL_BAD_DISPLAY";
    case EGL_BAD_MATCH:
      return "EGL_BAD_MATCH";
    case EGL_BAD_PARAMETER:
      return "EGL_BAD_PARAMETER";
    case EGL_BAD_SURFACE:
      return "EGL_BAD_SURFACE";
    default:
      return "EGL error";
  }
}

// One off-screen context for the whole process: every headless Graphics draws through it, so
// uploaded meshes, textures and programs serve them all.
struct HeadlessContext {
  // Set by the first search whatever comes of it, so later CreateHeadless calls reuse its result
  // or its error instead of searching again.
  bool tried = false;
  bool ok = false;
  EGLDisplay display = EGL_NO_DISPLAY;
  EGLContext context = EGL_NO_CONTEXT;
  EGLSurface surface = EGL_NO_SURFACE;
  std::string platform;
  std::string error;
};

HeadlessContext& Headless() {
  static HeadlessContext h;
  return h;
}

// A 3.3 core context on an initialised display; records why not in `why`.
bool ContextOn(HeadlessContext& h, EGLDisplay dpy, std::string& why) {
  EGLint major = 0, minor = 0;
  if (dpy == EGL_NO_DISPLAY) {
    why = fmt::format("no display ({})", EglErrorName(eglGetError()));
    return false;
  }
  if (!eglInitialize(dpy, &major, &minor)) {
    why = fmt::format("eglInitialize failed ({})", EglErrorName(eglGetError()));
    return false;
  }
  if (!eglBindAPI(EGL_OPENGL_API)) {
    // The error is read before eglTerminate, because eglGetError reports on the latest EGL call
    // and the clean-up would replace it.
    why = fmt::format("no desktop OpenGL ({})", EglErrorName(eglGetError()));
    eglTerminate(dpy);
    return false;
  }
  const char* ext = eglQueryString(dpy, EGL_EXTENSIONS);
  // With this extension a context can be current without a surface. The config is then asked for
  // no surface type, and the pbuffer further down is not made.
  const bool surfaceless = HasExtension(ext, "EGL_KHR_surfaceless_context");
  const EGLint configAttrs[] = {EGL_SURFACE_TYPE,
                                surfaceless ? 0 : EGL_PBUFFER_BIT,
                                EGL_RENDERABLE_TYPE,
                                EGL_OPENGL_BIT,
                                EGL_RED_SIZE,
                                8,
                                EGL_GREEN_SIZE,
                                8,
                                EGL_BLUE_SIZE,
                                8,
                                EGL_NONE};
  EGLConfig config = nullptr;
  EGLint count = 0;
  // eglChooseConfig may succeed and still match nothing, so the count is tested as well.
  if (!eglChooseConfig(dpy, configAttrs, &config, 1, &count) || count == 0) {
    why = fmt::format("no OpenGL config ({})", EglErrorName(eglGetError()));
    eglTerminate(dpy);
    return false;
  }
  const EGLint contextAttrs[] = {
      EGL_CONTEXT_MAJOR_VERSION,           3,       EGL_CONTEXT_MINOR_VERSION, 3, EGL_CONTEXT_OPENGL_PROFILE_MASK,
      EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
  EGLContext ctx = eglCreateContext(dpy, config, EGL_NO_CONTEXT, contextAttrs);
  if (ctx == EGL_NO_CONTEXT) {
    why = fmt::format("no OpenGL 3.3 core context ({})", EglErrorName(eglGetError()));
    eglTerminate(dpy);
    return false;
  }
  EGLSurface surface = EGL_NO_SURFACE;
  if (!surfaceless) {
    // Only gives the context something to be bound to. Frames are drawn into frame targets, so
    // this size has no bearing on the output's.
    const EGLint pbufferAttrs[] = {EGL_WIDTH, 16, EGL_HEIGHT, 16, EGL_NONE};
    surface = eglCreatePbufferSurface(dpy, config, pbufferAttrs);
  }
  if (!eglMakeCurrent(dpy, surface, surface, ctx)) {
    why = fmt::format("the context could not be made current ({})", EglErrorName(eglGetError()));
    eglDestroyContext(dpy, ctx);
    eglTerminate(dpy);
    return false;
  }
  // Written only once everything has worked, so a failed attempt leaves the record untouched for
  // the next platform.
  h.display = dpy;
  h.context = ctx;
  h.surface = surface;
  return true;
}

// Tries Mesa's surfaceless platform, then the listed devices in order, then the default display,
// and stops at the first that gives a context. The reasons for failure are joined with "; " into
// one error text, which CreateHeadless logs.
bool MakeHeadless(HeadlessContext& h) {
  h.tried = true;
  // Without the EGL library there is nothing to ask (and the loader would abort).
  void* lib = dlopen("libEGL.so.1", RTLD_LAZY | RTLD_LOCAL);
  if (!lib) {
    h.error = "libEGL.so.1 could not be loaded";
    return false;
  }
  const char* client = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  const bool platforms = HasExtension(client, "EGL_EXT_platform_base");
  std::vector<std::string> failures;
  std::string why;
  if (platforms && HasExtension(client, "EGL_MESA_platform_surfaceless")) {
    if (ContextOn(h, eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr), why)) {
      h.platform = "EGL surfaceless";
      return true;
    }
    failures.push_back("surfaceless: " + why);
  }
  if (platforms && HasExtension(client, "EGL_EXT_platform_device")) {
    EGLDeviceEXT devices[8];
    EGLint n = 0;
    if (eglQueryDevicesEXT(8, devices, &n) && n > 0) {
      for (EGLint i = 0; i < n; ++i) {
        if (ContextOn(h, eglGetPlatformDisplayEXT(EGL_PLATFORM_DEVICE_EXT, devices[i], nullptr), why)) {
          h.platform = fmt::format("EGL device {}", i);
          return true;
        }
      }
      // Each attempt overwrites `why`, so this is the reason the last device gave.
      failures.push_back("device: " + why);
    } else {
      failures.push_back("device: none found");
    }
  }
  if (ContextOn(h, eglGetDisplay(EGL_DEFAULT_DISPLAY), why)) {
    h.platform = "EGL default display";
    return true;
  }
  failures.push_back("default display: " + why);
  std::string all;
  for (const auto& f : failures) all += (all.empty() ? "" : "; ") + f;
  h.error = all;
  return false;
}

// epoxy gives the version as ten times the major number plus the minor, so 33 is 3.3 and 46 is
// 4.6. The error messages split it again with / 10 and % 10.
bool RecentEnough() { return epoxy_is_desktop_gl() && epoxy_gl_version() >= 33; }

std::string GLString(GLenum what) {
  const auto* s = reinterpret_cast<const char*>(glGetString(what));
  // glGetString answers null on an error, and a std::string must not be built from null.
  return s ? s : "";
}

}  // namespace

namespace {
Graphics* gLatest = nullptr;
}

Graphics* Graphics::latest() { return gLatest; }

Graphics::Graphics()
    : frame_(std::make_unique<detail::FrameTarget>()), output_(std::make_unique<detail::FrameTarget>()) {}

// Each early return after the object exists drops a half-made Graphics, and its destructor then
// frees what had been made so far: the context, the window and the video subsystem.
std::unique_ptr<Graphics> Graphics::CreateWindowed(const std::string& title, int width, int height) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    Log::Error(fmt::format("The video system could not start: {}", SDL_GetError()));
    return nullptr;
  }
  std::unique_ptr<Graphics> g(new Graphics());
  g->ownsVideo_ = true;
  const char* video = SDL_GetCurrentVideoDriver();
  g->driver_ = fmt::format("SDL {}", video ? video : "video");
  // SDL looks at these attributes when it makes the window and the context, so they have to be set
  // before both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // The scene is drawn (with depth) into the frame target; the window's own framebuffer only
  // receives the finished picture.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
  g->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN);
  if (!g->window_) {
    Log::Error(fmt::format("No OpenGL 3.3 window ({}): {}", g->driver_, SDL_GetError()));
    return nullptr;
  }
  g->glContext_ = SDL_GL_CreateContext(g->window_);
  if (!g->glContext_ || SDL_GL_MakeCurrent(g->window_, g->glContext_) != 0) {
    Log::Error(fmt::format("No OpenGL 3.3 core context for the window ({}): {}", g->driver_, SDL_GetError()));
    return nullptr;
  }
  // SDL was called directly here and not through MakeCurrent, so the current context has to be
  // noted by hand.
  gCurrent = g->glContext_;
  if (!RecentEnough()) {
    Log::Error(fmt::format("No OpenGL 3.3 core context for the window ({}): the driver gives OpenGL {}.{}", g->driver_,
                           epoxy_gl_version() / 10, epoxy_gl_version() % 10));
    return nullptr;
  }
  SDL_GL_SetSwapInterval(1);
  g->renderer_ = GLString(GL_RENDERER);
  GLDevice::Attach(g->renderer_, g->driver_);
  gLatest = g.get();
  return g;
}

std::unique_ptr<Graphics> Graphics::CreateHeadless(int width, int height) {
  HeadlessContext& h = Headless();
  if (!h.tried) h.ok = MakeHeadless(h);
  if (!h.ok) {
    Log::Error(fmt::format("No OpenGL 3.3 context for headless drawing (EGL, tried {})", h.error));
    return nullptr;
  }
  std::unique_ptr<Graphics> g(new Graphics());
  // A size of 0 or less becomes 1, so the frame target has at least one pixel each way.
  g->headlessWidth_ = std::max(width, 1);
  g->headlessHeight_ = std::max(height, 1);
  g->driver_ = h.platform;
  if (!g->MakeCurrent()) {
    Log::Error(
        fmt::format("No OpenGL 3.3 context for headless drawing ({}): it could not be made current", h.platform));
    return nullptr;
  }
  if (!RecentEnough()) {
    Log::Error(fmt::format("No OpenGL 3.3 context for headless drawing ({}): the driver gives OpenGL {}.{}", h.platform,
                           epoxy_gl_version() / 10, epoxy_gl_version() % 10));
    return nullptr;
  }
  g->renderer_ = GLString(GL_RENDERER);
  gLatest = g.get();
  return g;
}

bool Graphics::SetVerticalSync(bool on) {
  // The swap interval belongs to the current context, so the window's must be current first. SDL
  // answers 0 when the interval was set.
  if (!window_ || !MakeCurrent()) return false;
  return SDL_GL_SetSwapInterval(on ? 1 : 0) == 0;
}

bool Graphics::MakeCurrent() {
  if (window_) {
    if (gCurrent == glContext_) return true;
    if (SDL_GL_MakeCurrent(window_, glContext_) != 0) return false;
    gCurrent = glContext_;
    GLDevice::Attach(GLString(GL_RENDERER), driver_);
    return true;
  }
  HeadlessContext& h = Headless();
  if (!h.ok) return false;
  // ContextOn makes the context current without noting it in gCurrent, so the first headless
  // output falls through here and attaches the device. The context alone is not enough later
  // either: a live device is needed too.
  if (gCurrent == h.context && GLDevice::live()) return true;
  if (!eglMakeCurrent(h.display, h.surface, h.surface, h.context)) return false;
  gCurrent = h.context;
  GLDevice::Attach(GLString(GL_RENDERER), h.platform);
  return true;
}

// The order matters: the targets are released while their context is current, then the device lets
// go of that context, and only then are the context, the window and the video subsystem taken
// down.
Graphics::~Graphics() {
  // An older output that is still alive does not take its place: latest() answers null until
  // another one is made.
  if (gLatest == this) gLatest = nullptr;
  if (MakeCurrent()) {
    frame_->Release();
    output_->Release();
  }
  // Only a window's context is deleted; the headless one stays, because other outputs may draw
  // through it.
  if (glContext_) {
    if (gCurrent == glContext_) {
      GLDevice::Detach();
      gCurrent = nullptr;
    }
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(glContext_));
  }
  if (window_) SDL_DestroyWindow(window_);
  if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

int Graphics::width() const {
  if (!window_) return headlessWidth_;
  int w = 0, h = 0;
  // Asks for pixels and not for window units, which differ on high-density displays.
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return w;
}

int Graphics::height() const {
  if (!window_) return headlessHeight_;
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return h;
}

// A target without a size yet counts as having one sample.
int Graphics::samples() const { return frame_->width > 0 ? frame_->samples : 1; }

// The FXAA output is the picture only while it belongs to the current device; otherwise the
// scene's own target is.
detail::FrameTarget& Graphics::Output() const {
  return fxaa_ && output_->generation == GLDevice::generation() ? *output_ : *frame_;
}

detail::FrameTarget* Graphics::PrepareFrameTarget() {
  if (!MakeCurrent()) return nullptr;
  const auto& asked = EngineServices::Get().antiAliasing;
  // Asked anew at each call, so a changed setting takes hold with the next frame. An empty service
  // means off.
  const bool fxaa = asked && asked();
  // Compared before Ensure may change the target and before fxaa_ takes the new value; afterwards
  // the change could no longer be seen.
  const bool fresh = frame_->generation != GLDevice::generation() || frame_->width != width() ||
                     frame_->height != height() || fxaa != fxaa_;
  // The FXAA pass samples the scene's picture: it is then drawn into a texture of its own, and
  // the pass draws into the final framebuffer (the window's through its own copy).
  if (!frame_->Ensure(width(), height(), 1, fxaa || isHeadless())) return nullptr;
  if (fxaa) {
    if (!output_->Ensure(width(), height(), 1, isHeadless())) return nullptr;
  } else {
    output_->Release();
  }
  fxaa_ = fxaa;
  glBindFramebuffer(GL_FRAMEBUFFER, frame_->DrawFramebuffer());
  glViewport(0, 0, frame_->width, frame_->height);
  // A fresh target has no picture to keep, so a clear in the opaque clear colour is left pending.
  // The FXAA output gets one only while the pass is on.
  if (fresh) {
    frame_->pendingClear = true;
    frame_->pendingColor = Color(clearColor.r, clearColor.g, clearColor.b, 1.0f);
    output_->pendingClear = fxaa;
    output_->pendingColor = frame_->pendingColor;
  }
  return frame_.get();
}

detail::FrameTarget* Graphics::FinishScene() {
  if (!fxaa_ || output_->generation != GLDevice::generation()) return frame_.get();
  // The pass reads the scene's picture, so a clear that is still waiting must be carried out
  // first, or a scene that drew nothing would pass on old pixels.
  frame_->ClearIfPending();
  // The pass writes every pixel; without its program the picture is copied as it is.
  if (!GLDevice::DrawFXAA(*frame_, *output_)) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, frame_->FinalFramebuffer());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, output_->DrawFramebuffer());
    glBlitFramebuffer(0, 0, frame_->width, frame_->height, 0, 0, output_->width, output_->height, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
  }
  // The pass or the copy has just filled the picture, and a clear left pending would wipe it.
  output_->pendingClear = false;
  output_->drawn = true;
  glBindFramebuffer(GL_FRAMEBUFFER, output_->DrawFramebuffer());
  glViewport(0, 0, output_->width, output_->height);
  return output_.get();
}

void Graphics::BeginFrame() {
  detail::FrameTarget* t = PrepareFrameTarget();
  if (!t) return;
  // The clear is only noted here. FinishScene, with FXAA on, and a headless EndFrame call
  // ClearIfPending for one that is still waiting.
  t->pendingClear = true;
  t->pendingColor = Color(clearColor.r, clearColor.g, clearColor.b, 1.0f);
  t->drawn = true;
  // A frame that draws no scene still shows the clear.
  if (fxaa_) {
    output_->pendingClear = true;
    output_->pendingColor = t->pendingColor;
  }
}

void Graphics::DrawScene() { RenderSystem::Render(*this); }

void Graphics::EndFrame() {
  // A scene target from another device generation holds no frame to present, so nothing is
  // swapped.
  if (!MakeCurrent() || frame_->generation != GLDevice::generation()) return;
  detail::FrameTarget& out = Output();
  if (window_) {
    out.Resolve();
    if (RenderSystem::errorChecks()) GLDevice::CheckErrors("the frame's copy to the window");
    SDL_GL_SwapWindow(window_);
    out.resolved = false;  // the back buffer is undefined after a swap
  } else {
    out.ClearIfPending();
    // Sends the commands off without waiting for them; Finish is the call that waits.
    glFlush();
  }
}

void Graphics::Finish() {
  if (MakeCurrent()) glFinish();
}

bool Graphics::Screenshot(const std::string& pngPath) {
  const int w = width(), h = height();
  std::vector<Color32> pixels(static_cast<size_t>(w) * static_cast<size_t>(h));
  if (!MakeCurrent() || !Output().Read(0, 0, w, h, pixels.data())) {
    Log::Error(fmt::format("Screenshot failed: the frame could not be read ({}x{})", w, h));
    return false;
  }
  // The rows are handed over in the order they were read, unlike in ReadFrame, which turns them
  // round itself.
  return WritePNG(pngPath, w, h, pixels.data());
}

bool Graphics::ReadFrame(std::vector<Color32>& rows) {
  const int w = width(), h = height();
  std::vector<Color32> bottomUp(static_cast<size_t>(w) * static_cast<size_t>(h));
  if (!MakeCurrent() || !Output().Read(0, 0, w, h, bottomUp.data())) return false;
  // Nothing is written to `rows` before this point, so it keeps its old contents when the read
  // fails.
  rows.resize(bottomUp.size());
  // Rows are read from the bottom up, so they are copied in reverse: at a height of 720, row 0
  // comes from row 719 and row 719 from row 0.
  for (int y = 0; y < h; ++y)
    std::copy_n(&bottomUp[static_cast<size_t>(h - 1 - y) * static_cast<size_t>(w)], w,
                &rows[static_cast<size_t>(y) * static_cast<size_t>(w)]);
  for (Color32& c : rows) c.a = 255;
  return true;
}

Color32 Graphics::ReadPixel(int x, int yFromTop) {
  Color32 c{0, 0, 0, 0};
  if (!MakeCurrent()) return c;
  detail::FrameTarget& out = Output();
  // Turns y round: in a target 720 high, 0 from the top is row 719. A failed read answers
  // transparent black, whatever it may have left in `c`.
  if (!out.Read(x, out.height - 1 - yFromTop, 1, 1, &c)) return Color32{0, 0, 0, 0};
  return c;
}

bool Graphics::ReadPixels(Texture2D& into) {
  if (!MakeCurrent()) return false;
  detail::FrameTarget& out = Output();
  // The sizes must match exactly; nothing is scaled or cropped.
  if (into.width() != out.width || into.height() != out.height) return false;
  std::vector<Color32> pixels(static_cast<size_t>(into.width()) * static_cast<size_t>(into.height()));
  if (!out.Read(0, 0, into.width(), into.height(), pixels.data())) return false;
  QuantizeToFormat(pixels, into.format);
  into.SetPixels32(std::move(pixels));
  into.Apply();
  return true;
}

}  // namespace engine
