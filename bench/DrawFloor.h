// The floor under a frame's drawing: the same amounts of work as a real frame (draw calls,
// triangles, covered pixels) through the same headless EGL context and frame target, with a
// pass-through vertex shader and a constant-colour fragment shader, no depth test, no blending
// and no textures. A frame at its floor costs what the rasteriser cannot avoid for that work.
#pragma once

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Graphics.h"
#include "engine/render/GLDevice.h"
#include "engine/render/PixelCount.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/CanvasBuild.h"

namespace benchfloor {

struct Counts {
  int64_t drawCalls = 0;
  int64_t triangles = 0;
  int64_t pixels = 0;  // fragments drawn, overdraw included
};

// The frame drawn last by the game's draw path: its cameras' and its screen canvases' draws.
// Pixels only when pixel counting was on for that frame.
inline Counts LastFrame() {
  const auto& scene = engine::RenderSystem::lastStats();
  const auto& ui = engine::detail::LastUIRenderStats();
  return {scene.drawCalls + ui.batches, int64_t{scene.triangles} + 2 * int64_t{ui.quads},
          engine::pixelcount::lastFrame()};
}

// Draws one more real frame with pixel counting on (untimed: each count waits) and answers its
// counts.
template <typename DrawFrame>
Counts CountFrame(engine::Graphics& g, DrawFrame&& drawFrame) {
  engine::pixelcount::SetOn(true);
  drawFrame();
  g.Finish();
  engine::pixelcount::SetOn(false);
  return LastFrame();
}

class Floor {
 public:
  // Builds the geometry for `want` on the current context of `g`. Each draw call covers its share
  // of the pixels with full-width bands from the bottom (and the part of one more row), stacked
  // as often as it must cover the screen, each band cut into columns of two triangles (at most
  // one a pixel wide); triangles left over are degenerate.
  Floor(engine::Graphics& g, Counts want) : g_(g), want_(want) {
    const int64_t calls = std::max<int64_t>(1, want.drawCalls);
    const int64_t w = g.width(), h = g.height();
    // Share `total` out over `n` parts, the first ones one larger.
    auto share = [](int64_t total, int64_t n, int64_t i) { return total / n + (i < total % n ? 1 : 0); };
    std::vector<float> xy;
    auto vertex = [&](double px, double py) {
      xy.push_back(static_cast<float>(px / static_cast<double>(w) * 2 - 1));
      xy.push_back(static_cast<float>(py / static_cast<double>(h) * 2 - 1));
    };
    // Integer corners: pixel centres then fall exactly inside.
    auto quad = [&](double x0, double y0, double x1, double y1) {
      vertex(x0, y0), vertex(x1, y0), vertex(x1, y1);
      vertex(x0, y0), vertex(x1, y1), vertex(x0, y1);
    };
    for (int64_t c = 0; c < calls; ++c) {
      const int64_t tris = share(want.triangles, calls, c);
      const int64_t pixels = share(want.pixels, calls, c);
      const int64_t layers = std::max<int64_t>(1, (pixels + w * h - 1) / (w * h));
      const size_t first = xy.size() / 2;
      int64_t made = 0;
      for (int64_t l = 0; l < layers; ++l) {
        const int64_t covered = share(pixels, layers, l), rows = covered / w, rest = covered % w;
        int64_t budget = share(tris, layers, l);
        if (rest > 0) {
          quad(0, static_cast<double>(rows), static_cast<double>(rest), static_cast<double>(rows + 1));
          made += 2;
          budget -= 2;
        }
        if (rows == 0) continue;
        const int64_t columns = std::clamp<int64_t>(budget / 2, 1, w);
        for (int64_t k = 0; k < columns; ++k, made += 2)
          quad(static_cast<double>(w * k / columns), 0, static_cast<double>(w * (k + 1) / columns),
               static_cast<double>(rows));
      }
      for (; made < tris; ++made) vertex(0, 0), vertex(0, 0), vertex(0, 0);
      ranges_.push_back({static_cast<GLint>(first), static_cast<GLsizei>(xy.size() / 2 - first)});
    }
    static const char* vs =
        "#version 330 core\nlayout(location=0) in vec2 p;\nvoid main(){gl_Position=vec4(p,0.0,1.0);}\n";
    static const char* fs = "#version 330 core\nout vec4 c;\nvoid main(){c=vec4(0.5,0.6,0.7,1.0);}\n";
    auto compile = [](GLenum kind, const char* text) {
      const GLuint s = glCreateShader(kind);
      glShaderSource(s, 1, &text, nullptr);
      glCompileShader(s);
      return s;
    };
    const GLuint v = compile(GL_VERTEX_SHADER, vs), f = compile(GL_FRAGMENT_SHADER, fs);
    program_ = glCreateProgram();
    glAttachShader(program_, v);
    glAttachShader(program_, f);
    glLinkProgram(program_);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint linked = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &linked);
    if (!linked) problem = "the floor's program did not link";
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(xy.size() * sizeof(float)), xy.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    Unbind();
  }
  ~Floor() {
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
    glDeleteProgram(program_);
  }
  Floor(const Floor&) = delete;
  Floor& operator=(const Floor&) = delete;

  // One frame: the clear, the draws, the end of the frame (not finished).
  void Frame() {
    g_.BeginFrame();
    engine::detail::FrameTarget* t = g_.PrepareFrameTarget();
    if (!t) return;
    glBindFramebuffer(GL_FRAMEBUFFER, t->DrawFramebuffer());
    glViewport(0, 0, t->width, t->height);
    t->ClearIfPending();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glUseProgram(program_);
    glBindVertexArray(vao_);
    engine::pixelcount::BeginFrame();
    for (const Range& r : ranges_) {
      engine::pixelcount::BeginDraw();
      glDrawArrays(GL_TRIANGLES, r.first, r.count);
      engine::pixelcount::EndDraw();
    }
    t->drawn = true;
    Unbind();
    glEnable(GL_DEPTH_TEST);
    g_.EndFrame();
  }
  // What the floor draws, pixels counted on one frame.
  Counts Drawn() {
    engine::pixelcount::SetOn(true);
    Frame();
    g_.Finish();
    engine::pixelcount::SetOn(false);
    int64_t triangles = 0;
    for (const Range& r : ranges_) triangles += r.count / 3;
    return {static_cast<int64_t>(ranges_.size()), triangles, engine::pixelcount::lastFrame()};
  }
  Counts wanted() const { return want_; }

  std::string problem;

 private:
  struct Range {
    GLint first;
    GLsizei count;
  };
  void Unbind() {
    glBindVertexArray(0);
    glUseProgram(0);
    // The draw path's cached bindings no longer hold.
    engine::detail::GLDevice::ResetBindings();
  }
  engine::Graphics& g_;
  Counts want_;
  std::vector<Range> ranges_;
  GLuint program_ = 0, vao_ = 0, vbo_ = 0;
};

// A floor benchmark: counts the real frame that `drawFrame` draws, then times the floor's frames,
// each finished, with what it was asked for and what it drew as counters.
template <typename DrawFrame>
void MeasureFloor(benchmark::State& state, engine::Graphics& g, DrawFrame&& drawFrame) {
  const Counts want = CountFrame(g, drawFrame);
  Floor floor(g, want);
  if (!floor.problem.empty()) {
    state.SkipWithError(floor.problem.c_str());
    return;
  }
  const Counts drawn = floor.Drawn();
  for (auto _ : state) {
    const auto t = std::chrono::steady_clock::now();
    floor.Frame();
    g.Finish();
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count());
  }
  state.counters["draw_calls"] = static_cast<double>(want.drawCalls);
  state.counters["triangles"] = static_cast<double>(want.triangles);
  state.counters["covered_pixels"] = static_cast<double>(want.pixels);
  state.counters["drawn_triangles"] = static_cast<double>(drawn.triangles);
  state.counters["drawn_pixels"] = static_cast<double>(drawn.pixels);
  state.SetLabel(g.rendererName());
}

}  // namespace benchfloor
