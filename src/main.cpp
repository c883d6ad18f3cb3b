// The game's entry point: command line, the window (or the headless surface) and the frame loop.
#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <CLI/CLI.hpp>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "app/ServiceWiring.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Graphics.h"
#include "engine/Log.h"
#include "level/manager/DevLevel.h"

namespace {

struct Options {
  bool headless = false;
  std::optional<long long> frames;
  std::string screenshot;
  std::string dataDir;
  std::string contentDir;
  std::string backend;
  std::string devLevel;
};

// Window events: close button and Escape end the game; minimising pauses it.
void PollWindowEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT: engine::Application::Quit(); break;
      case SDL_KEYDOWN:
        if (e.key.keysym.sym == SDLK_ESCAPE) engine::Application::Quit();
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) engine::Engine::SetApplicationPaused(true);
        if (e.window.event == SDL_WINDOWEVENT_RESTORED) engine::Engine::SetApplicationPaused(false);
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) engine::Application::Quit();
        break;
      default: break;
    }
  }
}

int Run(const Options& opt) {
  using engine::Application;
  Application::SetHeadless(opt.headless);
  if (!opt.dataDir.empty()) Application::SetPersistentDataPath(opt.dataDir);
  if (!opt.contentDir.empty()) Application::SetContentPath(opt.contentDir);
  Application::SetBackendUrl(opt.backend);
  glimra::app::WireServices();

  std::unique_ptr<engine::Graphics> graphics =
      opt.headless ? engine::Graphics::CreateHeadless() : engine::Graphics::CreateWindowed("Glimra");
  if (!graphics) return 1;
  if (!opt.devLevel.empty() && !DevLevel::Start(opt.devLevel)) return 1;

  const Uint64 freq = SDL_GetPerformanceFrequency();
  Uint64 last = SDL_GetPerformanceCounter();
  for (long long frame = 0; !opt.frames || frame < *opt.frames; ++frame) {
    if (!opt.headless) PollWindowEvents();
    if (Application::quitRequested()) break;
    if (opt.headless) {
      engine::Engine::StepFrame();  // the fake clock: exactly 1/60 s
    } else {
      Uint64 now = SDL_GetPerformanceCounter();
      double seconds = frame == 0 ? engine::Engine::kDefaultFrameSeconds : double(now - last) / double(freq);
      last = now;
      engine::Engine::StepFrame(seconds);
    }
    graphics->BeginFrame();
    graphics->DrawScene();
    graphics->EndFrame();
    if (!opt.headless) {
      // Without vertical sync, keep to about 60 frames a second.
      double spent = double(SDL_GetPerformanceCounter() - last) / double(freq);
      if (spent < 1.0 / 60.0) SDL_Delay(static_cast<Uint32>((1.0 / 60.0 - spent) * 1000.0));
    }
  }

  int rc = 0;
  if (!opt.screenshot.empty()) {
    // The last frame, drawn again from the same state and read back before it is shown.
    graphics->BeginFrame();
    graphics->DrawScene();
    if (!graphics->Screenshot(opt.screenshot)) rc = 1;
  }
  engine::Engine::Shutdown();
  graphics.reset();
  SDL_Quit();
  return rc;
}

}  // namespace

int main(int argc, char** argv) {
  SDL_SetMainReady();
  CLI::App app{"Glimra: a side-view snowmobile racing game.", "glimra"};
  Options opt;
  app.add_flag("--headless", opt.headless, "Run without a window or sound on a fixed 1/60 s clock");
  app.add_option("--frames", opt.frames, "Run this many frames, then quit")
      ->check(CLI::Validator(
          [](std::string& v) { return !v.empty() && v[0] != '-' ? std::string() : "must be 0 or more"; },
          "N >= 0"));
  app.add_option("--screenshot", opt.screenshot, "Write the last frame to this PNG file");
  app.add_option("--data-dir", opt.dataDir, "Folder of the player's files (default: the XDG data folder)");
  app.add_option("--content-dir", opt.contentDir, "Folder of the shipped read-only data");
  app.add_option("--backend", opt.backend, "Base address of the backend service (default: offline)");
  app.add_option("--dev-level", opt.devLevel, "Developer start: build this built-in level and show it from the start gate");
  CLI11_PARSE(app, argc, argv);
  return Run(opt);
}
