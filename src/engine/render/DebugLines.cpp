#include "engine/render/DebugLines.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "core/Time.h"
#include "engine/render/GLDevice.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {
namespace {

struct Line {
  Vector3 start, end;
  Color color;
  double until = 0;   // unscaled seconds; one-frame lines: unused
  int64_t frame = 0;  // the frame that asked for it
  bool oneFrame = true;
  bool depthTest = true;
};

bool gOn = false;
std::vector<Line> gLines;
// The drawn copy, kept between frames: a frame after the first allocates nothing.
std::unique_ptr<Mesh> gMesh;
std::unique_ptr<Material> gMaterial;
std::vector<Vector3> gVertices;
std::vector<Color> gColors;
std::vector<int> gIndices;
size_t gTested = 0;  // lines drawn with the depth test: the first of the mesh's
bool gBuilt = false;
int64_t gFullFrame = -1;  // the last frame that found the list full and swept it

// Lines whose time is up: one-frame lines of an earlier frame and timed lines at or past their end.
void Expire() {
  const double now = Time::unscaledTimeAsDouble();
  const int64_t frame = Time::frameCount();
  if (std::erase_if(gLines, [&](const Line& l) { return l.oneFrame ? l.frame < frame : l.until <= now; }))
    gBuilt = false;
}

void Build() {
  gVertices.clear();
  gColors.clear();
  gIndices.clear();
  gTested = 0;
  for (bool tested : {true, false})
    for (const Line& l : gLines) {
      if (l.depthTest != tested) continue;
      gVertices.push_back(l.start);
      gVertices.push_back(l.end);
      gColors.push_back(l.color);
      gColors.push_back(l.color);
      if (tested) ++gTested;
    }
  for (int i = 0; i < static_cast<int>(gVertices.size()); ++i) gIndices.push_back(i);
  // The mesh keeps whole triangles' worth of indices: the tail pads, and is not drawn.
  while (gIndices.size() % 3 != 0) gIndices.push_back(0);
  if (!gMesh) {
    gMesh = std::make_unique<Mesh>("Debug lines");
    gMesh->MarkDynamic();
  }
  gMesh->Assign(gVertices, gColors, {}, gIndices);
  gBuilt = true;
}

}  // namespace

void DebugLines::SetOn(bool on) {
  gOn = on;
  if (!on) Clear();
}

bool DebugLines::on() { return gOn; }

void DebugLines::DrawLine(Vector3 start, Vector3 end, Color color, float seconds, bool depthTest) {
  if (!gOn) return;
  if (gLines.size() >= kMaxLines && gFullFrame != Time::frameCount()) {
    // Once a frame: a flood of lines must not sweep the list for each of them.
    gFullFrame = Time::frameCount();
    Expire();
  }
  if (gLines.size() >= kMaxLines) return;
  Line l{start, end, color, 0, Time::frameCount(), seconds <= 0, depthTest};
  if (!l.oneFrame) l.until = Time::unscaledTimeAsDouble() + seconds;
  gLines.push_back(l);
  gBuilt = false;
}

size_t DebugLines::count() { return gLines.size(); }

void DebugLines::Clear() {
  gLines.clear();
  gBuilt = false;
}

namespace detail {

void DrawDebugLines(const Mat4& viewProj) {
  if (gLines.empty()) return;
  if (!gBuilt) Build();
  if (!gMaterial) gMaterial = std::make_unique<Material>("Glimra/Unlit");
  Program* p = GLDevice::ProgramFor("Glimra/Unlit");
  if (!p || !GLDevice::UploadMesh(*gMesh)) return;
  GLDevice::UseProgram(p->id);
  // The program's next item sets its own camera and material afresh.
  p->cameraSerial = 0;
  p->lastMaterial = nullptr;
  GLDevice::ApplyMaterial(*p, *gMaterial, 0);
  p->lastMaterial = nullptr;
  const Mat4 identity;
  const float normal[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  glUniformMatrix4fv(p->viewProj, 1, GL_FALSE, viewProj.m);
  glUniformMatrix4fv(p->model, 1, GL_FALSE, identity.m);
  glUniformMatrix3fv(p->normalMatrix, 1, GL_FALSE, normal);
  GLDevice::BindVertexArray(gMesh->gpuSlot().names[0]);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  const auto tested = static_cast<GLsizei>(2 * gTested);
  const auto all = static_cast<GLsizei>(gVertices.size());
  if (tested > 0) {
    glEnable(GL_DEPTH_TEST);
    glDrawElements(GL_LINES, tested, GL_UNSIGNED_INT, nullptr);
  }
  if (all > tested) {
    glDisable(GL_DEPTH_TEST);
    glDrawElements(GL_LINES, all - tested, GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(static_cast<uintptr_t>(tested) * sizeof(uint32_t)));
    glEnable(GL_DEPTH_TEST);
  }
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

void BeginDebugLines() {
  if (!gLines.empty()) Expire();
}

}  // namespace detail
}  // namespace engine
