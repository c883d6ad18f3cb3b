#include "engine/Graphics.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>

#include <fmt/format.h>

#include "engine/Log.h"
#include "engine/render/RenderSystem.h"

namespace engine {
namespace {
Uint8 Channel(float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
}  // namespace

std::unique_ptr<Graphics> Graphics::CreateWindowed(const std::string& title, int width, int height) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    Log::Error(fmt::format("The video system could not start: {}", SDL_GetError()));
    return nullptr;
  }
  std::unique_ptr<Graphics> g(new Graphics());
  g->ownsVideo_ = true;
  g->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN);
  if (!g->window_) {
    Log::Error(fmt::format("The window could not be created: {}", SDL_GetError()));
    return nullptr;
  }
  g->renderer_ = SDL_CreateRenderer(g->window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!g->renderer_) g->renderer_ = SDL_CreateRenderer(g->window_, -1, SDL_RENDERER_SOFTWARE);
  if (!g->renderer_) {
    Log::Error(fmt::format("No renderer for the window: {}", SDL_GetError()));
    return nullptr;
  }
  return g;
}

std::unique_ptr<Graphics> Graphics::CreateHeadless(int width, int height) {
  std::unique_ptr<Graphics> g(new Graphics());
  g->surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!g->surface_) {
    Log::Error(fmt::format("The drawing surface could not be created: {}", SDL_GetError()));
    return nullptr;
  }
  g->renderer_ = SDL_CreateSoftwareRenderer(g->surface_);
  if (!g->renderer_) {
    Log::Error(fmt::format("No software renderer: {}", SDL_GetError()));
    return nullptr;
  }
  return g;
}

Graphics::~Graphics() {
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
  if (window_) SDL_DestroyWindow(window_);
  if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

int Graphics::width() const {
  int w = 0, h = 0;
  if (renderer_) SDL_GetRendererOutputSize(renderer_, &w, &h);
  return w;
}

int Graphics::height() const {
  int w = 0, h = 0;
  if (renderer_) SDL_GetRendererOutputSize(renderer_, &w, &h);
  return h;
}

void Graphics::BeginFrame() {
  SDL_SetRenderDrawColor(renderer_, Channel(clearColor.r), Channel(clearColor.g), Channel(clearColor.b),
                         Channel(clearColor.a));
  SDL_RenderClear(renderer_);
}

void Graphics::DrawScene() { RenderSystem::Render(*this); }

void Graphics::EndFrame() {
  if (window_) SDL_RenderPresent(renderer_);
  else SDL_RenderFlush(renderer_);
}

bool Graphics::Screenshot(const std::string& pngPath) {
  SDL_RenderFlush(renderer_);
  const int w = width(), h = height();
  SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!shot) {
    Log::Error(fmt::format("Screenshot failed: {}", SDL_GetError()));
    return false;
  }
  bool ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels, shot->pitch) == 0;
  if (!ok) Log::Error(fmt::format("Screenshot failed, the frame could not be read: {}", SDL_GetError()));
  if (ok && IMG_SavePNG(shot, pngPath.c_str()) != 0) {
    Log::Error(fmt::format("Screenshot could not be written to {}: {}", pngPath, IMG_GetError()));
    ok = false;
  }
  SDL_FreeSurface(shot);
  return ok;
}

}  // namespace engine
